#pragma once

// The module's own status codes, and how it puts a code into a status. An error that a status holds is never replaced.

#include "sdk/driver/Status.h"
#include "sdk/driver/TelvoInterfaces.h"
#include "support/Component.h"

inline constexpr std::int32_t kStatusMissingObject = -50004; ///< an empty holder, or a job or an item that is needed
inline constexpr std::int32_t kStatusResourceUnavailable = -50150; ///< a folder, a property bag or a broker
inline constexpr std::int32_t kStatusFileNotOpened = -50204;
inline constexpr std::int32_t kStatusNoSession = -50256;
inline constexpr std::int32_t kStatusOutOfMemory = -50352;
inline constexpr std::int32_t kStatusStoreUnavailable = -50401;
inline constexpr std::int32_t kStatusPanelFailed = -223801;

/// Where a code was set, as the driver's error report shows it: the caller's own file and line, unless it states a
/// source unit or a line. The built-ins stand in for std::source_location, which clang-tidy 14 cannot parse.
struct StatusOrigin {
    constexpr explicit StatusOrigin(const char* unit, std::uint32_t line = __builtin_LINE()) noexcept
        : unit(unit), line(line)
    {}

    const char* unit;
    std::uint32_t line;
};

inline void setStatus(tStatus2& status, std::int32_t code,
                      StatusOrigin origin = StatusOrigin(__builtin_FILE(), __builtin_LINE())) noexcept
{
    status.setCode(code, kStatusComponent, origin.unit, origin.line);
}

/// The status with which an operation of the module's own interfaces starts: its caller's code.
inline tStatus2 seedStatus(const tTelvoCallerStatus& caller,
                           StatusOrigin origin = StatusOrigin(__builtin_FILE(), __builtin_LINE())) noexcept
{
    tStatus2 status;
    setStatus(status, caller.code, origin);
    return status;
}
