#pragma once

#include "sdk/explorer/Item.h"

/// The icons that the tree shows for `item`, with its state overlays. `openIcon` may be null. The icons are shared.
HRESULT GetItemDisplayIcon(IovItemUI* item, HICON* icon, HICON* openIcon) noexcept;
