#include "provider/assistant/HiddenWindow.h"

#include "provider/shared/host/HostServices.h"
#include "support/Lock.h"
#include "support/ui/MessagePump.h"
#include "support/ui/Wnd.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace nProviderUtils {
namespace {

constexpr char kTitle[] = "CvlTKFuiProvider_tHiddenWindow";
constexpr RECT kBounds{0, 0, 20, 20};
constexpr UINT kControlId = 1234;
constexpr UINT kCloseTimeoutMilliseconds = 2000;

/// Guards the table and every window's functions. It is never held while a message is sent or a function runs.
Brindle::CvlCS g_lock;

/// Owns the functions that are on their way to it, so that none is lost and no stray message is taken for one.
class tHiddenWindow final : public CWnd {
public:
    explicit tHiddenWindow(HWND mainWindow) { Create(kTitle, WS_OVERLAPPEDWINDOW, kBounds, mainWindow, kControlId); }

    ~tHiddenWindow() override
    {
        // Only a window's own thread can destroy it. One that does not answer is left a window without our code.
        const HWND window = GetSafeHwnd();
        if (isAlive() && GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId() &&
            !SendMessageTimeoutA(window, WM_CLOSE, 0, 0, SMTO_NORMAL, kCloseTimeoutMilliseconds, nullptr))
            PostMessageA(window, WM_CLOSE, 0, 0);
    }

    /// A window goes with its parent, and without notice with its thread.
    bool isAlive() const noexcept { return IsWindow(GetSafeHwnd()); }

    void post(UniqueThreadFnc function) REQUIRES(g_lock)
    {
        const auto address = reinterpret_cast<LPARAM>(function.get());
        m_functions.push_back(std::move(function));
        if (!PostMessageA(GetSafeHwnd(), rootDispatchMessage(), 0, address))
            m_functions.pop_back();
    }

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return message == rootDispatchMessage() ? OnRootDispatch(lParam) : CWnd::WindowProc(message, wParam, lParam);
    }

    LRESULT OnRootDispatch(LPARAM address)
    {
        if (const UniqueThreadFnc function = take(reinterpret_cast<CovkThreadFnc*>(address)))
            function.get()->Run();
        return 0;
    }

    UniqueThreadFnc take(const CovkThreadFnc* wanted)
    {
        const ScopedLock lock(g_lock);
        const auto found = std::ranges::find(m_functions, wanted, &UniqueThreadFnc::get);
        if (found == m_functions.end())
            return {};
        UniqueThreadFnc function = std::move(*found);
        m_functions.erase(found);
        return function;
    }

    std::vector<UniqueThreadFnc> m_functions GUARDED_BY(g_lock);
};

using HiddenWindows = std::map<HWND, std::unique_ptr<tHiddenWindow>>;

HiddenWindows g_windows GUARDED_BY(g_lock); ///< by the explorer's main window
unsigned g_shutdowns GUARDED_BY(g_lock) = 0;

unsigned shutdowns() noexcept
{
    const ScopedLock lock(g_lock);
    return g_shutdowns;
}

bool hasHiddenWindow(HWND mainWindow) noexcept
{
    const ScopedLock lock(g_lock);
    const auto found = g_windows.find(mainWindow);
    return found != g_windows.end() && found->second->isAlive();
}

} // namespace

void postToHiddenWindow(UniqueThreadFnc function)
{
    const unsigned shutdownsBefore = shutdowns();
    const HWND mainWindow = getMainWindow();
    if (!mainWindow)
        return;

    // Creating a child window waits for the parent's thread, which may itself be waiting for the lock.
    auto spare = hasHiddenWindow(mainWindow) ? nullptr : std::make_unique<tHiddenWindow>(mainWindow);

    const ScopedLock lock(g_lock);
    if (g_shutdowns != shutdownsBefore)
        return;
    if (spare && !hasHiddenWindow(mainWindow))
        g_windows[mainWindow].swap(spare);
    if (hasHiddenWindow(mainWindow))
        g_windows[mainWindow]->post(std::move(function));
}

void destroyHiddenWindows() noexcept
{
    HiddenWindows destroyedOnReturn;
    const ScopedLock lock(g_lock);
    ++g_shutdowns;
    destroyedOnReturn.swap(g_windows);
}

} // namespace nProviderUtils
