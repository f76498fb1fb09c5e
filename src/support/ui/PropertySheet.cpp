#include "support/ui/PropertySheet.h"

#include "support/Boundary.h"
#include "support/Holders.h"

#include <algorithm>

namespace {

constexpr int kNotOpened = -1;

/// Posted to a sheet by a page that has something to catch up with once the control has returned.
const UINT kCatchUpMessage = RegisterWindowMessageA("CPropertySheet::CatchUp");

/// The start of an extended dialog template, for which Windows declares no type.
struct ExtendedTemplate {
    static constexpr WORD kSignature = 0xFFFF;

    WORD version;
    WORD signature;
    DWORD helpId;
    DWORD exStyle;
    DWORD style;
};

int CALLBACK createHidden(HWND, UINT event, LPARAM dialogTemplate) noexcept
{
    if (event != PSCB_PRECREATE)
        return 0;
    if (auto* extended = reinterpret_cast<ExtendedTemplate*>(dialogTemplate);
        extended->signature == ExtendedTemplate::kSignature)
        extended->style &= ~WS_VISIBLE;
    else
        reinterpret_cast<DLGTEMPLATE*>(dialogTemplate)->style &= ~WS_VISIBLE;
    return 0;
}

HWND ownerFor(HWND parent) noexcept
{
    return parent ? GetAncestor(parent, GA_ROOT) : GetActiveWindow();
}

} // namespace

void CPropertyPage::SetModified(bool modified) const noexcept
{
    if (HWND page = GetSafeHwnd())
        SendMessageA(GetParent(page), modified ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
}

LRESULT CPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
        case PSN_SETACTIVE:
            return OnSetActive() ? 0 : -1;
        case PSN_APPLY:
            m_confirmed = reinterpret_cast<const PSHNOTIFY*>(lParam)->lParam ? Confirmation::Ok : Confirmation::Apply;
            CatchUpLater();
            return PSNRET_NOERROR;
        case PSN_HELP:
            return SendMessageA(GetParent(GetSafeHwnd()), WM_COMMAND, kHelpCommand, 0);
        default:
            break;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CPropertyPage::CatchUpLater() const noexcept
{
    if (HWND page = GetSafeHwnd())
        PostMessageA(GetParent(page), kCatchUpMessage, 0, 0);
}

bool CPropertyPage::IsOnShow() const noexcept
{
    HWND page = GetSafeHwnd();
    return page && reinterpret_cast<HWND>(SendMessageA(GetParent(page), PSM_GETCURRENTPAGEHWND, 0, 0)) == page;
}

INT_PTR CALLBACK CPropertyPage::PageProc(HWND window, UINT message, WPARAM, LPARAM lParam) noexcept
{
    if (message != WM_INITDIALOG)
        return FALSE;
    return reinterpret_cast<CPropertyPage*>(reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->lParam)->Start(window);
}

PROPSHEETPAGEA CPropertyPage::Describe() noexcept
{
    PROPSHEETPAGEA page{};
    page.dwSize = sizeof page;
    page.dwFlags = (m_title ? PSP_USETITLE : 0) | (m_hasHelp ? PSP_HASHELP : 0);
    page.hInstance = CWinApp::GetResourceHandle();
    page.pszTemplate = GetTemplateName();
    page.pszTitle = m_title ? m_title->c_str() : nullptr;
    page.pfnDlgProc = PageProc;
    page.lParam = reinterpret_cast<LPARAM>(this);
    return page;
}

int CPropertySheet::DoModal()
{
    if (m_pages.empty() || GetSafeHwnd())
        return kNotOpened;

    // The owner is enabled before the sheet goes, or Windows would activate some other program's window.
    const ScopeExit destroy([this] { DestroyWindow(); });
    const DisabledWindow owner(ownerFor(m_parent));
    if (FAILED(guarded([this] { OnInitDialog(); })))
        return kNotOpened;

    ShowWindow(GetSafeHwnd(), SW_SHOWNORMAL);
    const int result = RunModalLoop();
    TellConfirmedPages(false);
    CatchUp();
    return result;
}

int CPropertySheet::GetActiveIndex() const noexcept
{
    HWND tabs = GetDlgItem(GetSafeHwnd(), kSheetTabControl);
    return tabs ? static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
}

void CPropertySheet::SetActivePage(int index) const noexcept
{
    SendMessageA(GetSafeHwnd(), PSM_SETCURSEL, index, 0);
}

BOOL CPropertySheet::OnInitDialog()
{
    std::vector<PROPSHEETPAGEA> pages;
    pages.reserve(m_pages.size());
    for (CPropertyPage* page : m_pages)
        pages.push_back(page->Describe());

    // Only a modeless sheet can be laid out between the creation of its first page and its appearance.
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_USECALLBACK |
                     (std::ranges::any_of(m_pages, &CPropertyPage::m_hasHelp) ? PSH_HASHELP : 0);
    header.hwndParent = ownerFor(m_parent);
    header.hInstance = CWinApp::GetResourceHandle();
    header.pszCaption = "";
    header.nPages = pages.size();
    header.ppsp = pages.data();
    header.pfnCallback = createHidden;

    const bool outerCall = std::exchange(m_inControl, true);
    HWND sheet = reinterpret_cast<HWND>(PropertySheetA(&header));
    m_inControl = outerCall;
    if (!Adopt(sheet)) {
        ::DestroyWindow(sheet);
        throw E_FAIL;
    }

    HWND tabs = GetDlgItem(sheet, kSheetTabControl);
    SetWindowLongA(tabs, GWL_STYLE, GetWindowLongA(tabs, GWL_STYLE) & ~TCS_MULTILINE);
    CatchUp();
    return TRUE;
}

void CPropertySheet::CatchUp() noexcept
{
    // The pages are told of a confirmation before they go on, as the control would have told them first.
    if (m_inControl || m_tellingConfirmed || !GetSafeHwnd())
        return;
    TellConfirmedPages(true);
    for (CPropertyPage* page : m_pages) {
        if (page->GetSafeHwnd())
            guarded([page] { page->OnCatchUp(); });
    }
}

void CPropertySheet::TellConfirmedPages(bool sheetStaysOpen) noexcept
{
    // A page's OnOK may pump a message in which the user presses Apply again. The pages that the control then tells
    // are told by this same call, after the page that is being told, so that no two pages are told at once.
    if (m_inControl || std::exchange(m_tellingConfirmed, true))
        return;
    const auto isDue = [sheetStaysOpen](const CPropertyPage* page) {
        return sheetStaysOpen ? page->m_confirmed == CPropertyPage::Confirmation::Apply
                              : page->m_confirmed != CPropertyPage::Confirmation::None;
    };
    bool told = false;
    for (auto due = std::ranges::find_if(m_pages, isDue); due != m_pages.end();
         due = std::ranges::find_if(m_pages, isDue)) {
        CPropertyPage* const page = *due;
        page->m_confirmed = CPropertyPage::Confirmation::None;
        if (page->GetSafeHwnd()) {
            guarded([page] { page->OnOK(); });
            told = true;
        }
    }
    m_tellingConfirmed = false;
    // What the pages were to catch up with meanwhile waited.
    if (told && GetSafeHwnd())
        PostMessageA(GetSafeHwnd(), kCatchUpMessage, 0, 0);
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCatchUpMessage) {
        CatchUp();
        return 0;
    }
    if (routeHelpCommand(message, wParam))
        return 0;
    // A button pressed by a sent message must wake the loop, which is what ends the sheet.
    if (message == WM_COMMAND || message == WM_CLOSE || message == PSM_PRESSBUTTON || message == WM_DESTROY)
        PostMessageA(nullptr, WM_NULL, 0, 0);

    // Asked whether a message is the dialog's, the control dispatches it as the loop would, and goes on with nothing of
    // its own once it has returned: what the message does is outside the control's calls.
    const bool outerCall = std::exchange(m_inControl, m_inControl || message != PSM_ISDIALOGMESSAGE);
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    m_inControl = outerCall;
    // Whatever pressed Apply, the user may change a page as soon as the call returns.
    TellConfirmedPages(true);
    return result;
}

int CPropertySheet::RunModalLoop() noexcept
{
    // A modeless sheet says that the user has closed it by having no current page.
    while (GetSafeHwnd() && SendMessageA(GetSafeHwnd(), PSM_GETCURRENTPAGEHWND, 0, 0)) {
        MSG message{};
        if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return IDCANCEL;
        }
        if (!SendMessageA(GetSafeHwnd(), PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&message))) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        CatchUp();
    }
    return SendMessageA(GetSafeHwnd(), PSM_GETRESULT, 0, 0) > 0 ? IDOK : IDCANCEL;
}
