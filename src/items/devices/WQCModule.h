/*
 * Gives the general measurement device icons of its own for the three states; the commands,
 * configuration pages and reports are those of the base class.
 */
#pragma once

#include "items/devices/MeasurementDevice.h"
#include "resources/ResourceIds.h"

/// A module in a WQC carrier.
class CWQCModule : public CMeasurementDevice {
public:
    CWQCModule()
        : CMeasurementDevice({.icons = DeviceIcons{.simulated = IDI_WQC_MODULE_SIMULATED,
                                                   .present = IDI_WQC_MODULE,
                                                   .missing = IDI_WQC_MODULE_MISSING}})
    {}
};
