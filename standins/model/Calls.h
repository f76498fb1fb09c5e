#pragma once

// Every call into a stand-in passes through here, by its name: "IovsObject::GetID", "getSession". This is the one
// way to count a call, to hold it up or to make it fail.
//
// With STANDIN_PUMP_ON_CALL=1 in the environment, every call of the broker and of the host services dispatches the
// messages waiting for the calling thread before it answers, as the real ones may: the module must keep its order of
// calls whichever of them pumps.

#include "standins/model/Api.h"
#include "support/Boundary.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace standin {

/// For the stand-ins: S_OK, or the result that this call is to give. Call it with no lock held: it runs the call's
/// action, and under the switch above it may dispatch messages.
STANDIN_API HRESULT enter(std::string_view call) noexcept;
/// For the stand-ins: the call has done its work and is about to answer. Call it with no lock held.
STANDIN_API void answering(std::string_view call) noexcept;

/// Whether the switch above is on. A test whose point is an order that a pumping call may change legitimately skips
/// itself under it, saying why.
STANDIN_API bool pumpsOnEveryCall() noexcept;

/// For the stand-ins: the body of an interface method, which runs unless the call is made to fail.
template <class Body>
HRESULT serve(std::string_view call, Body&& body) noexcept
{
    const HRESULT injected = enter(call);
    if (injected != S_OK)
        return injected;
    const HRESULT result = guarded(body);
    answering(call);
    return result;
}

/// For the stand-ins: the same for a release or an unadvise, which lets go even when it is made to fail.
template <class Body>
HRESULT serveRelease(std::string_view call, Body&& body) noexcept
{
    const HRESULT injected = enter(call);
    const HRESULT result = guarded(body);
    answering(call);
    return injected != S_OK ? injected : result;
}

struct Fault {
    HRESULT result = E_FAIL; ///< a driver call takes it as its status code, and carries on after a warning
    int after = 0;           ///< how many calls succeed first
    int times = INT_MAX;
};

STANDIN_API void failCall(std::string_view call, const Fault& fault = {});
/// Makes the nth call from now on fail, whichever it is. The first is 1.
STANDIN_API void failNthCall(int n, HRESULT result = E_FAIL);
/// The name of the call that was last made to fail; empty when none was.
STANDIN_API std::string failedCall();
STANDIN_API void stopFailingCalls();

/// Runs `action` on the calling thread whenever the call is entered. An empty action removes the earlier one.
STANDIN_API void onCall(std::string_view call, std::function<void()> action);
/// The same once the call has done its work, as it is about to answer: what the action changes, the caller does not
/// find in the answer. A call that is made to fail, and so does no work, does not run it; a release, which lets go
/// all the same, and a broker call that goes on despite its fault do.
STANDIN_API void onAnswer(std::string_view call, std::function<void()> action);

STANDIN_API int callCount(std::string_view call);
/// Starts a new list of the calls made, and sets their counts to zero.
STANDIN_API void recordCalls();
/// The recorded calls in order; with `of`, only those.
STANDIN_API std::vector<std::string> recordedCalls(const std::vector<std::string>& of = {});

STANDIN_API void resetCalls();

} // namespace standin
