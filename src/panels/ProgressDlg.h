#pragma once

#include "support/ui/Dialog.h"
#include "support/ui/WinApp.h"

#include <optional>

/// A text and a progress bar for the time that the user-interface thread polls for something slow.
/// Its owner is disabled while it is shown.
class CProgressDlg final : public CDialog {
public:
    /// The position of a full bar; an empty one is at 0.
    static constexpr int kFull = 100;

    CProgressDlg(std::string text, HWND owner) noexcept;
    ~CProgressDlg() override;

    void Show(bool show) noexcept;

    /// Also dispatches the thread's waiting messages, so any window procedure may run. Does nothing while hidden.
    void SetPos(int position) const noexcept;

private:
    BOOL OnInitDialog() override;

    const std::string m_text;
    HWND m_owner;
    CStatic m_label;
    CProgressCtrl m_bar;
    std::optional<DisabledWindow> m_disabledOwner; ///< filled while the dialog is shown
};
