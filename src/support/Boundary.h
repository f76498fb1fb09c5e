#pragma once

// No C++ exception may leave an interface method, an export, a window procedure, a callback or a thread:
// each of them runs its body through guarded().

#include "sdk/Platform.h"

#include <type_traits>

/// A base of the exceptions that know the HRESULT they stand for.
class HResultCarrier {
public:
    virtual HRESULT result() const noexcept = 0;

protected:
    ~HResultCarrier() = default;
};

/// The HRESULT for the exception that is being handled. Call it only from a catch block.
HRESULT resultOfCurrentException() noexcept;

/// Runs `body` and gives its result, S_OK when it has none, or the HRESULT for what it throws.
template <class Body>
HRESULT guarded(Body&& body) noexcept
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            body();
            return S_OK;
        } else {
            static_assert(std::is_same_v<std::invoke_result_t<Body>, HRESULT>, "say what a failure gives");
            return body();
        }
    } catch (...) {
        return resultOfCurrentException();
    }
}

/// The same for an operation that has a failure result of its own.
template <class Result, class Body>
Result guarded(Result onFailure, Body&& body) noexcept
{
    guarded([&] { onFailure = body(); });
    return onFailure;
}

/// Inside the boundary a failing HRESULT travels as a thrown value. A success code is passed through.
inline HRESULT throwIfFailed(HRESULT result)
{
    if (FAILED(result))
        throw result;
    return result;
}

/// An HRESULT that throws a failure as soon as it is assigned one.
class CvlHResult {
public:
    CvlHResult& operator=(HRESULT result)
    {
        m_result = result;
        throwIfFailed(result);
        return *this;
    }

    operator HRESULT() const noexcept { return m_result; }

private:
    HRESULT m_result = S_OK;
};
