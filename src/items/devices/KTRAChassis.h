/*
 * Sets up the shared device item for a chassis with its icons for the simulated, present and
 * missing states and its report class, and adds no behaviour of its own.
 */
#pragma once

#include "provider/devices/ItemBase.h"
#include "resources/ResourceIds.h"

/// A chassis that holds KTRA modules.
class CKTRAChassis : public CvlTKFuiItemBase {
public:
    CKTRAChassis()
        : CvlTKFuiItemBase({.icons = DeviceIcons{.simulated = IDI_KTRA_CHASSIS_SIMULATED,
                                                 .present = IDI_KTRA_CHASSIS,
                                                 .missing = IDI_KTRA_CHASSIS_MISSING},
                            .reportClass = kStorageKTRAChassis})
    {}
};
