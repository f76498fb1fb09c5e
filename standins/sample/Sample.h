#pragma once

// A small laboratory with one of everything that the module can show. The explorer opens on it; tests may too.

#include "standins/model/Model.h"

namespace standin {

// The remote systems.
inline constexpr wchar_t kWindowsSystem[] = L"192.0.2.10";
inline constexpr wchar_t kLinuxSystem[] = L"192.0.2.20";
inline constexpr wchar_t kRealTimeSystem[] = L"192.0.2.30";
inline constexpr wchar_t kLockedSystem[] = L"192.0.2.40";
inline constexpr wchar_t kRefusingSystem[] = L"192.0.2.50"; ///< its driver opens no session

/// The ids of the objects worth looking at. They are on the local system unless their name says otherwise.
struct Sample {
    /// Device classes that a simulated device can be made of.
    struct Products {
        GUID multifunction{}; ///< has configuration pages, TEDS support and task creation
        GUID pxiDigitizer{};
        GUID pxiExpressGenerator{};
        GUID pxiSwitch{};
        GUID zelqChassis{};
        GUID networkChassis{};
        GUID ferrow{};
    } products;

    GUID bench{}; ///< a multifunction device that is present
    GUID terminalBlock{};
    GUID simulatedBoard{};
    GUID missingBoard{};
    GUID failedBoard{};
    GUID digitizer{};
    GUID pocketMeter{}; ///< a standalone device with a warning
    GUID carriedModule{};
    GUID simulatedChassis{};
    GUID zelqModule{};
    GUID ferrow{};
    GUID ferrowBank{};
    GUID ktraChassis{};
    GUID ktraModule{};
    GUID wqcCarrier{};
    GUID wqcModule{};
    GUID tedsCarrier{};
    GUID relayon{};

    GUID reservedHere{};
    GUID unreserved{};
    GUID reservedElsewhere{};

    GUID sensor{};
    GUID task2{}; ///< uses `usedChannel`
    GUID task10{};
    GUID invalidTask{};
    GUID protectedTask{}; ///< may be neither renamed nor deleted
    GUID usedChannel{};   ///< uses `usedScale`
    GUID unusedChannel{};
    GUID usedScale{};
    GUID unusedScale{};

    GUID windowsDevice{};
    GUID windowsTask{};
    GUID linuxNetworkDevice{};
    GUID realTimeChassis{}; ///< a local object that stands for kRealTimeSystem
};

/// Adds it all to a model that has just been reset.
Sample addSample();

} // namespace standin
