#pragma once

#include "sdk/Platform.h"

#include <utility>

/// The one owner of a handle, a session or a block. `Close` is called once with a value that is not zero.
/// Give each kind a one-line alias.
template <class T, auto Close>
class Unique {
public:
    Unique() noexcept = default;
    explicit Unique(T value) noexcept : m_value(value) {}
    Unique(Unique&& other) noexcept : m_value(other.release()) {}
    ~Unique() { reset(); }

    Unique& operator=(Unique&& other) noexcept
    {
        reset(other.release());
        return *this;
    }

    T get() const noexcept { return m_value; }
    explicit operator bool() const noexcept { return m_value != T{}; }

    /// Empties the holder, so that it can serve as an out-parameter.
    T* put() noexcept
    {
        reset();
        return &m_value;
    }

    /// Passes the ownership on to the caller.
    [[nodiscard]] T release() noexcept { return std::exchange(m_value, T{}); }

    void reset(T value = T{}) noexcept
    {
        if (const T old = std::exchange(m_value, value); old != T{})
            Close(old);
    }

private:
    T m_value{};
};

using UniqueHandle = Unique<HANDLE, CloseHandle>; ///< not for handles whose "none" is INVALID_HANDLE_VALUE
using UniqueModule = Unique<HMODULE, FreeLibrary>;
using UniqueRegKey = Unique<HKEY, RegCloseKey>;
using UniqueGlobal = Unique<HGLOBAL, GlobalFree>;
using UniqueWindow = Unique<HWND, DestroyWindow>;

template <class T>
using UniqueTaskMemory = Unique<T*, CoTaskMemFree>;

/// Undoes something that has no handle when the scope ends, unless it is dismissed first.
template <class Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) noexcept : m_action(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    ~ScopeExit()
    {
        if (m_armed)
            m_action();
    }

    void dismiss() noexcept { m_armed = false; }

private:
    Action m_action;
    bool m_armed = true;
};

/// Looks a function up in a library, with the type of its declaration: `findExport<decltype(f)>(library, "f")`.
template <class Function>
Function* findExport(HMODULE library, const char* name) noexcept
{
    return library ? reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(library, name))) : nullptr;
}
