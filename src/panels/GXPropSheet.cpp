/*
 * Runs a set of panel pages as one property sheet and sizes it to the largest front panel. AddPage
 * opens each panel before the sheet has a window, so OnInitDialog can read all bounds up front. It
 * then resizes page, tab control and sheet, moves the buttons and trims the height. At least one
 * page must have been added by then, because the layout measures the first one.
 */
#include "panels/GXPropSheet.h"

#include "support/ui/Geometry.h"

#include <htmlhelp.h>

#include <algorithm>

namespace {

// In pixels.
constexpr SIZE kTabAroundPage{8, 26};
constexpr SIZE kSheetAroundPage{26, 99};
constexpr LONG kButtonGap = 6;
constexpr LONG kMarginBelowButtons = 7;

void resize(HWND window, SIZE size, SIZE margin = {}) noexcept
{
    SetWindowPos(window, nullptr, 0, 0, size.cx + margin.cx, size.cy + margin.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

CGXPropSheet::CGXPropSheet(IovsObject* object, std::uint32_t configHandle, std::uint32_t tarvenHandle,
                           const char* dispatchData, HostServicesLink host, HWND parent)
    : CPropertySheet(parent),
      m_object(object),
      m_handles{configHandle, tarvenHandle},
      m_dispatchData(dispatchData ? std::optional<std::string>(dispatchData) : std::nullopt),
      m_host(std::move(host))
{}

CGXPropPage& CGXPropSheet::AddPage(const std::string& spec)
{
    // The optional keeps null apart from an empty text: a page writes the control for an empty
    // text and leaves it alone for null.
    const char* dispatchData = m_dispatchData ? m_dispatchData->c_str() : nullptr;
    // Held by pointer, so the references given to the base class and to the caller stay valid when
    // the vector grows.
    CGXPropPage& page =
        *m_pages.emplace_back(std::make_unique<CGXPropPage>(spec, m_object.get(), m_handles, dispatchData, m_host));
    CPropertySheet::AddPage(page);
    return page;
}

bool CGXPropSheet::ResetDeviceOnExit() const noexcept
{
    // The panels stay open as long as the page objects, not just their windows, so this can still
    // be read once the sheet has closed.
    return std::ranges::any_of(m_pages, [](auto& page) { return page->controls().isSet(control::kResetDeviceOnExit); });
}

bool CGXPropSheet::HasHelp() const noexcept
{
    return std::ranges::any_of(m_pages, [](auto& page) { return page->GetHelpContext() != 0; });
}

SIZE CGXPropSheet::GetLargestFrontPanel() const noexcept
{
    SIZE largest{};
    for (const auto& page : m_pages) {
        RECT bounds{};
        page->controls().getBounds(bounds);
        // Width and height are taken separately: panels of 400x300 and 350x500 give 400x500, which
        // may match no single panel.
        largest = {std::max(largest.cx, sizeOf(bounds).cx), std::max(largest.cy, sizeOf(bounds).cy)};
    }
    return largest;
}

BOOL CGXPropSheet::OnInitDialog()
{
    SIZE pageSize = GetLargestFrontPanel();
    // Before the sheet is laid out and shown, the first page's panel starts, which may see the sheet go or closed. A
    // closed one is not made to show a page again.
    const BOOL result = CPropertySheet::OnInitDialog();
    if (!IsOpen())
        return result;
    AddStyle(0, WS_EX_CONTROLPARENT);

    // The pages are at least as wide as the row of buttons, which ends where the tab control does.
    const HWND sheet = GetSafeHwnd();
    const HWND tabs = GetDlgItem(sheet, kSheetTabControl);
    // This first pass drops the buttons to their final height and packs them, so the next line can
    // measure the row. It must precede the resizing of the page, whose old height gives the drop.
    LayOutButtons(pageSize.cy);
    pageSize.cx = std::max(pageSize.cx, placeOf(tabs).right - placeOf(GetDlgItem(sheet, IDOK)).left);

    resize(m_pages.front()->GetSafeHwnd(), pageSize);
    // A page of 500x400 gives a tab control of 508x426 and a sheet of 526x499; TrimAndCentre later
    // replaces that height.
    resize(tabs, pageSize, kTabAroundPage);
    resize(sheet, pageSize, kSheetAroundPage);
    // The page now has its final height, so the drop is 0 and the buttons only follow the tab
    // control's new right edge.
    LayOutButtons(pageSize.cy);

    SetWindowTextA(sheet, m_caption.c_str());
    AddStyle(WS_CLIPCHILDREN);
    TrimAndCentre();
    SetActivePage(0);
    CatchUp();
    return result;
}

/// Right-aligns the buttons under the tab control, at the height that they need under pages of `pageHeight`.
void CGXPropSheet::LayOutButtons(LONG pageHeight) const noexcept
{
    // Listed from right to left, so OK ends up leftmost, which the width measurement in
    // OnInitDialog relies on. A hidden button leaves no gap, as the right edge moves on only for
    // shown ones.
    const struct {
        int id;
        bool shown;
    } buttons[] = {{IDHELP, HasHelp()}, {kSheetApplyButton, false}, {IDCANCEL, true}, {IDOK, true}};

    const LONG drop = pageHeight - sizeOf(screenRectOf(m_pages.front()->GetSafeHwnd())).cy;
    LONG right = placeOf(GetDlgItem(GetSafeHwnd(), kSheetTabControl)).right;
    for (const auto& [id, shown] : buttons) {
        const HWND button = GetDlgItem(GetSafeHwnd(), id);
        if (!button)
            continue;
        const RECT place = placeOf(button);
        const LONG left = right - sizeOf(place).cx;
        SetWindowPos(button, nullptr, left, place.top + drop, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (shown ? 0 : SWP_HIDEWINDOW));
        if (shown)
            right = left - kButtonGap;
    }
}

void CGXPropSheet::TrimAndCentre() const noexcept
{
    const HWND sheet = GetSafeHwnd();
    RECT rect = screenRectOf(sheet);
    // Measured from the OK button, so the buttons must be in their final place before this runs.
    rect.bottom = screenRectOf(GetDlgItem(sheet, IDOK)).bottom + kMarginBelowButtons;

    const SIZE size = sizeOf(rect);
    const HWND parent = GetParent(sheet);
    const RECT area = screenRectOf(parent ? parent : GetDesktopWindow());
    MoveWindow(sheet, area.left + (sizeOf(area).cx - size.cx) / 2, area.top + (sizeOf(area).cy - size.cy) / 2, size.cx,
               size.cy, TRUE);
}

void CGXPropSheet::OnHelp() const noexcept
{
    const int active = GetActiveIndex();
    if (active < 0)
        return;
    // Relies on tab indexes following the order of the AddPage calls.
    const CGXPropPage& page = *m_pages[active];
    HtmlHelpA(GetSafeHwnd(), page.GetHelpFile().c_str(), HH_HELP_CONTEXT, page.GetHelpContext());
}

LRESULT CGXPropSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COMMAND || LOWORD(wParam) != kHelpCommand)
        return CPropertySheet::WindowProc(message, wParam, lParam);
    OnHelp();
    return 0;
}
