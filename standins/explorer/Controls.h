#pragma once

// What the parts of the window have in common.

#include "standins/explorer/Commands.h"

namespace explorer {

/// SendMessageW for parameters that are numbers or pointers.
template <class First = WPARAM, class Second = LPARAM>
LRESULT send(HWND window, UINT message, First first = {}, Second second = {})
{
    return SendMessageW(window, message, WPARAM(first), LPARAM(second));
}

/// A visible child window with the dialog font. It goes with its parent.
HWND createControl(const wchar_t* windowClass, DWORD style, HWND parent, DWORD exStyle = 0);
void place(HWND window, const RECT& rect);
int heightOf(HWND window);

/// The host's list of small icons, which the module's views share.
class Images {
public:
    explicit Images(standin::Host& host);

    HIMAGELIST list() const;
    int indexOf(HICON icon) const;

private:
    CvlComPtr<IovIconCache> m_cache;
};

/// A Windows menu of commands. Its owner window passes WM_MEASUREITEM and WM_DRAWITEM on, for the icons.
class NativeMenu {
public:
    /// The id of the first entry. Those below it are free for the toolbar.
    static constexpr UINT kFirstId = 1000;

    NativeMenu() = default;
    /// Takes over an empty menu and fills it.
    NativeMenu(HMENU menu, const Commands& commands);

    HMENU get() const { return m_menu.get(); }
    /// Null for an id that is not one of this menu's.
    const Command* find(UINT id) const;

    static void measureIcon(MEASUREITEMSTRUCT& entry);
    static void drawIcon(const DRAWITEMSTRUCT& entry);

private:
    void fill(HMENU menu, const Commands& commands);

    Unique<HMENU, DestroyMenu> m_menu;
    Commands m_commands; ///< by id
};

/// A row of buttons with texts. A button's id is its index plus one.
class Toolbar {
public:
    Toolbar(HWND parent, Images images);

    HWND window() const { return m_window; }
    void show(Commands commands);
    const Command* find(UINT id) const;
    /// The screen point under a button, for its menu.
    POINT pointBelow(UINT id) const;

private:
    const HWND m_window;
    const Images m_images;
    Commands m_commands;
};

} // namespace explorer
