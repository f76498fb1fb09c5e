#pragma once

#include "standins/broker/Environment.h"

#include <atomic>

namespace standin {

class FrontPanel;

// The stand-in environment's own codes for the error out. Inside a call they travel as thrown values.
enum class PanelError : std::int32_t {
    NoSuchFile = 7,
    BadReference = 1001,
    NoSuchControl = 1002,
    WrongType = 1003,
    WrongState = 1004,
};

/// One run of a script. It moves on when the module polls it, and so needs neither a thread nor a message loop.
class Panel final : public ScriptedPanel {
public:
    Panel(GXRef ref, std::wstring path, std::wstring program, PanelScript script);
    ~Panel();

    GXRef ref() const override { return m_ref; }
    std::wstring path() const override { return m_path; }
    bool isOpen() const override { return m_open.has_value(); }
    bool isRunning() const override { return m_running; }
    HWND frontPanel() const override;
    HCURSOR cursor() const override { return m_cursor; }
    ControlValue value(const std::wstring& control) const override;
    void set(const std::wstring& control, ControlValue value) override;
    void enter(const std::wstring& control, ControlValue value) override;
    void pressOk() override;
    void pressCancel() override { finish(false); }
    void stop() override { m_running = false; }
    nVLGXOBS100::iGXObserverDispatcher* dispatcher() const override;

    const std::wstring& program() const noexcept { return m_program; }
    const PanelScript& script() const noexcept { return m_script; }

    // What the module does. Each may throw a PanelError.
    /// `type` is any value of the type that the caller expects.
    ControlValue read(const std::wstring& control, const ControlValue& type);
    void write(const std::wstring& control, const ControlValue& value, const OptionsBlock& options);
    void run(bool wait);
    GXExecState pollState() noexcept;
    HWND createFrontPanel(HWND parent);
    void destroyFrontPanel() noexcept;
    void setCursor(HCURSOR cursor) noexcept { m_cursor = cursor; }
    void close() noexcept;
    /// The number of the broker call in which it was closed; 0 while it is open.
    unsigned closedInCall() const noexcept { return m_closedInCall; }
    void noteClosedInCall(unsigned call) noexcept { m_closedInCall = call; }

    bool userHasSteps() const noexcept { return m_nextStep < m_script.user.size(); }
    void takeUserStep() { m_script.user[m_nextStep++](*this); }

private:
    void checkType(const std::wstring& control, const ControlValue& type) const;
    void finish(bool ok);

    const GXRef m_ref;
    const std::wstring m_path;
    const std::wstring m_program;
    const PanelScript m_script;
    std::map<std::wstring, ControlValue> m_values GUARDED_BY(Environment::lock);
    std::optional<Open> m_open{std::in_place, "panel"};
    std::unique_ptr<FrontPanel> m_frontPanel;
    HCURSOR m_cursor = nullptr;
    std::atomic<bool> m_running = false;
    int m_readyPolls = 0;
    std::optional<int> m_pollsUntilStop;
    std::size_t m_nextStep = 0;
    std::atomic<unsigned> m_closedInCall = 0;
};

/// Whether writing this control asks a panel to stop.
bool isStopControl(std::wstring_view control) noexcept;

} // namespace standin
