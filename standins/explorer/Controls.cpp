/*
 * Shows Commands in Windows menus and toolbars and leads the ids that Windows reports back to
 * them. NativeMenu and Toolbar each keep their own copy of the commands, in the order in which
 * they give out ids, so find is plain indexing. The pointers it returns last until the menu is
 * destroyed or reassigned, or the toolbar shows something else.
 */
#include "standins/explorer/Controls.h"

namespace explorer {
namespace {

constexpr int kMenuIconMargin = 2;

} // namespace

HWND createControl(const wchar_t* windowClass, DWORD style, HWND parent, DWORD exStyle)
{
    // Created without a size; the owner places it later.
    HWND control = CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0,
                                   0, parent, nullptr, nullptr, nullptr);
    send(control, WM_SETFONT, GetStockObject(DEFAULT_GUI_FONT));
    return control;
}

void place(HWND window, const RECT& rect)
{
    MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

int heightOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

Images::Images(standin::Host& host)
{
    throwIfFailed(host.GetIconCache(m_cache.put()));
}

HIMAGELIST Images::list() const
{
    HIMAGELIST images = nullptr;
    m_cache->GetImageList(&images);
    return images;
}

int Images::indexOf(HICON icon) const
{
    // Without an icon the index stays I_IMAGENONE, which gives a button no picture.
    int index = I_IMAGENONE;
    if (icon)
        m_cache->GetIconIndex(icon, 0, &index);
    return index;
}

NativeMenu::NativeMenu(HMENU menu, const Commands& commands) : m_menu(menu)
{
    fill(menu, commands);
}

void NativeMenu::fill(HMENU menu, const Commands& commands)
{
    // Positions count separators and start again in each submenu, while ids skip separators and
    // run on through all levels.
    for (UINT position = 0; const Command& command : commands) {
        MENUITEMINFOW entry{};
        entry.cbSize = sizeof entry;
        entry.fMask = MIIM_FTYPE;
        entry.fType = MFT_SEPARATOR;
        if (!command.isSeparator()) {
            entry.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_BITMAP | MIIM_DATA;
            entry.dwTypeData = const_cast<wchar_t*>(command.text.c_str());
            entry.fState = command.enabled ? MFS_ENABLED : MFS_DISABLED;
            // Makes Windows ask the owner window to measure and draw the picture. The icon travels
            // in dwItemData and reaches drawIcon as itemData.
            entry.hbmpItem = command.icon ? HBMMENU_CALLBACK : nullptr;
            entry.dwItemData = reinterpret_cast<ULONG_PTR>(command.icon);
            // The id must be taken before the command is added, and the command added before the
            // recursion. If Open holds A and B and is followed by Print, they get 1000, 1001, 1002
            // and 1003.
            entry.wID = kFirstId + m_commands.size();
            m_commands.push_back(command);
            if (!command.run) {
                // Once inserted, the submenu belongs to its parent, and DestroyMenu on the top
                // menu destroys it too.
                entry.hSubMenu = CreatePopupMenu();
                fill(entry.hSubMenu, command.submenu);
            }
        }
        InsertMenuItemW(menu, position++, TRUE, &entry);
    }
}

const Command* NativeMenu::find(UINT id) const
{
    // The first test keeps the subtraction from wrapping. An id of 0, which a cancelled popup
    // gives, finds nothing.
    return id >= kFirstId && id - kFirstId < m_commands.size() ? &m_commands[id - kFirstId] : nullptr;
}

void NativeMenu::measureIcon(MEASUREITEMSTRUCT& entry)
{
    entry.itemWidth = GetSystemMetrics(SM_CXSMICON) + kMenuIconMargin;
    entry.itemHeight = GetSystemMetrics(SM_CYSMICON) + kMenuIconMargin;
}

void NativeMenu::drawIcon(const DRAWITEMSTRUCT& entry)
{
    const int size = GetSystemMetrics(SM_CYSMICON);
    // Centred vertically: in a row from 20 to 42, a 16 pixel icon starts at (62 - 16) / 2 = 23.
    DrawIconEx(entry.hDC, kMenuIconMargin, (entry.rcItem.top + entry.rcItem.bottom - size) / 2,
               reinterpret_cast<HICON>(entry.itemData), size, size, 0, nullptr, DI_NORMAL);
}

Toolbar::Toolbar(HWND parent, Images images)
    : m_window(createControl(TOOLBARCLASSNAMEW, TBSTYLE_FLAT | TBSTYLE_LIST | CCS_TOP | CCS_NODIVIDER, parent)),
      m_images(std::move(images))
{
    // The toolbar has to know the size of TBBUTTON before any button is added.
    send(m_window, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    send(m_window, TB_SETIMAGELIST, 0, m_images.list());
}

void Toolbar::show(Commands commands)
{
    send(m_window, WM_SETREDRAW, FALSE);
    // Deletes from the end so that the remaining indexes stay right. The old m_commands gives the
    // number of buttons, so this comes before the new ones are stored.
    for (std::size_t left = m_commands.size(); left > 0; --left)
        send(m_window, TB_DELETEBUTTON, left - 1);
    m_commands = std::move(commands);

    for (int id = 0; const Command& command : m_commands) {
        const std::wstring text = command.plainText();
        TBBUTTON button{};
        // Separators use up an id as well; otherwise id minus one would not be the index.
        button.idCommand = ++id;
        button.fsStyle = BTNS_SEP;
        if (!command.isSeparator()) {
            // A whole-dropdown button sends TBN_DROPDOWN instead of a command, and the window then
            // opens its submenu.
            button.fsStyle = BTNS_AUTOSIZE | (command.run ? BTNS_BUTTON : BTNS_WHOLEDROPDOWN);
            button.fsState = command.enabled ? TBSTATE_ENABLED : 0;
            button.iBitmap = m_images.indexOf(command.icon);
            button.iString = reinterpret_cast<INT_PTR>(text.c_str());
        }
        send(m_window, TB_ADDBUTTONSW, 1, &button);
    }
    send(m_window, WM_SETREDRAW, TRUE);
    // Nothing was painted while redrawing was off, so the whole toolbar is painted now.
    InvalidateRect(m_window, nullptr, TRUE);
}

const Command* Toolbar::find(UINT id) const
{
    return id >= 1 && id <= m_commands.size() ? &m_commands[id - 1] : nullptr;
}

POINT Toolbar::pointBelow(UINT id) const
{
    RECT rect{};
    // TB_GETRECT takes the id, not the index, and answers in client coordinates.
    send(m_window, TB_GETRECT, id, &rect);
    POINT point{rect.left, rect.bottom};
    ClientToScreen(m_window, &point);
    return point;
}

} // namespace explorer
