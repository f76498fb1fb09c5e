#pragma once

// From the rows of an attribute view to the explorer's items. `owner` is the item whose view it is.
// What the explorer cannot find is null.

#include "framework/item/ItemUI.h"
#include "sdk/explorer/Host.h"

/// The row's object and machine, without a kind.
VLIM monikerOfRow(const OvkAttributeRow& row);
/// Makes the row one of a stored object, which may be on another machine.
void pointRowAt(OvkAttributeRow& row, IovsObject& object);

CvlComPtr<IovItemUI> GetRowItem(const CovItemUI& owner, const OvkAttributeRow& row);
/// What stands for the row's object in menus and in renaming.
CvlComPtr<IUnknown> GetRowExtensionItem(const CovItemUI& owner, const OvkAttributeRow& row);
CvlComPtr<IovItemUI> GetItemForObject(const CovItemUI& owner, IovsObject* object);

/// Throws when the explorer does not hand it out.
CvlComPtr<IovIconCache> iconCacheOf(const CovItemUI& owner);
