#include "surroundings/Panel.h"

#include "support/Guids.h"
#include "support/com/BStr.h"

HRESULT Panel::write(control::Bool control, bool value) const noexcept
{
    return invoke(&IvlPVBroker::SetBoolControl, nullptr, m_ref, control.name, value ? TRUE : FALSE);
}

HRESULT Panel::write(control::String control, const wchar_t* value) const noexcept
{
    return invoke(&IvlPVBroker::SetStringControl, nullptr, m_ref, control.name, value);
}

HRESULT Panel::write(control::String control, const std::wstring& value) const noexcept
{
    return write(control, value.c_str());
}

HRESULT Panel::write(control::I32 control, std::int32_t value) const noexcept
{
    return invoke(&IvlPVBroker::SetI32Control, nullptr, m_ref, control.name, value);
}

HRESULT Panel::write(control::U32 control, std::uint32_t value) const noexcept
{
    return invoke(&IvlPVBroker::SetU32Control, nullptr, m_ref, control.name, value);
}

HRESULT Panel::write(control::Window control, HWND value) const noexcept
{
    return invoke(&IvlPVBroker::SetWindowControl, nullptr, m_ref, control.name, value);
}

HRESULT Panel::write(control::PanelRef control, GXRef value) const noexcept
{
    return invoke(&IvlPVBroker::SetGXRefControl, nullptr, m_ref, control.name, value);
}

HRESULT Panel::write(control::String control, const GUID& value) const
{
    return write(control, widen(GuidToPlainText(value)));
}

template <class Value, class Operation>
std::optional<Value> Panel::readWith(Operation operation, const wchar_t* name) const noexcept
{
    Value value{};
    return SUCCEEDED(call(operation, name, &value)) ? std::optional(value) : std::nullopt;
}

std::optional<bool> Panel::read(control::Bool control) const noexcept
{
    return readWith<bool>(&IvlPVBroker::GetBoolControl, control.name);
}

std::optional<std::wstring> Panel::read(control::String control) const
{
    CvlBStr text;
    if (FAILED(call(&IvlPVBroker::GetStringControl, control.name, text.put())))
        return std::nullopt;
    return text.str();
}

std::optional<std::int32_t> Panel::read(control::I32 control) const noexcept
{
    return readWith<std::int32_t>(&IvlPVBroker::GetI32Control, control.name);
}

std::optional<std::uint32_t> Panel::read(control::U32 control) const noexcept
{
    return readWith<std::uint32_t>(&IvlPVBroker::GetU32Control, control.name);
}

bool Panel::has(control::U32 control) const noexcept
{
    std::uint32_t value = 0;
    std::int32_t error = 0;
    invoke(&IvlPVBroker::GetU32Control, &error, m_ref, control.name, &value);
    return m_broker && error == 0;
}

std::optional<bool> Panel::isRunning() const noexcept
{
    auto state = GXExecState::Idle;
    if (FAILED(call(&IvlPVBroker::GetExecState, &state)))
        return std::nullopt;
    return state != GXExecState::Broken && state != GXExecState::Idle;
}

HRESULT Panel::getBounds(RECT& bounds) const noexcept
{
    short left = 0;
    short top = 0;
    short right = 0;
    short bottom = 0;
    const HRESULT result = call(&IvlPVBroker::GetFrontPanelBounds, OvkWord{}, &left, &top, &right, &bottom);
    bounds = SUCCEEDED(result) ? RECT{left, top, right, bottom} : RECT{};
    return result;
}
