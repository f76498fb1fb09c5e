#pragma once

#include "sdk/explorer/Moniker.h"
#include "surroundings/store/StoreRefs.h"

class CovProvider;

/// The create-new entry that lets the user choose the kind of device to simulate.
inline constexpr GUID kEntrySimulatedDevice = "{60962856-019F-4EE0-8FF3-C234EF5659B7}"_guid;

/// Creates the device that the user chooses, or, for any entry but kEntrySimulatedDevice, one of the class with that
/// id. `result` comes to name the device; it is left alone when there is none, which need not be an error. Nothing is
/// created once the wizard's provider has been shut down while the user chose.
void CreateSimulatedDevice(const CovProvider* provider, const tOvsStorageRef& storage, const GUID& entry, VLIM& result,
                           tStatus2& status);
