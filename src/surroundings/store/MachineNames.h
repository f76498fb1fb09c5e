#pragma once

// A target is named by its IPv4 address, a real-time target by address::RT::name. What follows a further colon does not
// count. The normalised form is the key of every per-machine table: upper case, and empty for the local system.

#include "sdk/driver/Status.h"
#include "sdk/explorer/Store.h"

#include <string>
#include <string_view>

inline constexpr std::wstring_view kRealTimeMarker = L"::RT::";

/// The letter case in which names are compared and kept.
std::wstring upperCase(std::wstring_view text);

/// The form in which the driver's device-class and synchronisation calls take a target.
std::wstring getTargetOrLocalhost(std::wstring_view target);

namespace nStorageUtils {

// These three hand out task memory, and null when they fail.

/// The text before the first colon, when it starts with an IPv4 address.
HRESULT parseIPAddress(const wchar_t* target, wchar_t** address) noexcept;
/// RT::name, or S_FALSE and an empty text when the target has no real-time part.
HRESULT parseRTPart(const wchar_t* target, wchar_t** realTimePart) noexcept;
/// The address, followed by the real-time part if there is one.
HRESULT joinTargetName(const wchar_t* target, wchar_t** name) noexcept;

/// A name that is neither an address nor "localhost", the empty one too, gives an empty text and E_FAIL in the status.
std::wstring normalizeMachineName(const std::wstring& name, tStatus2& status);
std::wstring getNormalizedMachineName(IovsStorage* storage, tStatus2& status);

} // namespace nStorageUtils
