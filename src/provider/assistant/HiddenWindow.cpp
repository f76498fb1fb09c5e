#include "provider/assistant/HiddenWindow.h"

#include "support/Boundary.h"
#include "support/Lock.h"
#include "support/ui/MessagePump.h"
#include "support/ui/Wnd.h"
#include "surroundings/host/HostServices.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace nProviderUtils {
namespace {

constexpr char kTitle[] = "CvlTKFuiProvider_tHiddenWindow";
constexpr RECT kBounds{0, 0, 20, 20};
constexpr UINT kControlId = 1234;
constexpr UINT kCloseTimeoutMilliseconds = 2000;

/// Guards the table, every window's functions and stage, and the windows left to their threads. It is never held
/// while a message is sent or a function runs.
Brindle::CvlCS g_lock;

class tHiddenWindow;

/// The windows that the shutdown has left to their threads, until each has had its last message.
std::set<tHiddenWindow*> g_leftToTheirThreads GUARDED_BY(g_lock);

/// Owns the functions that are on their way to it, so that none is lost and no stray message is taken for one.
class tHiddenWindow final : public CWnd {
public:
    explicit tHiddenWindow(HWND mainWindow)
    {
        Create(kTitle, WS_OVERLAPPEDWINDOW, kBounds, mainWindow, kControlId);
        m_handle = GetSafeHwnd();
    }

    /// A window goes with its parent, and without notice with its thread.
    bool isAlive() const noexcept REQUIRES(g_lock) { return m_stage == Stage::open && IsWindow(m_handle); }

    void post(UniqueThreadFnc function) REQUIRES(g_lock)
    {
        const auto address = reinterpret_cast<LPARAM>(function.get());
        m_functions.push_back(std::move(function));
        if (!PostMessageA(m_handle, rootDispatchMessage(), 0, address))
            m_functions.pop_back();
    }

    /// As the window leaves the table: a dispatch that is still on its way then finds nothing.
    void stopRunning() noexcept REQUIRES(g_lock) { m_running = false; }

    /// The functions that have not run, once it has stopped running them.
    void dropFunctions() noexcept
    {
        std::vector<UniqueThreadFnc> dropped;
        const ScopedLock lock(g_lock);
        dropped.swap(m_functions);
    }

    /// Lets go of a window that is out of the table. Only a window's own thread can destroy it, and that thread may
    /// still be inside one of its messages. So a window of another thread is asked to close and then belongs to its
    /// thread, which frees it with its last message. One whose thread does not answer in time closes when its thread
    /// comes back to it.
    static void close(std::unique_ptr<tHiddenWindow> window) noexcept
    {
        const HWND handle = window->m_handle;
        if (!handle || GetWindowThreadProcessId(handle, nullptr) == GetCurrentThreadId())
            return;

        bool ending = false;
        {
            const ScopedLock lock(g_lock);
            ending = window->m_stage == Stage::ending;
            // Otherwise its last message is over, or it went with its thread: either way no thread comes back to it.
            if (!ending && !window->isAlive())
                return;
            window->m_leftToItsThread = true;
            tHiddenWindow* const left = window.release();
            // Only the unload looks for it there. The lock is taken again inside, where the analysis looks for it.
            guarded([&] {
                const ScopedLock again(g_lock);
                g_leftToTheirThreads.insert(left);
            });
        }
        if (!ending && !SendMessageTimeoutA(handle, WM_CLOSE, 0, 0, SMTO_NORMAL, kCloseTimeoutMilliseconds, nullptr))
            PostMessageA(handle, WM_CLOSE, 0, 0);
    }

    /// For the module's unload, when no code of ours runs on any thread any more: the window keeps nothing of ours.
    /// The caller owns the object again, and lets go of it.
    void unhook() noexcept { UnsubclassWindow(); }

private:
    enum class Stage {
        open,
        ending, ///< its last message has come; the window's thread may still be in one of its messages
        ended,
    };

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == rootDispatchMessage())
            return OnRootDispatch(lParam);
        if (message == WM_NCDESTROY) {
            const ScopedLock lock(g_lock);
            m_stage = Stage::ending;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    void PostNcDestroy() noexcept override
    {
        bool mine = false;
        {
            const ScopedLock lock(g_lock);
            m_stage = Stage::ended;
            mine = m_leftToItsThread;
            if (mine)
                g_leftToTheirThreads.erase(this);
        }
        if (mine)
            delete this;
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
        if (!m_running || found == m_functions.end())
            return {};
        UniqueThreadFnc function = std::move(*found);
        m_functions.erase(found);
        return function;
    }

    HWND m_handle = nullptr; ///< set once, so that other threads can read it while the window's own clears its copy
    std::vector<UniqueThreadFnc> m_functions GUARDED_BY(g_lock);
    bool m_running GUARDED_BY(g_lock) = true;
    Stage m_stage GUARDED_BY(g_lock) = Stage::open;
    bool m_leftToItsThread GUARDED_BY(g_lock) = false;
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
    {
        const ScopedLock lock(g_lock);
        if (g_shutdowns == shutdownsBefore) {
            // The spare takes the place of a window that has gone, which is then let go as a spare would be.
            if (spare && !hasHiddenWindow(mainWindow))
                g_windows[mainWindow].swap(spare);
            if (hasHiddenWindow(mainWindow))
                g_windows[mainWindow]->post(std::move(function));
        }
    }
    if (spare)
        tHiddenWindow::close(std::move(spare));
}

void destroyHiddenWindows() noexcept
{
    HiddenWindows windows;
    {
        const ScopedLock lock(g_lock);
        ++g_shutdowns;
        windows.swap(g_windows);
        for (const auto& [mainWindow, window] : windows)
            window->stopRunning();
    }
    for (auto& [mainWindow, window] : windows) {
        window->dropFunctions();
        tHiddenWindow::close(std::move(window));
    }
}

void unhookHiddenWindows() noexcept
{
    std::set<tHiddenWindow*> windows;
    {
        const ScopedLock lock(g_lock);
        windows.swap(g_leftToTheirThreads);
    }
    for (tHiddenWindow* window : windows) {
        const std::unique_ptr<tHiddenWindow> owned(window);
        owned->unhook();
    }
}

} // namespace nProviderUtils
