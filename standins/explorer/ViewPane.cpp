/*
 * Shows one item's views as tabs over a shared frame window, or a note where the item has none.
 * show() rebuilds the tabs, and showChosenTab() then creates the chosen view's window if needed,
 * sizes it and activates it. m_active points into m_views, so deactivate() has to run before that
 * vector changes.
 */
#include "standins/explorer/ViewPane.h"

namespace explorer {
namespace {

constexpr int kNoteMargin = 24;

constexpr wchar_t kWelcome[] =
    L"This explorer is a stand-in, and its systems and devices are made up.\n"
    L"Nothing that you change is kept, and no help files are installed.\n\n"
    L"Select an item to see its views, and right-click it for its commands.\n"
    L"F2 renames, Del deletes, F5 refreshes, and F6 goes from the tree to the view and back.";

} // namespace

ViewPane::ViewPane(HWND parent, const Outline& outline)
    : m_outline(outline),
      m_images(outline.host()),
      m_frame(createControl(WC_STATICW, WS_CLIPCHILDREN | SS_NOTIFY, parent)),
      m_tabs(createControl(WC_TABCONTROLW, TCS_FOCUSNEVER, parent)),
      m_note(createControl(WC_STATICW, SS_NOPREFIX, m_frame))
{
    send(m_tabs, TCM_SETIMAGELIST, 0, m_images.list());
}

ViewPane::~ViewPane()
{
    closeViews();
}

void ViewPane::show(const Place& place)
{
    // The title is copied before closeViews() clears m_active and lets go of the views.
    const std::wstring openTitle = m_active ? standin::nameOf(m_active->view.get()) : L"";
    closeViews();
    m_item = m_outline.itemOf(place);

    for (const auto& view : m_outline.viewsOf(place)) {
        std::wstring title = standin::nameOf(view.get());
        HICON icon = nullptr;
        view->GetIcon(&icon);
        TCITEMW tab{};
        tab.mask = TCIF_TEXT | (icon ? TCIF_IMAGE : 0);
        tab.pszText = title.data();
        tab.iImage = m_images.indexOf(icon);
        // The tab goes in before its view is pushed, so m_views.size() is the index of both: the
        // third view gets tab 2 and m_views[2].
        send(m_tabs, TCM_INSERTITEMW, m_views.size(), &tab);
        if (title == openTitle)
            send(m_tabs, TCM_SETCURSEL, m_views.size());
        m_views.push_back({view});
    }

    const std::wstring note =
        m_outline.nameOf(place) + L"\n\n" + (place == Outline::roots().front() ? kWelcome : L"This item has no views.");
    SetWindowTextW(m_note, note.c_str());
    ShowWindow(m_note, m_views.empty() ? SW_SHOWNA : SW_HIDE);
    ShowWindow(m_tabs, m_views.empty() ? SW_HIDE : SW_SHOWNA);
    layOut();
    showChosenTab();
}

void ViewPane::showChosenTab()
{
    deactivate();
    // TCM_GETCURSEL gives -1 when nothing is selected. As a size_t that is larger than any index,
    // so the one test below also covers an empty pane.
    const std::size_t chosen = send(m_tabs, TCM_GETCURSEL);
    if (chosen >= m_views.size())
        return;

    Tab& tab = m_views[chosen];
    if (!tab.window && FAILED(tab.view->OvkCreateWindow(m_frame, &tab.window)))
        return;
    m_active = &tab;
    // layOut() sizes the window of m_active only, so that is set first, and the view appears at
    // its final size.
    layOut();
    ShowWindow(tab.window, SW_SHOWNA);
    tab.view->Activate();
}

void ViewPane::focusView() const
{
    if (m_active)
        SetFocus(m_active->window);
}

void ViewPane::moveTo(const RECT& rect)
{
    m_rect = rect;
    layOut();
}

void ViewPane::deactivate()
{
    if (Tab* tab = std::exchange(m_active, nullptr)) {
        tab->view->Deactivating();
        ShowWindow(tab->window, SW_HIDE);
        tab->view->Deactivate();
    }
}

void ViewPane::closeViews()
{
    deactivate();
    // The loop holds the old vector until it ends, so each view outlives its own DestroyWindow()
    // call. Views whose tab was never chosen have no window and are not told of a close.
    for (const Tab& tab : std::exchange(m_views, {})) {
        if (tab.window) {
            tab.view->NotifyClose();
            tab.view->DestroyWindow();
        }
    }
    send(m_tabs, TCM_DELETEALLITEMS);
}

void ViewPane::layOut()
{
    place(m_tabs, m_rect);
    RECT inside = m_rect;
    if (!m_views.empty())
        send(m_tabs, TCM_ADJUSTRECT, FALSE, &inside);
    place(m_frame, inside);

    // The view and the note are children of the frame, so from here on the rectangle is in the
    // frame's client coordinates. A client area of 400 by 300 puts the note between 24,24 and
    // 376,276.
    GetClientRect(m_frame, &inside);
    if (m_active)
        place(m_active->window, inside);
    InflateRect(&inside, -kNoteMargin, -kNoteMargin);
    place(m_note, inside);
}

} // namespace explorer
