#pragma once

#include "items/devices/Ferrow.h"
#include "items/devices/MeasurementDevice.h"

/// One bank of a Ferrow device.
class CFerrowBank : public CMeasurementDevice {
public:
    CFerrowBank() : CMeasurementDevice({.icons = kFerrowIcons, .rereadsStateForIcon = true}) {}
};
