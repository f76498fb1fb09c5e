#pragma once

#include "sdk/Platform.h"

/// An object that receives the messages of one window, which it has either created or subclassed.
/// It belongs to the window's thread.
class CWnd {
public:
    CWnd() noexcept = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    /// Destroys a window that the object created, and lets go of one that it subclassed. No override is called.
    virtual ~CWnd();

    /// Null before the window exists and after WM_NCDESTROY.
    HWND GetSafeHwnd() const noexcept { return m_window; }

    /// Creates a child window. After a failure PostNcDestroy is not called: the object is still the caller's.
    bool Create(const char* title, DWORD style, const RECT& rect, HWND parent, UINT id);

    /// The same for any window, of a class with these CS_ styles and no cursor, background or icon.
    bool CreateEx(DWORD exStyle, UINT classStyle, const char* title, DWORD style, const RECT& rect, HWND owner);

    /// Sees the messages of an existing window before it does. Of several objects, the last to come is asked first.
    bool SubclassWindow(HWND window) noexcept;
    void UnsubclassWindow() noexcept;
    /// The same from any thread, unless the window's thread is inside one of its messages. Says whether it let go; an
    /// object without a window has nothing to let go of.
    bool UnsubclassUnlessInUse() noexcept;

    virtual bool DestroyWindow() noexcept;

    void AddStyle(DWORD style, DWORD exStyle = 0) const noexcept;

    /// Windows keeps a DLL's classes after the DLL has gone, and with them the address of a procedure.
    static void UnregisterClasses() noexcept;
    /// For the unload: waits, at most this long, until no thread is inside a message of one of the objects' windows.
    /// Says whether none is.
    static bool AwaitMessagesInside(DWORD milliseconds) noexcept;

protected:
    /// An override passes what it does not handle to its base. What it throws fails a WM_CREATE; any other message
    /// is then answered with 0.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    /// What the window would do without this object.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    /// The last call for a window, once none of its messages is being handled any more. It may delete the object.
    virtual void PostNcDestroy() noexcept {}

    /// Subclasses a window that Windows has created for this object, and takes it as the object's own.
    bool Adopt(HWND window) noexcept;

private:
    struct Class;
    struct Delivery;

    static LRESULT CALLBACK StartProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static LRESULT CALLBACK DispatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    bool CreateOfClass(const Class& windowClass, DWORD exStyle, const char* title, DWORD style, const RECT& rect,
                       HWND parent, UINT id);
    LRESULT Deliver(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    HWND m_window = nullptr;
    CWnd* m_next = nullptr;         ///< the object that came to the same window before this one
    Delivery* m_delivery = nullptr; ///< the innermost message that is being handled
    bool m_ownsWindow = false;
    bool m_creating = false;
    bool m_finalCallDue = false;
};
