#pragma once

#include "provider/devices/ItemBase.h"
#include "resources/ResourceIds.h"

/// This family has no picture for a missing device.
inline constexpr DeviceIcons kFerrowIcons{
    .simulated = IDI_FERROW_SIMULATED, .present = IDI_FERROW, .missing = IDI_FERROW};

/// A Ferrow device, whose banks do the measuring.
class CFerrow : public CvlTKFuiItemBase {
public:
    CFerrow() : CvlTKFuiItemBase({.icons = kFerrowIcons, .rereadsStateForIcon = true, .reportClass = kStorageFerrow}) {}
};
