#pragma once

// The properties that a device's property bag holds.

#include "sdk/Platform.h"

inline constexpr ULONG kTagSimulated = 0x01009000;          ///< bool
inline constexpr ULONG kTagOwnerCount = 0x0101C000;         ///< long
inline constexpr ULONG kTagOwnerName = 0x0101E000;          ///< string; add the owner entry's index
inline constexpr ULONG kTagDeviceName = 0x0101F000;         ///< string
inline constexpr ULONG kTagOwnerObjectId = 0x01022000;      ///< GUID; add the owner entry's index
inline constexpr ULONG kTagPresent = 0x01024000;            ///< long; not 0 for a device that is there
inline constexpr ULONG kTagDeviceKind = 0x01026000;         ///< unsigned long
inline constexpr ULONG kTagPresenceState = 0x010A2000;      ///< unsigned long; optional
inline constexpr ULONG kTagDeviceClass = 0x02001000;        ///< GUID
inline constexpr ULONG kTagToolbarSeparator = 0x02006000;   ///< bool; the module only lays its toolbar out by it
inline constexpr ULONG kTagDeviceState = 0x0200D000;        ///< unsigned long
inline constexpr ULONG kTagReconnectBlocked = 0x02012000;   ///< long; 0 allows a reconnection
inline constexpr ULONG kTagReservationState = 0x02013000;   ///< unsigned long
inline constexpr ULONG kTagReservationRequest = 0x02026000; ///< unsigned long; takes effect when it is persisted

/// The index that is added to a tag stays below this.
inline constexpr ULONG kTagIndexLimit = 0xFFF;

// Values of kTagDeviceKind.
inline constexpr ULONG kDeviceKindChassis = 9;
inline constexpr ULONG kDeviceKindCarrier = 11;

// Values of kTagPresenceState.
inline constexpr ULONG kPresenceConfirmed = 1;

// Values of kTagDeviceState.
inline constexpr ULONG kDeviceStateWarning = 2;
inline constexpr ULONG kDeviceStateFailed = 3;

// Values of kTagReservationState.
inline constexpr ULONG kReservedByThisSystem = 7000;
inline constexpr ULONG kNotReserved = 7001;
inline constexpr ULONG kReservedByAnotherSystem = 7002;

// Values of kTagReservationRequest.
inline constexpr ULONG kRequestRelease = 0;
inline constexpr ULONG kRequestReserve = 1;
inline constexpr ULONG kRequestOverride = 2; ///< reserve, even over another system's reservation
