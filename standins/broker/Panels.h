#pragma once

// The panel programs that the stand-in broker runs, and what became of them. A panel is a script:
//
//     panelScript(L"CopyGlobalChannel.gxt").user = {user::enters(L"New Name", L"Copy"), user::pressesOk};
//     ...
//     EXPECT_THAT(writesTo(L"CopyGlobalChannel.gxt"), Contains("language: string english"));
//
// A dialog whose script has no user waits for a real one.
//
// The calls are named "VlOvkGetPVBroker", "GetPVBroker" and "IvlPVBroker::RunGX" and so on. A fault with a failing
// result is returned as it is; one with a positive result goes to the error out, and the call answers S_OK.
// The ledger knows a "broker", a "panel" and the "pretranslator".

#include "sdk/Broker.h"

#include <array>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#ifdef ovkpanels_EXPORTS
#define PANELS_API __declspec(dllexport)
#else
#define PANELS_API
#endif

namespace standin {

enum class PanelReference : GXRef {
};

/// A control has the type of its first value. A null text can be written to a string, and empties it.
using ControlValue =
    std::variant<bool, std::wstring, std::int32_t, std::uint32_t, HWND, PanelReference, std::nullptr_t>;

class ScriptedPanel;

/// It must not throw.
using PanelAction = std::function<void(ScriptedPanel&)>;

enum class PanelKind {
    Dialog,  ///< has OK and Cancel
    View,    ///< runs until it is asked to stop
    Page,    ///< the same, and reports every input as a change
    Program, ///< has no user, and stops by itself
};

struct Choice {
    std::wstring label;
    ControlValue value;
};

/// One line of a front panel.
struct Field {
    std::wstring control;
    std::wstring label; ///< without one, the text fills the rest of the panel
    bool editable = false;
    /// What an editable field offers in place of free text. It starts with the first.
    std::function<std::vector<Choice>()> choices{};
};

inline constexpr int kNever = INT_MAX;

struct PanelScript {
    PanelKind kind = PanelKind::Dialog;
    std::wstring heading;
    std::map<std::wstring, ControlValue> controls; ///< the panel has no others
    std::vector<Field> fields;
    RECT bounds{0, 0, 440, 240};

    int readyAfterPolls = 0; ///< so many reads of "ovFPReadyToShow" or "isInitialized" give false
    int stopsAfterPolls = 0; ///< so many reads of the state still say running after it was asked to stop; or kNever
    GXExecState runningState = GXExecState::Running; ///< what the state reads while the panel runs
    GXExecState stoppedState = GXExecState::Idle;    ///< and once it has stopped

    PanelAction onRun;                        ///< inside RunGX
    std::function<bool(ScriptedPanel&)> onOk; ///< false keeps the dialog open

    /// What the user does once the panel is shown. Each step comes from the thread's message loop, and waits for
    /// any modal window that the one before has opened.
    std::vector<PanelAction> user;
    /// The user's steps also wait while a call of the broker is under way on the thread: the user then acts only
    /// between the module's calls, never inside one that pumps.
    bool userWaitsOutCalls = false;
};

/// A panel that has been opened. It can still be looked at after it was closed.
class ScriptedPanel {
public:
    virtual GXRef ref() const = 0;
    virtual std::wstring path() const = 0;
    virtual bool isOpen() const = 0;
    virtual bool isRunning() const = 0;
    /// Null while there is none. Its parent is the module's window.
    virtual HWND frontPanel() const = 0;
    /// What SetFrontPanelCursor last gave.
    virtual HCURSOR cursor() const = 0;

    /// A null text for a control that the panel lacks.
    virtual ControlValue value(const std::wstring& control) const = 0;
    /// As the program would: it is not listed among the module's writes.
    virtual void set(const std::wstring& control, ControlValue value) = 0;
    /// As the user would: a page also reports the change.
    virtual void enter(const std::wstring& control, ControlValue value) = 0;

    /// Each tells the dispatcher and stops.
    virtual void pressOk() = 0;
    virtual void pressCancel() = 0;
    /// Without a word to the module.
    virtual void stop() = 0;

    /// Null until the module has written "Dispatcher".
    virtual nVLGXOBS100::iGXObserverDispatcher* dispatcher() const = 0;

    template <class T>
    T get(const std::wstring& control) const
    {
        const ControlValue held = value(control);
        return std::holds_alternative<T>(held) ? std::get<T>(held) : T{};
    }

    std::wstring text(const std::wstring& control) const { return get<std::wstring>(control); }

protected:
    ~ScriptedPanel() = default;
};

/// Steps for PanelScript::user. Any other callable does as well.
namespace user {

inline void pressesOk(ScriptedPanel& panel)
{
    panel.pressOk();
}

inline void pressesCancel(ScriptedPanel& panel)
{
    panel.pressCancel();
}

inline void stops(ScriptedPanel& panel)
{
    panel.stop();
}

PANELS_API PanelAction enters(std::wstring control, ControlValue value);
PANELS_API PanelAction asksForHelp(std::int32_t context);
PANELS_API PanelAction opensSubPanel(std::string spec);
/// `specs` has "|" between the pages. The dispatch data is overwritten as soon as the callback returns.
PANELS_API PanelAction opensSheet(std::string specs, std::string dispatchData = {});
PANELS_API PanelAction opensMessageBox(std::string title, std::string message, std::uint32_t boxType = 1,
                                       std::string spec = "MessageBox.gxt");

} // namespace user

/// The script of a program, by its file name in any letter case, to alter before the panel is opened.
/// A name that is not known yet becomes a new dialog.
PANELS_API PanelScript& panelScript(const std::wstring& program);
/// Starts the script afresh, with every control that the module's windows exchange with a panel of that kind.
PANELS_API PanelScript& definePanel(const std::wstring& program, PanelKind kind = PanelKind::Dialog);
PANELS_API void removePanel(const std::wstring& program);

/// The panel of that program that was opened last; null when there was none.
PANELS_API std::shared_ptr<ScriptedPanel> lastPanel(const std::wstring& program);

using OptionsBlock = std::array<std::uint32_t, 4>;

struct ControlWrite {
    std::wstring program;
    std::wstring control;
    ControlValue value;
    OptionsBlock options{}; ///< that came with the write
};

/// The module's writes to all panels in order, those to controls that a panel lacks included.
PANELS_API std::vector<ControlWrite> controlWrites();
/// Those to one program, in UTF-8: "ovStopGX: bool true", "language: string english", "Dispatch Data: null",
/// "Code: i32 -5", "boxType: u32 1", "ovGXRef: ref 1", "ovFPWindowID: window 65600". References count from 1.
PANELS_API std::vector<std::string> writesTo(const std::wstring& program);
/// Just the names of the controls.
PANELS_API std::vector<std::string> controlsWrittenTo(const std::wstring& program);
/// The names with the options block that came with each write: "language: 3 16 0 0".
PANELS_API std::vector<std::string> optionsOfWritesTo(const std::wstring& program);

struct BrokerCall {
    std::string operation;
    std::wstring control; ///< empty for an operation on no control
    OptionsBlock options;
};

/// The module's calls that concern one panel, in the order in which they began: "Wide.gxt RunGX",
/// "Wide.gxt GetBoolControl isInitialized", "Wide.gxt SetFrontPanelOpen true". An activation names the panel whose
/// front panel the window holds, and one of a window without a front panel is "none ActivateFrontPanel".
PANELS_API std::vector<std::string> panelCalls();

/// The options of each call that takes them, as "GetBoolControl showProgressBar: 3 16 0 0", in order.
PANELS_API std::vector<std::string> optionsOfCalls();

/// The different options blocks that were passed, in the order of their first use.
PANELS_API std::vector<OptionsBlock> optionsBlocks();
/// The environment version of every request for a broker.
PANELS_API std::vector<int> requestedVersions();
/// How often the window of GetAppWindow was told that the application is active.
PANELS_API int appActivations();

/// Offers a message to the registered pretranslator, as a front panel does with its keys. Says whether it was taken.
PANELS_API bool pretranslate(MSG message);

/// Back to the installation's own panels, with nothing on record.
PANELS_API void resetPanels();

} // namespace standin
