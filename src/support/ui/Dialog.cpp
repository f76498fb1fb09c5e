/*
 * Creates a modeless dialog and ties its window to a C++ object. Create passes the object as the
 * creation parameter, DialogProc gets it back with WM_INITDIALOG, and Start adopts the window
 * before it calls OnInitDialog. WindowProc takes out the help command before the base class sees
 * the message.
 */
#include "support/ui/Dialog.h"

#include "support/Boundary.h"
#include "support/ui/WinApp.h"

namespace {

void centreOnOwner(HWND dialog, HWND owner) noexcept
{
    RECT own{};
    RECT area{};
    GetWindowRect(dialog, &own);
    // A hidden, minimised or null owner has no useful place on the screen, so the desktop takes
    // its part. Each centre is the mean of two edges: an owner from 100 to 500 and a dialog 200
    // wide give (600 - 200) / 2 = 200.
    GetWindowRect(IsWindowVisible(owner) && !IsIconic(owner) ? owner : GetDesktopWindow(), &area);
    SetWindowPos(dialog, nullptr, (area.left + area.right - (own.right - own.left)) / 2,
                 (area.top + area.bottom - (own.bottom - own.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

bool CDialog::Create(HWND owner) noexcept
{
    if (GetSafeHwnd())
        return false;

    InitCommonControls();
    HWND dialog = CreateDialogParamA(CWinApp::GetResourceHandle(), GetTemplateName(), owner, DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    if (dialog)
        centreOnOwner(dialog, owner);
    return dialog != nullptr;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return routeHelpCommand(message, wParam) ? 0 : CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::Start(HWND window) noexcept
{
    return Adopt(window) ? guarded(TRUE, [this] { return OnInitDialog(); }) : TRUE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM, LPARAM lParam) noexcept
{
    return message == WM_INITDIALOG ? reinterpret_cast<CDialog*>(lParam)->Start(window) : FALSE;
}

bool routeHelpCommand(UINT message, WPARAM wParam)
{
    if (message != WM_COMMAND || LOWORD(wParam) != kHelpCommand)
        return false;
    if (CWinApp* const application = CWinApp::Get())
        application->OnHelp();
    return true;
}
