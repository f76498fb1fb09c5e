#pragma once

#include "provider/devices/ItemBase.h"
#include "resources/ResourceIds.h"

/// An interface to which TEDS sensors are connected.
class CTEDSCarrier : public CvlTKFuiItemBase {
public:
    CTEDSCarrier()
        : CvlTKFuiItemBase(
              {.icons = DeviceIcons{.simulated = IDI_TEDS_SIMULATED, .present = IDI_TEDS, .missing = IDI_TEDS_MISSING},
               .reportClass = kStorageTEDSCarrier})
    {}
};
