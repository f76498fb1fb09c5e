#include "standins/explorer/TreePane.h"

#include "standins/host/Items.h"

#include <algorithm>

namespace explorer {
namespace {

constexpr DWORD kTreeStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_EDITLABELS |
                             TVS_DISABLEDRAGDROP | WS_TABSTOP;
constexpr int kLineGap = 2;

} // namespace

TreePane::TreePane(HWND parent, const Outline& outline)
    : m_outline(outline),
      m_images(outline.host()),
      m_window(createControl(WC_TREEVIEWW, kTreeStyle, parent, WS_EX_CLIENTEDGE))
{
    send(m_window, TVM_SETIMAGELIST, TVSIL_NORMAL, m_images.list());
    send(m_window, TVM_SETITEMHEIGHT, GetSystemMetrics(SM_CYSMICON) + kLineGap);
}

void TreePane::update()
{
    const Place selected = selection();
    updateChildren(nullptr, Outline::roots());
    // A line that has moved is a new one.
    if (selection() != selected)
        select(selected);
}

void TreePane::updateChildren(HTREEITEM parent, const std::vector<Place>& places)
{
    HTREEITEM line = next(parent ? TVGN_CHILD : TVGN_ROOT, parent);
    const auto removeLine = [&] { remove(std::exchange(line, next(TVGN_NEXT, line))); };

    HTREEITEM previous = TVI_FIRST;
    for (auto place = places.begin(); place != places.end(); ++place) {
        while (line && std::find(place, places.end(), placeOf(line)) == places.end())
            removeLine();
        if (line && placeOf(line) == *place) {
            previous = std::exchange(line, next(TVGN_NEXT, line));
        } else {
            TVINSERTSTRUCTW insertion{};
            insertion.hParent = parent;
            insertion.hInsertAfter = previous;
            previous = reinterpret_cast<HTREEITEM>(send(m_window, TVM_INSERTITEMW, 0, &insertion));
            m_lines[previous] = {.place = *place, .name = {}};
        }
        updateLook(previous);
        updateChildren(previous, m_outline.childrenOf(*place));
    }
    while (line)
        removeLine();
}

void TreePane::updateLook(HTREEITEM line)
{
    Line& shown = m_lines.at(line);
    std::wstring name = m_outline.nameOf(shown.place);
    const int image = m_images.indexOf(m_outline.iconOf(shown.place));
    if (name == shown.name && image == shown.image)
        return;
    shown.name = std::move(name);
    shown.image = image;

    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = line;
    item.pszText = shown.name.data();
    item.iImage = item.iSelectedImage = image;
    send(m_window, TVM_SETITEMW, 0, &item);
}

void TreePane::remove(HTREEITEM line)
{
    while (HTREEITEM child = next(TVGN_CHILD, line))
        remove(child);
    // The control would leave the edit where it is, over whichever line moves up into its place.
    if (line == m_edited)
        send(m_window, TVM_ENDEDITLABELNOW, TRUE);
    send(m_window, TVM_DELETEITEM, 0, line);
    m_lines.erase(line);
}

Place TreePane::selection() const
{
    return placeOf(next(TVGN_CARET));
}

void TreePane::select(const Place& place)
{
    if (HTREEITEM line = lineOf(place)) {
        send(m_window, TVM_SELECTITEM, TVGN_CARET, line);
        send(m_window, TVM_ENSUREVISIBLE, 0, line);
    }
}

std::optional<Place> TreePane::find(const GUID& id, const std::wstring& machine) const
{
    for (const auto& [line, shown] : m_lines) {
        if (shown.place.id == id && (!standin::isSystemFolder(id) || shown.place.machine == machine))
            return shown.place;
    }
    return std::nullopt;
}

Place TreePane::placeOf(HTREEITEM line) const
{
    const auto found = m_lines.find(line);
    return found != m_lines.end() ? found->second.place : Outline::roots().front();
}

void TreePane::expand(const Place& place)
{
    send(m_window, TVM_EXPAND, TVE_EXPAND, lineOf(place));
}

std::optional<POINT> TreePane::selectForMenu(POINT point)
{
    if (point.x == -1 && point.y == -1) {
        union {
            HTREEITEM line;
            RECT rect;
        } label{next(TVGN_CARET)};
        if (!send(m_window, TVM_GETITEMRECT, TRUE, &label))
            return std::nullopt;
        point = {label.rect.left, label.rect.bottom};
        ClientToScreen(m_window, &point);
        return point;
    }

    TVHITTESTINFO hit{point, 0, nullptr};
    ScreenToClient(m_window, &hit.pt);
    if (!send(m_window, TVM_HITTEST, 0, &hit))
        return std::nullopt;
    send(m_window, TVM_SELECTITEM, TVGN_CARET, hit.hItem);
    return point;
}

void TreePane::editSelection()
{
    SetFocus(m_window);
    send(m_window, TVM_EDITLABELW, 0, next(TVGN_CARET));
}

HTREEITEM TreePane::next(UINT relation, HTREEITEM line) const
{
    return reinterpret_cast<HTREEITEM>(send(m_window, TVM_GETNEXTITEM, relation, line));
}

HTREEITEM TreePane::lineOf(const Place& place) const
{
    const auto found = std::ranges::find(m_lines, place, [](const auto& entry) { return entry.second.place; });
    return found != m_lines.end() ? found->first : nullptr;
}

} // namespace explorer
