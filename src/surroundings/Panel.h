#pragma once

#include "sdk/Broker.h"
#include "sdk/PanelControls.h"

#include <optional>
#include <string>

/// A panel as it is reached through a broker. It owns neither of them.
/// Without a broker every operation fails with E_NOINTERFACE.
class Panel {
public:
    Panel(IvlPVBroker* broker, GXRef ref, const PVBrokerOptions& options = kBrokerOptions) noexcept
        : m_broker(broker), m_ref(ref), m_options(&options)
    {}

    GXRef ref() const noexcept { return m_ref; }

    /// Another panel through the same broker.
    Panel other(GXRef ref) const noexcept { return {m_broker, ref, *m_options}; }

    // A panel may lack any control, so a write does not ask for the error code.
    HRESULT write(control::Bool control, bool value) const noexcept;
    HRESULT write(control::String control, const wchar_t* value) const noexcept;
    HRESULT write(control::String control, const std::wstring& value) const noexcept;
    HRESULT write(control::I32 control, std::int32_t value) const noexcept;
    HRESULT write(control::U32 control, std::uint32_t value) const noexcept;
    HRESULT write(control::Window control, HWND value) const noexcept;
    HRESULT write(control::PanelRef control, GXRef value) const noexcept;
    /// Writes an identifier as panels take it: lower case, without braces.
    HRESULT write(control::String control, const GUID& value) const;

    // A read gives nothing when the call fails or reports an error code.
    std::optional<bool> read(control::Bool control) const noexcept;
    std::optional<std::wstring> read(control::String control) const;
    std::optional<std::int32_t> read(control::I32 control) const noexcept;
    std::optional<std::uint32_t> read(control::U32 control) const noexcept;

    /// Whether the control can be read and is TRUE.
    bool isSet(control::Bool control) const noexcept { return read(control).value_or(false); }

    /// Whether the panel has the control. Only the error code of a read tells, not its HRESULT.
    bool has(control::U32 control) const noexcept;

    /// Nothing when the state cannot be read.
    std::optional<bool> isRunning() const noexcept;

    /// Leaves `bounds` empty on failure.
    HRESULT getBounds(RECT& bounds) const noexcept;

    /// Activates the front panel that the window hosts.
    HRESULT activate(HWND host) const noexcept { return m_broker ? m_broker->ActivateFrontPanel(host) : E_NOINTERFACE; }

    /// Calls an operation whose first argument is the panel. E_FAIL stands for an error code.
    template <class Operation, class... Arguments>
    HRESULT call(Operation operation, Arguments... arguments) const noexcept
    {
        return callBroker(operation, m_ref, arguments...);
    }

    /// The same for an operation that does not take the panel first.
    template <class Operation, class... Arguments>
    HRESULT callBroker(Operation operation, Arguments... arguments) const noexcept
    {
        std::int32_t error = 0;
        const HRESULT result = invoke(operation, &error, arguments...);
        return SUCCEEDED(result) && error != 0 ? E_FAIL : result;
    }

private:
    template <class Operation, class... Arguments>
    HRESULT invoke(Operation operation, std::int32_t* error, Arguments... arguments) const noexcept
    {
        return m_broker ? (m_broker->*operation)(arguments..., m_options, error) : E_NOINTERFACE;
    }

    template <class Value, class Operation>
    std::optional<Value> readWith(Operation operation, const wchar_t* name) const noexcept;

    IvlPVBroker* m_broker;
    GXRef m_ref;
    const PVBrokerOptions* m_options;
};
