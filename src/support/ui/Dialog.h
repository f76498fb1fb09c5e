#pragma once

#include "support/ui/Wnd.h"

#include <commctrl.h>

#include <string>

/// A modeless dialog, made from a template of the application's resources.
class CDialog : public CWnd {
public:
    explicit CDialog(WORD templateId) noexcept : m_templateId(templateId) {}

    /// The dialog is centred on its owner.
    bool Create(HWND owner) noexcept;

protected:
    /// The controls exist. TRUE lets Windows choose which of them gets the focus.
    virtual BOOL OnInitDialog() { return TRUE; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const char* GetTemplateName() const noexcept { return MAKEINTRESOURCEA(m_templateId); }

    /// Serves the WM_INITDIALOG of this object's window.
    BOOL Start(HWND window) noexcept;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    const WORD m_templateId;
};

/// Hands a kHelpCommand to the application object. Says whether the message was one.
bool routeHelpCommand(UINT message, WPARAM wParam);

/// A handle to a dialog's control. It does nothing until it is bound.
class DialogControl {
public:
    void Bind(const CWnd& dialog, int id) noexcept { m_control = GetDlgItem(dialog.GetSafeHwnd(), id); }

protected:
    HWND m_control = nullptr;
};

class CStatic : public DialogControl {
public:
    void SetText(const std::string& text) const noexcept { SetWindowTextA(m_control, text.c_str()); }
};

class CProgressCtrl : public DialogControl {
public:
    void SetRange(int lower, int upper) const noexcept { SendMessageA(m_control, PBM_SETRANGE32, lower, upper); }
    void SetPos(int position) const noexcept { SendMessageA(m_control, PBM_SETPOS, position, 0); }
};
