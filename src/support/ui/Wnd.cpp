#include "support/ui/Wnd.h"

#include "support/Boundary.h"
#include "support/Holders.h"
#include "support/Lock.h"
#include "support/ModuleUse.h"
#include "support/Text.h"
#include "support/ui/WinApp.h"

#include <set>
#include <unordered_map>

namespace {

/// The objects of one window form a list, and share one window procedure. A window that its thread is inside keeps its
/// entry without objects, and with no original procedure once the procedure is no longer ours.
struct Subclassing {
    CWnd* firstObject = nullptr;
    WNDPROC originalProc = nullptr;
    unsigned messagesInside = 0; ///< how deep the window's thread is in DispatchProc for it

    bool inUse() const noexcept { return firstObject || originalProc || messagesInside > 0; }
};

// Not kept in window properties: reading one is a system call, and filling a list sends messages by the thousand.
Brindle::CvlCS g_subclassLock;
std::unordered_map<HWND, Subclassing> g_subclassed GUARDED_BY(g_subclassLock);

Brindle::CvlCS g_classLock;
std::set<std::string> g_classNames GUARDED_BY(g_classLock);

Subclassing subclassingOf(HWND window) noexcept
{
    const ScopedLock lock(g_subclassLock);
    const auto found = g_subclassed.find(window);
    return found != g_subclassed.end() ? found->second : Subclassing();
}

/// Can fail only for a window that has no entry yet. The count of messages inside stays.
bool setSubclassing(HWND window, CWnd* firstObject, WNDPROC originalProc) noexcept
{
    return SUCCEEDED(guarded([&] {
        const ScopedLock lock(g_subclassLock);
        Subclassing& subclassing = g_subclassed[window];
        subclassing.firstObject = firstObject;
        subclassing.originalProc = originalProc;
    }));
}

/// For DispatchProc: what the window's message goes to, counted as one that its thread is inside.
Subclassing enterMessage(HWND window) noexcept
{
    const ScopedLock lock(g_subclassLock);
    const auto found = g_subclassed.find(window);
    if (found == g_subclassed.end())
        return {};
    ++found->second.messagesInside;
    return found->second;
}

void leaveMessage(HWND window) noexcept
{
    const ScopedLock lock(g_subclassLock);
    const auto found = g_subclassed.find(window);
    if (found == g_subclassed.end())
        return;
    if (found->second.messagesInside > 0)
        --found->second.messagesInside;
    if (!found->second.inUse())
        g_subclassed.erase(found);
}

/// Once the window's last object has gone and the procedure is no longer ours. The count of messages inside stays until
/// the thread has left them, also when the window is subclassed again meanwhile.
void forgetSubclassing(HWND window) noexcept
{
    const ScopedLock lock(g_subclassLock);
    const auto found = g_subclassed.find(window);
    if (found == g_subclassed.end())
        return;
    found->second = {.messagesInside = found->second.messagesInside};
    if (!found->second.inUse())
        g_subclassed.erase(found);
}

CWnd* firstObjectOf(HWND window) noexcept
{
    return subclassingOf(window).firstObject;
}

WNDPROC currentProcOf(HWND window) noexcept
{
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
}

void setProc(HWND window, WNDPROC procedure) noexcept
{
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

LRESULT callOriginalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    const WNDPROC original = subclassingOf(window).originalProc;
    return original ? CallWindowProcA(original, window, message, wParam, lParam) : 0;
}

} // namespace

struct CWnd::Class {
    UINT style = 0;
    HCURSOR cursor = nullptr;

    /// Gives the name. A class that cannot be registered shows when its window is created.
    std::string Register() const
    {
        std::string name = formatText("vltkfuiu:%x:%p", style, static_cast<void*>(cursor));
        WNDCLASSA description{};
        description.style = style;
        description.lpfnWndProc = StartProc;
        description.hInstance = CWinApp::GetInstanceHandle();
        description.hCursor = cursor;
        description.lpszClassName = name.c_str();

        const ScopedLock lock(g_classLock);
        g_classNames.insert(name);
        RegisterClassA(&description);
        return name;
    }
};

/// One message on its way through an object. It lies on the stack, and so outlives an object that is deleted meanwhile.
struct CWnd::Delivery {
    Delivery* outer = nullptr;
    bool objectGone = false;
};

CWnd::~CWnd()
{
    for (Delivery* delivery = m_delivery; delivery; delivery = delivery->outer)
        delivery->objectGone = true;

    const UniqueWindow owned(m_ownsWindow ? m_window : nullptr);
    UnsubclassWindow();
}

bool CWnd::Create(const char* title, DWORD style, const RECT& rect, HWND parent, UINT id)
{
    const Class childClass{CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursorA(nullptr, IDC_ARROW)};
    return CreateOfClass(childClass, 0, title, style | WS_CHILD, rect, parent, id);
}

bool CWnd::CreateEx(DWORD exStyle, UINT classStyle, const char* title, DWORD style, const RECT& rect, HWND owner)
{
    return CreateOfClass({classStyle}, exStyle, title, style, rect, owner, 0);
}

bool CWnd::CreateOfClass(const Class& windowClass, DWORD exStyle, const char* title, DWORD style, const RECT& rect,
                         HWND parent, UINT id)
{
    if (m_window)
        return false;

    const std::string className = windowClass.Register();
    m_creating = true;
    CreateWindowExA(exStyle, className.c_str(), title, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                    CWinApp::GetInstanceHandle(), this);
    m_creating = false;
    return m_window != nullptr;
}

bool CWnd::SubclassWindow(HWND window) noexcept
{
    if (m_window || !IsWindow(window))
        return false;

    const Subclassing existing = subclassingOf(window);
    CWnd* const next = existing.firstObject;
    const WNDPROC original = existing.originalProc;
    if (!setSubclassing(window, this, original ? original : currentProcOf(window)))
        return false;
    if (!original)
        setProc(window, DispatchProc);
    m_next = next;
    m_window = window;
    return true;
}

bool CWnd::Adopt(HWND window) noexcept
{
    if (!SubclassWindow(window))
        return false;
    m_ownsWindow = true;
    return true;
}

void CWnd::UnsubclassWindow() noexcept
{
    HWND window = std::exchange(m_window, nullptr);
    CWnd* const next = std::exchange(m_next, nullptr);
    m_ownsWindow = false;
    if (!window)
        return;

    for (CWnd* object = firstObjectOf(window); object; object = object->m_next) {
        if (object->m_next == this) {
            object->m_next = next;
            return;
        }
    }

    const WNDPROC original = subclassingOf(window).originalProc;
    // Somebody who has subclassed the window after us goes on calling our procedure, which then only passes on.
    if (next || currentProcOf(window) != DispatchProc) {
        setSubclassing(window, next, original);
    } else {
        setProc(window, original);
        forgetSubclassing(window);
    }
}

bool CWnd::UnsubclassUnlessInUse() noexcept
{
    // DispatchProc counts the messages under this lock, so none can begin between the look and the letting go. The
    // calls below take it again.
    const ScopedLock lock(g_subclassLock);
    if (!m_window || subclassingOf(m_window).messagesInside != 0)
        return false;
    UnsubclassWindow();
    return true;
}

bool CWnd::DestroyWindow() noexcept
{
    return m_window && ::DestroyWindow(m_window);
}

void CWnd::AddStyle(DWORD style, DWORD exStyle) const noexcept
{
    for (const auto& [index, bits] : {std::pair(GWL_STYLE, style), std::pair(GWL_EXSTYLE, exStyle)}) {
        if (bits != 0)
            SetWindowLongA(m_window, index, GetWindowLongA(m_window, index) | static_cast<LONG>(bits));
    }
}

void CWnd::UnregisterClasses() noexcept
{
    const ScopedLock lock(g_classLock);
    for (const std::string& name : g_classNames)
        UnregisterClassA(name.c_str(), CWinApp::GetInstanceHandle());
    g_classNames.clear();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Default(message, wParam, lParam);
}

LRESULT CWnd::Default(UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (m_next)
        return m_next->Deliver(message, wParam, lParam);
    return m_window ? callOriginalProc(m_window, message, wParam, lParam) : 0;
}

LRESULT CALLBACK CWnd::StartProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message != WM_NCCREATE)
        return DefWindowProcA(window, message, wParam, lParam);

    setProc(window, DefWindowProcA);
    auto* const object = static_cast<CWnd*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    return object->Adopt(window) ? object->Deliver(message, wParam, lParam) : FALSE;
}

LRESULT CALLBACK CWnd::DispatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    // Any thread's window may be ours, and the unload waits until its thread has left this frame.
    const ModuleUse use;
    const Subclassing entered = enterMessage(window);
    LRESULT result = 0;
    if (entered.firstObject)
        result = entered.firstObject->Deliver(message, wParam, lParam);
    else if (entered.originalProc)
        result = CallWindowProcA(entered.originalProc, window, message, wParam, lParam);
    else if (const WNDPROC current = currentProcOf(window); current != DispatchProc)
        result = CallWindowProcA(current, window, message, wParam, lParam); // given back by another thread just now

    if (message == WM_NCDESTROY) {
        // Every object must hear of the end, even if one before it has kept the message to itself.
        while (CWnd* const left = firstObjectOf(window))
            left->Deliver(message, wParam, lParam);
        forgetSubclassing(window);
    }
    leaveMessage(window);
    return result;
}

LRESULT CWnd::Deliver(UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    HWND window = m_window;
    Delivery delivery{m_delivery};
    m_delivery = &delivery;

    LRESULT result = message == WM_CREATE ? -1 : 0;
    const HRESULT handled = guarded([&] { result = WindowProc(message, wParam, lParam); });
    if (FAILED(handled) && message == WM_PAINT)
        ValidateRect(window, nullptr); // or the message would come again without end
    if (delivery.objectGone)
        return result;

    m_delivery = delivery.outer;
    if (message == WM_NCDESTROY) {
        UnsubclassWindow();
        m_finalCallDue = !m_creating;
    }
    if (!m_delivery && std::exchange(m_finalCallDue, false))
        PostNcDestroy();
    return result;
}
