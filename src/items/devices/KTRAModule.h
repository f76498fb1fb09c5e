/*
 * Sets up the shared measurement device for a module by giving it three state icons. Commands and
 * reports are inherited from CMeasurementDevice.
 */
#pragma once

#include "items/devices/MeasurementDevice.h"
#include "resources/ResourceIds.h"

/// A module in a KTRA chassis.
class CKTRAModule : public CMeasurementDevice {
public:
    CKTRAModule()
        : CMeasurementDevice({.icons = DeviceIcons{.simulated = IDI_KTRA_MODULE_SIMULATED,
                                                   .present = IDI_KTRA_MODULE,
                                                   .missing = IDI_KTRA_MODULE_MISSING}})
    {}
};
