/*
 * Implements a broker that plays scripted panels and records how it is called. A typical method
 * notes the panel call and then goes through answer, which records the options, asks enter for an
 * outcome, runs the body and turns a PanelError into a result. The body finds its panel with
 * panelOf, which holds the environment's lock for the search and hands out a shared pointer.
 * Thread-local state tells which call is current and holds back messages until the outermost call
 * has ended.
 */
#include "standins/broker/Entries.h"
#include "standins/broker/Panel.h"
#include "standins/model/Calls.h"
#include "support/Text.h"
#include "support/com/ComObject.h"
#include "support/com/TaskMemory.h"
#include "support/ui/Wnd.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace standin {
namespace {

using Options = IvlPVBroker::Options;
using Error = IvlPVBroker::Error;

/// Whether a call that is made to fail still has its effect, so that a fault cannot leave a panel open or running.
enum class OnFault {
    // The body does not run, and answering is not told of the call.
    Skip,
    // The body runs, but the caller still gets the failure that enter decided on.
    Proceed
};

/// `control` is that of a control operation, and null for any other.
void noteOptions(const char* operation, const wchar_t* control, Options options)
{
    if (!options) {
        complain("the broker was called without options");
        return;
    }
    const LockedEnvironment locked;
    const auto block = std::to_array(options->words);
    // Equal blocks are kept once, in the order of their first use, while the list of calls gets an
    // entry for each call, repeated blocks included.
    if (!std::ranges::count(locked->optionsBlocks, block))
        locked->optionsBlocks.push_back(block);
    locked->calls.push_back({operation, control ? control : L"", block});
}

/// Numbers the calls as they begin. A call may pump a message in which the panel that it was given is closed: the
/// caller gave a panel that was open, so that is no misuse of the call.
std::atomic<unsigned> g_callsBegun = 0;
// The number of this thread's innermost call that goes through answer, and 0 outside of one.
// panelOf compares it with the number of the call that closed a panel.
thread_local unsigned t_currentCall = 0;
thread_local bool t_callUnderWay = false;
// Filled by postAfterBrokerCalls and emptied as the outermost CallUnderWay ends.
thread_local std::vector<std::pair<HWND, UINT>> t_postsAfterCalls;

/// Marks the thread as inside a call of the broker, for as long as the call lasts.
class CallUnderWay {
public:
    CallUnderWay() noexcept : m_outer(std::exchange(t_callUnderWay, true)) {}
    ~CallUnderWay()
    {
        // The flag is restored before anything is posted. An inner instance restores true and
        // leaves the list alone; the outermost takes the whole list out before the loop, so that a
        // message is posted once.
        t_callUnderWay = m_outer;
        if (!m_outer)
            for (const auto& [window, message] : std::exchange(t_postsAfterCalls, {}))
                PostMessageA(window, message, 0, 0);
    }
    CallUnderWay(const CallUnderWay&) = delete;
    CallUnderWay& operator=(const CallUnderWay&) = delete;

private:
    const bool m_outer;
};

std::string programOf(const Panel* panel)
{
    return panel ? narrow(panel->program(), CP_UTF8) : "none";
}

/// As a call that concerns the panel of `ref` begins.
void notePanelCall(GXRef ref, const std::string& call) noexcept
{
    guarded([&] {
        const LockedEnvironment locked;
        // References count from 1: with two entries, 1 and 2 are known, while 0 and 3 are recorded
        // under none. Closing a panel leaves its entry in the list, so a call on a closed panel
        // still shows the program.
        const bool known = ref != 0 && ref <= locked->panels.size();
        locked->panelCalls.push_back(programOf(known ? locked->panels[ref - 1].get() : nullptr) + ' ' + call);
    });
}

/// The same for a call that names a panel by its front panel, or by the window that holds it.
void notePanelCall(HWND window, const std::string& call) noexcept
{
    guarded([&] {
        const LockedEnvironment locked;
        const auto found = std::ranges::find_if(locked->panels, [window](const std::shared_ptr<Panel>& panel) {
            // Without the null test, a null window would match the first panel that has no front
            // panel. The parent is compared too, so that a host window leads to the panel directly
            // inside it.
            const HWND frontPanel = panel->frontPanel();
            return frontPanel && (frontPanel == window || GetParent(frontPanel) == window);
        });
        locked->panelCalls.push_back(programOf(found != locked->panels.end() ? found->get() : nullptr) + ' ' + call);
    });
}

std::string withControl(const char* operation, const wchar_t* control)
{
    return std::string(operation) + ' ' + narrow(orEmpty(control), CP_UTF8);
}

// Runs the body as the named operation and splits the result between the return value and the
// error pointer. The operation name also forms the key that enter and answering get, such as
// IvlPVBroker::RunGX. The error pointer is not written on success.
HRESULT answer(const char* operation, Options options, Error error, const std::function<void()>& body,
               OnFault onFault = OnFault::Skip, const wchar_t* control = nullptr) noexcept
{
    // The outer number comes back when this call ends, so a call made from a pumped message does
    // not change the number of the call around it.
    const unsigned outerCall = std::exchange(t_currentCall, ++g_callsBegun);
    const ScopeExit backToOuterCall([&] { t_currentCall = outerCall; });
    const CallUnderWay underWay;
    return guarded([&]() -> HRESULT {
        noteOptions(operation, control, options);
        const std::string call = std::string("IvlPVBroker::") + operation;
        HRESULT outcome = enter(call);
        const bool works = outcome == S_OK || onFault == OnFault::Proceed;
        try {
            if (works)
                body();
        } catch (PanelError code) {
            // If enter has already decided on a failure, that one is kept; the panel's own error
            // counts only when enter gave S_OK.
            outcome = outcome == S_OK ? static_cast<HRESULT>(code) : outcome;
        }
        // Also reached when the body ended in a PanelError, since that was caught above. Any other
        // exception skips this and goes to guarded.
        if (works)
            answering(call);

        // Zero and negative codes are returned as they are, and positive ones go through the error
        // pointer. An outcome of 7 is stored there and S_OK returned; without an error pointer the
        // caller gets E_FAIL instead.
        if (outcome <= S_OK)
            return outcome;
        if (!error)
            return E_FAIL;
        *error = outcome;
        return S_OK;
    });
}

/// The reference 0 is refused without a complaint: the module asks for bounds before it has opened a panel. The panel
/// is handed out with its reference, since a reset may take it out of the environment while it is used.
std::shared_ptr<Panel> panelOf(GXRef ref)
{
    const LockedEnvironment locked;
    if (ref != 0 && ref <= locked->panels.size() && locked->panels[ref - 1]->isOpen())
        return locked->panels[ref - 1];
    // Example: call 5 pumps a message in which call 6 closes the panel. Back in call 5, 6 is
    // greater than 5, so the reference is refused quietly. If call 7 uses it later, 6 is not
    // greater than 7, and that draws a complaint.
    const bool closedMeanwhile =
        ref != 0 && ref <= locked->panels.size() && locked->panels[ref - 1]->closedInCall() > t_currentCall;
    if (ref != 0 && !closedMeanwhile)
        complain("a panel reference was used that is not open");
    throw PanelError::BadReference;
}

std::shared_ptr<Panel> panelOf(HWND frontPanel)
{
    // A null window is refused quietly, while a window that belongs to no panel draws a complaint
    // below.
    if (!frontPanel)
        throw PanelError::BadReference;
    {
        const LockedEnvironment locked;
        for (const auto& panel : locked->panels) {
            if (panel->frontPanel() == frontPanel)
                return panel;
        }
    }
    complain("a window was taken for a front panel that is none");
    throw PanelError::BadReference;
}

/// A call may pump a message in which the window that it was given goes. It then has no effect on that window, and
/// is no misuse: the caller gave a window that was there.
std::function<void()> whileWindowLasts(HWND window, std::function<void()> body)
{
    // The window is checked once as the operation is set up and again when the body is due. A
    // handle that was invalid from the start still reaches the body, so that its misuse is not
    // hidden.
    return [givenAWindow = IsWindow(window) != FALSE, window, body = std::move(body)] {
        if (!givenAWindow || IsWindow(window))
            body();
    };
}

GXRef openPanel(const std::wstring& path)
{
    // For C:\a\b.x the program is b.x and the library C:\a. Without a backslash the position is
    // npos, adding 1 wraps it to 0, and both become the whole path.
    const std::size_t separator = path.rfind(L'\\');
    const std::wstring program = path.substr(separator + 1);
    const std::wstring library = path.substr(0, separator);

    std::optional<PanelScript> script;
    // The script is copied, so later changes to the table do not reach a panel that is already
    // open. The lock ends with this statement and is not held while the file system is asked.
    if (const LockedEnvironment locked; locked->scripts.contains(program))
        script = locked->scripts.at(program);
    if (!script || GetFileAttributesW(library.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw PanelError::NoSuchFile;

    const LockedEnvironment locked;
    // Size and insertion share one lock, so the reference stays the index plus 1: with two entries
    // the next panel gets 3. Closed panels keep their entries, so a number is not used again
    // before resetPanels.
    const GXRef ref = locked->panels.size() + 1;
    locked->panels.push_back(std::make_shared<Panel>(ref, path, program, std::move(*script)));
    return ref;
}

template <class T>
T readControl(GXRef ref, const wchar_t* name)
{
    // If the control holds a value of another type than T, std::get throws, and the exception
    // passes the PanelError handler in answer and ends in guarded.
    return std::get<T>(panelOf(ref)->read(name, T{}));
}

HRESULT writeControl(const char* operation, GXRef ref, const wchar_t* name, const ControlValue& value, Options options,
                     Error error) noexcept
{
    // Noted before the call is answered, so the write is listed even if it is then refused or made
    // to fail.
    notePanelCall(ref, withControl(operation, name));
    // Null options give the write a zeroed block; noteOptions has complained about them by then. A
    // stop control is written even when the call is made to fail.
    return answer(
        operation, options, error,
        [&] { panelOf(ref)->write(name, value, options ? std::to_array(options->words) : OptionsBlock{}); },
        isStopControl(name) ? OnFault::Proceed : OnFault::Skip, name);
}

// The window that GetAppWindow hands out, which counts the activations of the application that it
// is told of.
class AppWindow final : public CWnd {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A nonzero wParam means that the application is being activated, so deactivations are not
        // counted. The lock is released again before the base class gets the message.
        if (message == WM_ACTIVATEAPP && wParam) {
            const LockedEnvironment locked;
            ++locked->appActivations;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The COM object that callers hold. Apart from its application window it keeps no panel state:
// panels and records live in the shared environment, so a reference from one broker also works
// with another. Methods with options go through answer, and those without use serve and mark the
// call under way themselves.
class Broker : public CVLComObjectRoot, public IvlPVBroker {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IvlPVBroker>(); }

    // The reference is zeroed first, so a failed open leaves the caller with 0, which panelOf
    // refuses without a complaint.
    STDMETHODIMP OpenGXRef(const wchar_t* path, GXRef* ref, Options options, Error error) noexcept override
    {
        *ref = 0;
        return answer("OpenGXRef", options, error, [&] { *ref = openPanel(path); });
    }

    STDMETHODIMP InitGXRef(GXRef ref, Options options, Error error) noexcept override
    {
        // Nothing is prepared here; the lookup alone makes the call fail if the reference is not
        // open.
        return answer("InitGXRef", options, error, [&] { panelOf(ref); });
    }

    STDMETHODIMP InsertFrontPanel(GXRef ref, OvkWord, HWND parent, HWND* frontPanel, Options options,
                                  Error error) noexcept override
    {
        notePanelCall(ref, "InsertFrontPanel");
        // If the parent goes while the call is under way, the body is skipped: the call can still
        // succeed, and the caller's window variable keeps its old value.
        return answer("InsertFrontPanel", options, error,
                      whileWindowLasts(parent, [&] { *frontPanel = panelOf(ref)->createFrontPanel(parent); }));
    }

    // Creates the front panel as InsertFrontPanel does, but hands no window back.
    STDMETHODIMP EmbedFrontPanel(GXRef ref, OvkWord, HWND host, OvkWord, Options options, Error error) noexcept override
    {
        notePanelCall(ref, "EmbedFrontPanel");
        return answer("EmbedFrontPanel", options, error,
                      whileWindowLasts(host, [&] { panelOf(ref)->createFrontPanel(host); }));
    }

    STDMETHODIMP AttachFrontPanel(GXRef ref, OvkWord, HWND frontPanel, Options options, Error error) noexcept override
    {
        notePanelCall(ref, "AttachFrontPanel");
        // No window is created or moved. Both lookups must succeed, and they have to lead to the
        // same panel.
        return answer("AttachFrontPanel", options, error, whileWindowLasts(frontPanel, [&] {
                          if (panelOf(ref) != panelOf(frontPanel))
                              complain("a panel was attached to another's front panel");
                      }));
    }

    STDMETHODIMP SetFrontPanelOpen(GXRef ref, BOOL open, Options options, Error error) noexcept override
    {
        notePanelCall(ref, open ? "SetFrontPanelOpen true" : "SetFrontPanelOpen false");
        // SW_SHOWNA shows the window without activating it, so the active window stays as it is.
        return answer("SetFrontPanelOpen", options, error,
                      [&] { ShowWindow(panelOf(ref)->frontPanel(), open ? SW_SHOWNA : SW_HIDE); });
    }

    STDMETHODIMP RunGX(GXRef ref, BOOL wait, Options options, Error error) noexcept override
    {
        notePanelCall(ref, "RunGX");
        return answer("RunGX", options, error, [&] { panelOf(ref)->run(wait); });
    }

    STDMETHODIMP GetExecState(GXRef ref, GXExecState* state, Options options, Error error) noexcept override
    {
        notePanelCall(ref, "GetExecState");
        return answer("GetExecState", options, error, [&] { *state = panelOf(ref)->pollState(); });
    }

    STDMETHODIMP GetFrontPanelBounds(GXRef ref, OvkWord, short* left, short* top, short* right, short* bottom,
                                     Options options, Error error) noexcept override
    {
        notePanelCall(ref, "GetFrontPanelBounds");
        return answer("GetFrontPanelBounds", options, error, [&] {
            // The bounds come from the script and not from a window, so they can be asked for
            // before a front panel exists. Scripts have to keep them within the range of a short.
            const RECT bounds = panelOf(ref)->script().bounds;
            *left = static_cast<short>(bounds.left);
            *top = static_cast<short>(bounds.top);
            *right = static_cast<short>(bounds.right);
            *bottom = static_cast<short>(bounds.bottom);
        });
    }

    STDMETHODIMP GetBoolControl(GXRef ref, const wchar_t* name, bool* value, Options options,
                                Error error) noexcept override
    {
        notePanelCall(ref, withControl("GetBoolControl", name));
        return answer(
            "GetBoolControl", options, error, [&] { *value = readControl<bool>(ref, name); }, OnFault::Skip, name);
    }

    // By COM convention the caller has to free the BSTR. A failure to make it is thrown and ends
    // in guarded, not in the error pointer.
    STDMETHODIMP GetStringControl(GXRef ref, const wchar_t* name, BSTR* value, Options options,
                                  Error error) noexcept override
    {
        notePanelCall(ref, withControl("GetStringControl", name));
        return answer(
            "GetStringControl", options, error,
            [&] { throwIfFailed(handOut(readControl<std::wstring>(ref, name), value)); }, OnFault::Skip, name);
    }

    STDMETHODIMP GetI32Control(GXRef ref, const wchar_t* name, std::int32_t* value, Options options,
                               Error error) noexcept override
    {
        notePanelCall(ref, withControl("GetI32Control", name));
        return answer(
            "GetI32Control", options, error, [&] { *value = readControl<std::int32_t>(ref, name); }, OnFault::Skip,
            name);
    }

    STDMETHODIMP GetU32Control(GXRef ref, const wchar_t* name, std::uint32_t* value, Options options,
                               Error error) noexcept override
    {
        notePanelCall(ref, withControl("GetU32Control", name));
        return answer(
            "GetU32Control", options, error, [&] { *value = readControl<std::uint32_t>(ref, name); }, OnFault::Skip,
            name);
    }

    STDMETHODIMP SetBoolControl(GXRef ref, const wchar_t* name, BOOL value, Options options,
                                Error error) noexcept override
    {
        // BOOL is an int, so without the comparison the variant would hold a number instead of a
        // bool, and the write would be listed under the wrong type.
        return writeControl("SetBoolControl", ref, name, value != FALSE, options, error);
    }

    STDMETHODIMP SetStringControl(GXRef ref, const wchar_t* name, const wchar_t* value, Options options,
                                  Error error) noexcept override
    {
        return guarded([&] {
            // A null text is stored as nullptr, so that the records tell it from an empty string.
            // The copy may throw, which is why it is made inside guarded, ahead of the noexcept
            // writeControl.
            const ControlValue text = value ? ControlValue(std::wstring(value)) : ControlValue(nullptr);
            return writeControl("SetStringControl", ref, name, text, options, error);
        });
    }

    STDMETHODIMP SetI32Control(GXRef ref, const wchar_t* name, std::int32_t value, Options options,
                               Error error) noexcept override
    {
        return writeControl("SetI32Control", ref, name, value, options, error);
    }

    STDMETHODIMP SetU32Control(GXRef ref, const wchar_t* name, std::uint32_t value, Options options,
                               Error error) noexcept override
    {
        return writeControl("SetU32Control", ref, name, value, options, error);
    }

    STDMETHODIMP SetWindowControl(GXRef ref, const wchar_t* name, HWND value, Options options,
                                  Error error) noexcept override
    {
        return writeControl("SetWindowControl", ref, name, value, options, error);
    }

    STDMETHODIMP SetGXRefControl(GXRef ref, const wchar_t* name, GXRef value, Options options,
                                 Error error) noexcept override
    {
        // The wrapper keeps a reference apart from plain numbers in the variant, so writesTo can
        // list it as a ref.
        return writeControl("SetGXRefControl", ref, name, PanelReference{value}, options, error);
    }

    STDMETHODIMP RemoveFrontPanel(HWND frontPanel, Options options, Error error) noexcept override
    {
        notePanelCall(frontPanel, "RemoveFrontPanel");
        // ReleaseFrontPanel does the same to the window; the two differ in the name under which
        // they are recorded and entered.
        return answer(
            "RemoveFrontPanel", options, error, [&] { panelOf(frontPanel)->destroyFrontPanel(); }, OnFault::Proceed);
    }

    STDMETHODIMP ReleaseFrontPanel(HWND frontPanel, Options options, Error error) noexcept override
    {
        notePanelCall(frontPanel, "ReleaseFrontPanel");
        return answer(
            "ReleaseFrontPanel", options, error, [&] { panelOf(frontPanel)->destroyFrontPanel(); }, OnFault::Proceed);
    }

    STDMETHODIMP CloseGXRef(GXRef ref, Options options, Error error) noexcept override
    {
        notePanelCall(ref, "CloseGXRef");
        return answer(
            "CloseGXRef", options, error,
            [&] {
                // One shared pointer serves both steps, so the panel stays alive even if a reset
                // drops it from the environment in between.
                const auto panel = panelOf(ref);
                panel->close();
                // This call's number is higher than that of any call around it, which lets panelOf
                // recognise a panel that was closed inside a call still running.
                panel->noteClosedInCall(t_currentCall);
            },
            OnFault::Proceed);
    }

    STDMETHODIMP GetAppWindow(HWND* window) noexcept override
    {
        const CallUnderWay underWay;
        // The window is created on the first request, belongs to the thread that made it, and is
        // reused afterwards. Being message-only, it is not shown and gets no broadcasts.
        return serve("IvlPVBroker::GetAppWindow", [&] {
            if (!m_appWindow.GetSafeHwnd())
                m_appWindow.Create("Environment", 0, {}, HWND_MESSAGE, 0);
            *window = m_appWindow.GetSafeHwnd();
        });
    }

    STDMETHODIMP ActivateFrontPanel(HWND host) noexcept override
    {
        const CallUnderWay underWay;
        notePanelCall(host, "ActivateFrontPanel");
        // Nothing is activated; the host merely has to be an existing window.
        return serve("IvlPVBroker::ActivateFrontPanel", [&] { return IsWindow(host) ? S_OK : E_INVALIDARG; });
    }

    STDMETHODIMP SetFrontPanelCursor(HWND frontPanel, HCURSOR cursor) noexcept override
    {
        const CallUnderWay underWay;
        // The panel keeps the cursor, and its front panel sets it when WM_SETCURSOR arrives.
        return serve("IvlPVBroker::SetFrontPanelCursor",
                     whileWindowLasts(frontPanel, [&] { panelOf(frontPanel)->setCursor(cursor); }));
    }

private:
    Open m_open{"broker"};
    AppWindow m_appWindow;
};

} // namespace

bool brokerCallUnderWay() noexcept
{
    return t_callUnderWay;
}

void postAfterBrokerCalls(HWND window, UINT message) noexcept
{
    // Nothing but the end of an outermost call empties this list, so a message added outside of a
    // call waits for the thread's next one.
    guarded([&] { t_postsAfterCalls.emplace_back(window, message); });
}

void supplyBroker(const char* call, IvlPVBroker** broker, int environmentVersion) noexcept
{
    *broker = nullptr;
    // Any version gets a broker; the number is just recorded for requestedVersions. The lock is
    // released before the object is created, and detach passes its reference to the caller, who
    // has to release it.
    serve(call, [&] {
        {
            const LockedEnvironment locked;
            locked->versions.push_back(environmentVersion);
        }
        *broker = CVLComObject<Broker>::CreateAddRefed().detach();
    });
}

} // namespace standin
