#include "provider/assistant/HiddenWindow.h"

#include "framework/provider/Provider.h"
#include "support/Boundary.h"
#include "support/Lock.h"
#include "support/ModuleUse.h"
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
constexpr DWORD kUnloadWaitMilliseconds = 2000;

// A child window of another thread than its parent's holds both threads up as it comes and goes, and its parent cannot
// go before it has. So only a hidden window of the main window's own thread is its child, and one of another thread is
// a message-only window, and nothing here waits for another thread. Only a window's own thread can destroy it: a
// window of another thread that the shutdown lets go is handed back its own procedure at once, and closes later
// without any of our code, unless its thread is inside one of its messages. Then the window is left to that thread,
// which hands it back and asks it to close as it leaves the last of those messages. The unload does the same for a
// thread that has not left yet, once it has; it waits a while for that, as nothing of ours may be on a thread's stack
// once the module has gone.

/// Guards the table, every window's functions and stage, and the windows left to their threads. It is never held
/// while a message is sent or a function runs. Where it is held with the window layer's lock, it is taken first.
Brindle::CvlCS g_lock;

class tHiddenWindow;

/// The windows left to their threads, until each is handed back its own procedure or has had its last message.
std::set<tHiddenWindow*> g_leftToTheirThreads GUARDED_BY(g_lock);
/// Set whenever a window leaves that set on its own thread.
const UniqueHandle g_aWindowLeft(CreateEventA(nullptr, FALSE, FALSE, nullptr));

/// Owns the functions that are on their way to it, so that none is lost and no stray message is taken for one.
class tHiddenWindow final : public CWnd {
public:
    /// Made on the calling thread. Its user data names the main window that it serves, also when it is not its child.
    explicit tHiddenWindow(HWND mainWindow)
    {
        const DWORD mainWindowsThread = GetWindowThreadProcessId(mainWindow, nullptr);
        if (mainWindowsThread == GetCurrentThreadId())
            Create(kTitle, WS_OVERLAPPEDWINDOW, kBounds, mainWindow, kControlId);
        else if (mainWindowsThread != 0)
            CreateEx(0, 0, kTitle, WS_OVERLAPPEDWINDOW, kBounds, HWND_MESSAGE);
        m_handle = GetSafeHwnd();
        if (m_handle)
            SetWindowLongPtrA(m_handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(mainWindow));
    }

    /// A child window goes with its parent, and any window without notice with its thread.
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

    /// Lets go of a window that is out of the table, without waiting for its thread. One of this thread goes at once,
    /// unless this thread is inside one of its messages, which would then return into a freed object: a function that
    /// it runs may pump, and the explorer shut its provider down meanwhile.
    static void close(std::unique_ptr<tHiddenWindow> window) noexcept
    {
        const HWND handle = window->m_handle;
        if (!handle || (GetWindowThreadProcessId(handle, nullptr) == GetCurrentThreadId() && window->m_depth == 0))
            return;

        tHiddenWindow* left = nullptr;
        {
            const ScopedLock lock(g_lock);
            const bool ending = window->m_stage == Stage::ending;
            // Otherwise its last message is over, or it went with its thread: either way no thread comes back to it.
            if (!ending && !window->isAlive())
                return;
            left = window.release();
            left->m_leftToItsThread = true;
            // Only the unload looks for it there. The lock is taken again inside, where the analysis looks for it.
            guarded([&] {
                const ScopedLock again(g_lock);
                g_leftToTheirThreads.insert(left);
            });
            if (ending)
                return;
        }

        // Posted while the window is left to its thread, which sets it aside if it comes inside one of the window's
        // messages: the window closes when its thread comes back. Out of the set, a window belongs to its thread, which
        // may have freed it already.
        PostMessageA(handle, WM_CLOSE, 0, 0);
        std::unique_ptr<tHiddenWindow> takenBack;
        if (const ScopedLock lock(g_lock); g_leftToTheirThreads.contains(left))
            takenBack.reset(takeBack(left));
    }

    /// For the unload: hands back every window whose thread is not inside one of its messages. Says whether any is
    /// left to a thread that is.
    static bool takeBackAll() noexcept
    {
        for (;;) {
            std::unique_ptr<tHiddenWindow> takenBack;
            {
                const ScopedLock lock(g_lock);
                for (tHiddenWindow* window : g_leftToTheirThreads) {
                    if (tHiddenWindow* const handedBack = takeBack(window)) {
                        takenBack.reset(handedBack);
                        break;
                    }
                }
                if (!takenBack)
                    return !g_leftToTheirThreads.empty();
            }
            PostMessageA(takenBack->m_handle, WM_CLOSE, 0, 0);
        }
    }

private:
    enum class Stage {
        open,
        ending, ///< its last message has come; the window's thread may still be in one of its messages
        ended,
    };

    /// A window left to its thread that its thread is not inside: the caller owns it again, without its procedure.
    static tHiddenWindow* takeBack(tHiddenWindow* window) noexcept REQUIRES(g_lock)
    {
        if (window->m_stage != Stage::open || !window->UnsubclassUnlessInUse())
            return nullptr;
        window->m_leftToItsThread = false;
        g_leftToTheirThreads.erase(window);
        return window;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        {
            ++m_depth;
            const ScopeExit leave([this] { --m_depth; });
            result = handle(message, wParam, lParam);
        }
        if (m_depth == 0)
            handBackIfLeft();
        return result;
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == rootDispatchMessage())
            return OnRootDispatch(lParam);
        if (message == WM_CLOSE && isLeftToItsThread()) {
            m_closeSetAside = true;
            return 0;
        }
        if (message == WM_NCDESTROY) {
            const ScopedLock lock(g_lock);
            m_stage = Stage::ending;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    /// Then it does not close through our code.
    bool isLeftToItsThread() const noexcept
    {
        const ScopedLock lock(g_lock);
        return m_leftToItsThread;
    }

    /// On the window's thread, as it leaves the last of the window's messages. May delete the object.
    void handBackIfLeft() noexcept
    {
        {
            const ScopedLock lock(g_lock);
            if (m_stage != Stage::open || !std::exchange(m_leftToItsThread, false))
                return;
            g_leftToTheirThreads.erase(this);
        }
        UnsubclassWindow();
        if (m_closeSetAside)
            PostMessageA(m_handle, WM_CLOSE, 0, 0);
        delete this;
        SetEvent(g_aWindowLeft.get());
    }

    void PostNcDestroy() noexcept override
    {
        bool mine = false;
        {
            const ScopedLock lock(g_lock);
            m_stage = Stage::ended;
            mine = std::exchange(m_leftToItsThread, false);
            if (mine)
                g_leftToTheirThreads.erase(this);
        }
        if (mine) {
            delete this;
            SetEvent(g_aWindowLeft.get());
        }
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
    int m_depth = 0;         ///< how deep its thread is in the window's messages; only that thread uses it
    bool m_closeSetAside = false; ///< a WM_CLOSE that came inside one of them; only the window's thread uses it
    std::vector<UniqueThreadFnc> m_functions GUARDED_BY(g_lock);
    bool m_running GUARDED_BY(g_lock) = true;
    Stage m_stage GUARDED_BY(g_lock) = Stage::open;
    bool m_leftToItsThread GUARDED_BY(g_lock) = false;
};

using HiddenWindows = std::map<HWND, std::unique_ptr<tHiddenWindow>>;

HiddenWindows g_windows GUARDED_BY(g_lock); ///< by the explorer's main window
/// How many providers use each main window.
std::map<HWND, unsigned> g_users GUARDED_BY(g_lock);
unsigned g_shutdowns GUARDED_BY(g_lock) = 0;
/// The count of shutdowns when each main window's was last shut down.
std::map<HWND, unsigned> g_lastShutdownOf GUARDED_BY(g_lock);

unsigned shutdowns() noexcept
{
    const ScopedLock lock(g_lock);
    return g_shutdowns;
}

bool shutDownSince(HWND mainWindow, unsigned shutdownsBefore) noexcept REQUIRES(g_lock)
{
    const auto found = g_lastShutdownOf.find(mainWindow);
    return found != g_lastShutdownOf.end() && found->second > shutdownsBefore;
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
    const HWND mainWindow = getMainWindow(CovProvider::GetCurrentHostServices());
    if (!mainWindow)
        return;

    // A child window is made with messages to its parent, which may run anything, so the window is made without the
    // lock. After a shutdown that came while the main window was asked for, none is made.
    if (const ScopedLock lock(g_lock); shutDownSince(mainWindow, shutdownsBefore))
        return;
    auto spare = hasHiddenWindow(mainWindow) ? nullptr : std::make_unique<tHiddenWindow>(mainWindow);
    {
        const ScopedLock lock(g_lock);
        // Once the unload has begun, it has taken what the table held, and a window entered now would outlive the code.
        if (!shutDownSince(mainWindow, shutdownsBefore) && !ModuleUse::hasUnloadBegun()) {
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

void useHiddenWindow(HWND mainWindow) noexcept
{
    // A use that cannot be counted leaves the window to the shutdown of any of its providers, as with one provider.
    if (mainWindow) {
        guarded([&] {
            const ScopedLock lock(g_lock);
            ++g_users[mainWindow];
        });
    }
}

void stopUsingHiddenWindow(HWND mainWindow) noexcept
{
    const ScopedLock lock(g_lock);
    if (const auto found = g_users.find(mainWindow); found != g_users.end() && --found->second == 0)
        g_users.erase(found);
}

void destroyHiddenWindows(HWND mainWindow) noexcept
{
    std::unique_ptr<tHiddenWindow> window;
    {
        const ScopedLock lock(g_lock);
        // Another provider still uses the window, and what is queued on it.
        if (g_users.contains(mainWindow))
            return;
        const unsigned shutdown = ++g_shutdowns;
        // Without the note a post that began before would go on; the lock is taken again where the analysis looks.
        guarded([&] {
            const ScopedLock again(g_lock);
            g_lastShutdownOf[mainWindow] = shutdown;
        });
        if (const auto found = g_windows.find(mainWindow); found != g_windows.end()) {
            window = std::move(found->second);
            g_windows.erase(found);
            window->stopRunning();
        }
    }
    if (window) {
        window->dropFunctions();
        tHiddenWindow::close(std::move(window));
    }
}

void unhookHiddenWindows() noexcept
{
    HiddenWindows windows; // of providers that were released without a shutdown
    {
        const ScopedLock lock(g_lock);
        windows.swap(g_windows);
        for (const auto& [mainWindow, window] : windows)
            window->stopRunning();
    }
    for (auto& [mainWindow, window] : windows) {
        window->dropFunctions();
        tHiddenWindow::close(std::move(window));
    }

    // A window whose thread is still inside one of its messages after the wait stays as it is: its thread would
    // return into a freed object as well as into the module that has gone.
    const DWORD start = GetTickCount();
    for (DWORD waited = 0; tHiddenWindow::takeBackAll() && waited < kUnloadWaitMilliseconds;
         waited = GetTickCount() - start)
        WaitForSingleObject(g_aWindowLeft.get(), kUnloadWaitMilliseconds - waited);
}

} // namespace nProviderUtils
