#pragma once

// The rules that every call into one of the driver's libraries follows.

#include "sdk/driver/Status.h"
#include "standins/model/Calls.h"
#include "standins/model/Model.h"

namespace standin {

// The stand-in driver's own status codes. Inside a call they travel as thrown values.
inline constexpr HRESULT kErrorBadHandle = -200001;
inline constexpr HRESULT kErrorNoSuchObject = -200002;
inline constexpr HRESULT kErrorNameInUse = -200003;
inline constexpr HRESULT kErrorIllegalName = -200004;
inline constexpr HRESULT kErrorProtected = -200005;
inline constexpr HRESULT kErrorAborted = -200006;
inline constexpr HRESULT kErrorWrongStorageClass = -200007;
inline constexpr HRESULT kErrorUnreachable = -201233;

// The kinds of handle, by which openCount() knows them.
inline constexpr char kDriverSession[] = "driver session";
inline constexpr char kReadOperation[] = "read operation";
inline constexpr char kWriteOperation[] = "write operation";
inline constexpr char kConfigUISession[] = "configuration-UI session";
inline constexpr char kSyncSession[] = "synchronisation session";
inline constexpr char kConfigHandle[] = "hardware-configuration handle";

inline void report(tStatus2& status, HRESULT code, const char* call)
{
    status.setCode(code, "vltlxfu", call, 0);
}

inline void report(std::int32_t& status, HRESULT code, const char*)
{
    if (status >= 0 && (code < 0 || status == 0))
        status = code;
}

inline bool holdsError(const tStatus2& status)
{
    return status.isError();
}

inline bool holdsError(std::int32_t status)
{
    return status < 0;
}

/// Runs `body` unless the status holds an error or the call is made to fail. A call that fails gives zero.
template <class Status, class Body, class Result = std::invoke_result_t<Body>>
Result driverCall(const char* call, Status& status, Body body) noexcept
{
    if constexpr (std::is_void_v<Result>) {
        if (!holdsError(status))
            report(status, enter(call), call);
        if (holdsError(status))
            return;
        report(status, guarded(body), call);
        answering(call);
    } else {
        Result result{};
        driverCall(call, status, [&] { result = body(); });
        return result;
    }
}

inline Handle& handleOf(const LockedModel& locked, std::uint32_t handle, const char* kind)
{
    Handle* found = locked->findHandle(handle, kind);
    if (!found)
        throw kErrorBadHandle;
    return *found;
}

/// Handed an error it does nothing, like any call; made to fail, it still lets go.
template <class Status>
void closeHandle(const char* call, std::uint32_t handle, const char* kind, Status& status) noexcept
{
    if (holdsError(status))
        return;
    const HRESULT result = serveRelease(call, [&] {
        const auto locked = model();
        handleOf(locked, handle, kind);
        locked->handles.erase(handle);
    });
    report(status, result, call);
}

/// A system on which sessions can be opened.
inline System& reachableSystem(const LockedModel& locked, std::wstring_view machine)
{
    System* system = locked->findSystem(machine);
    if (!system || system->connectionState < 0)
        throw kErrorUnreachable;
    throwIfFailed(system->sessionError);
    return *system;
}

} // namespace standin
