#pragma once

#include "framework/item/ItemUI.h"

/// An item that belongs to the explorer as a whole rather than to a stored object.
class CovGlobalItem : public CovItemUI {};

/// The global item through which a provider adds to the explorer's menu bar.
class CovProviderItem : public CovGlobalItem {};
