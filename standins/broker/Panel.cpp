#include "standins/broker/Panel.h"

#include "sdk/PanelControls.h"
#include "standins/broker/FrontPanel.h"
#include "support/Text.h"

namespace standin {

bool isStopControl(std::wstring_view control) noexcept
{
    return control == control::kStop.name || control == control::kStopPage.name;
}

Panel::Panel(GXRef ref, std::wstring path, std::wstring program, PanelScript script)
    : m_ref(ref),
      m_path(std::move(path)),
      m_program(std::move(program)),
      m_script(std::move(script)),
      m_values(m_script.controls)
{
    for (const Field& field : m_script.fields) {
        if (const auto choices = field.choices ? field.choices() : std::vector<Choice>(); !choices.empty())
            m_values[field.control] = choices.front().value;
    }
}

Panel::~Panel() = default;

HWND Panel::frontPanel() const
{
    return m_frontPanel ? m_frontPanel->GetSafeHwnd() : nullptr;
}

ControlValue Panel::value(const std::wstring& control) const
{
    const LockedEnvironment locked;
    const auto found = m_values.find(control);
    return found == m_values.end() ? ControlValue(nullptr) : found->second;
}

void Panel::set(const std::wstring& control, ControlValue value)
{
    {
        const LockedEnvironment locked;
        m_values[control] = std::move(value);
    }
    if (frontPanel())
        m_frontPanel->refresh(control);
}

void Panel::enter(const std::wstring& control, ControlValue value)
{
    set(control, std::move(value));
    if (m_script.kind != PanelKind::Page)
        return;
    set(control::kIsModified.name, true);
    if (dispatcher())
        dispatcher()->Notify(nVLGXOBS100::kEventDone, TRUE);
}

void Panel::pressOk()
{
    if (!m_script.onOk || m_script.onOk(*this))
        finish(true);
}

void Panel::finish(bool ok)
{
    if (dispatcher())
        dispatcher()->Notify(nVLGXOBS100::kEventDone, ok);
    stop();
}

nVLGXOBS100::iGXObserverDispatcher* Panel::dispatcher() const
{
    return reinterpret_cast<nVLGXOBS100::iGXObserverDispatcher*>(get<std::uint32_t>(control::kDispatcher.name));
}

void Panel::checkType(const std::wstring& control, const ControlValue& type) const
{
    const ControlValue held = value(control);
    if (std::holds_alternative<std::nullptr_t>(held))
        throw PanelError::NoSuchControl;
    if (held.index() != type.index()) {
        complain("the control \"" + narrow(control, CP_UTF8) + "\" was used with the wrong type");
        throw PanelError::WrongType;
    }
}

ControlValue Panel::read(const std::wstring& control, const ControlValue& type)
{
    checkType(control, type);
    if (control == control::kReadyToShow.name || control == control::kIsInitialized.name) {
        if (m_readyPolls < m_script.readyAfterPolls)
            ++m_readyPolls;
        else
            set(control, true);
    }
    return value(control);
}

void Panel::write(const std::wstring& control, const ControlValue& value, const OptionsBlock& options)
{
    {
        const LockedEnvironment locked;
        locked->writes.push_back({m_program, control, value, options});
    }

    const ControlValue stored = std::holds_alternative<std::nullptr_t>(value) ? ControlValue(std::wstring()) : value;
    checkType(control, stored);
    set(control, stored);
    if (isStopControl(control) && stored == ControlValue(true) && !m_pollsUntilStop)
        m_pollsUntilStop = m_script.stopsAfterPolls;
    if (m_pollsUntilStop == 0)
        stop();
}

void Panel::run(bool wait)
{
    // Nothing could end the wait for a panel that has a user.
    if (m_running || (wait && m_script.kind != PanelKind::Program)) {
        complain("the panel " + narrow(m_program, CP_UTF8) + " was started twice, or waited for in vain");
        throw PanelError::WrongState;
    }

    m_running = true;
    m_pollsUntilStop.reset();
    if (m_script.onRun)
        m_script.onRun(*this);
    if (wait)
        stop();
    else if (m_script.kind == PanelKind::Program)
        m_pollsUntilStop = m_script.stopsAfterPolls;
    if (frontPanel())
        m_frontPanel->wakeUser();
}

GXExecState Panel::pollState() noexcept
{
    if (m_pollsUntilStop == 0)
        stop();
    else if (m_pollsUntilStop && *m_pollsUntilStop != kNever)
        --*m_pollsUntilStop;
    return m_running ? m_script.runningState : m_script.stoppedState;
}

HWND Panel::createFrontPanel(HWND parent)
{
    if (frontPanel() || !IsWindow(parent)) {
        complain("the front panel of " + narrow(m_program, CP_UTF8) + " was placed twice, or into no window");
        throw PanelError::WrongState;
    }
    m_frontPanel = std::make_unique<FrontPanel>(*this, parent);
    return frontPanel();
}

void Panel::destroyFrontPanel() noexcept
{
    if (m_frontPanel)
        m_frontPanel->DestroyWindow();
}

void Panel::close() noexcept
{
    stop();
    destroyFrontPanel();
    m_open.reset();
}

} // namespace standin
