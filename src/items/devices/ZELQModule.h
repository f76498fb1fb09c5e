#pragma once

#include "items/devices/MeasurementDevice.h"
#include "items/devices/ZELQSyncItem.h"

/// A module in a ZELQ chassis.
class CZELQModule : public CZELQSyncItem<CMeasurementDevice> {};
