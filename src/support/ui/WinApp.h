#pragma once

#include "sdk/Platform.h"

#include <string>

/// The WM_COMMAND by which a window is asked for help.
inline constexpr UINT kHelpCommand = 0xE146;

/// The module as an application. There is at most one object; the static members also work without it.
class CWinApp {
public:
    CWinApp() noexcept;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    /// For DLL_PROCESS_ATTACH. False refuses the load.
    virtual bool InitInstance();
    /// For DLL_PROCESS_DETACH.
    virtual int ExitInstance() noexcept;

    /// Serves a kHelpCommand that no dialog or sheet has handled.
    virtual void OnHelp() {}

    /// Null when there is no application object.
    static CWinApp* Get() noexcept;

    /// Of the DLL or program that this code is linked into.
    static HINSTANCE GetInstanceHandle() noexcept;

    /// Where dialog templates come from: the module itself, until another is set. Null goes back to the module.
    static HINSTANCE GetResourceHandle() noexcept;
    static void SetResourceHandle(HINSTANCE resources) noexcept;

    /// The module's file name without folder and extension.
    static std::string GetProfileName();

    /// A box over the active window, with the profile name for its caption. Gives the button.
    static int ShowMessageBox(const char* text, UINT type);
};

/// Shows the wait cursor until the scope ends.
class [[nodiscard]] CWaitCursor {
public:
    CWaitCursor() noexcept : m_previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    ~CWaitCursor() { SetCursor(m_previous); }

private:
    HCURSOR m_previous;
};

/// Dispatches every message that is waiting for this thread. A WM_QUIT is posted again for the thread's own loop,
/// and makes the answer false.
bool dispatchPendingMessages() noexcept;

/// Disables a window until the scope ends, and then leaves it as it was found.
class [[nodiscard]] DisabledWindow {
public:
    /// The window may be null.
    explicit DisabledWindow(HWND window) noexcept : m_window(window && !EnableWindow(window, FALSE) ? window : nullptr)
    {}
    DisabledWindow(const DisabledWindow&) = delete;
    DisabledWindow& operator=(const DisabledWindow&) = delete;

    ~DisabledWindow()
    {
        if (m_window)
            EnableWindow(m_window, TRUE);
    }

private:
    HWND m_window; ///< null if it was disabled already
};
