#pragma once

#include "support/ui/Dialog.h"
#include "support/ui/WinApp.h"

#include <optional>
#include <string>
#include <vector>

/// A sheet's controls, besides IDOK, IDCANCEL and IDHELP.
inline constexpr int kSheetTabControl = 0x3020;
inline constexpr int kSheetApplyButton = 0x3021;

/// One page of a CPropertySheet. It gets its window when it is first shown.
///
/// The control tells a page what happens inside its own calls, where a page must do nothing that may pump: a message in
/// which the sheet's owner goes would destroy the control in the middle of its call. So a page only notes there what it
/// was told, and does its work in OnCatchUp and OnOK, which the sheet calls once the control has returned.
class CPropertyPage : public CDialog {
public:
    using CDialog::CDialog;

    /// In place of the template's, even when it is empty. Like SetHasHelp, it counts only before the sheet opens.
    void SetTitle(std::string title) noexcept { m_title = std::move(title); }
    /// The sheet's Help button then sends kHelpCommand to the sheet while this page is the active one.
    void SetHasHelp(bool hasHelp) noexcept { m_hasHelp = hasHelp; }

    void SetModified(bool modified) const noexcept;

protected:
    /// Inside the control's call that is making the page the active one. False refuses the activation.
    virtual bool OnSetActive() { return true; }
    /// The user has pressed Apply or OK, and the control has told this page, as it tells the pages that have been
    /// shown. For Apply, called as soon as the control's call that pressed the button has returned, before the sheet
    /// handles anything else, so that a change made after it is not applied with it; for OK, once the sheet's modal
    /// loop has ended and before the sheet goes. What the page does may see the sheet go.
    virtual void OnOK() {}
    /// Called outside the control's calls whenever the sheet catches up with them: soon after CatchUpLater, and again
    /// after every message that the sheet's modal loop dispatches. It may pump, and be called again inside itself.
    virtual void OnCatchUp() {}

    /// Has the sheet call OnCatchUp once the control's current call has returned. Any number of asks may be served by
    /// one call.
    void CatchUpLater() const noexcept;
    /// Whether the control shows this page. Not to be asked inside the control's calls, where it may be changing
    /// pages.
    bool IsOnShow() const noexcept;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CPropertySheet;

    /// Which button the control has told the page of, and the page has not yet been told through OnOK.
    enum class Confirmation {
        None,
        Apply, ///< the sheet stays open
        Ok,
    };

    static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    PROPSHEETPAGEA Describe() noexcept;

    std::optional<std::string> m_title;
    bool m_hasHelp = false;
    Confirmation m_confirmed = Confirmation::None;
};

/// A modal sheet with one row of tabs. It has a Help button if one of its pages has help.
class CPropertySheet : public CWnd {
public:
    /// The parent may be null, or a child window.
    explicit CPropertySheet(HWND parent) noexcept : m_parent(parent) {}

    /// The page must live until DoModal returns.
    void AddPage(CPropertyPage& page) { m_pages.push_back(&page); }

    /// Gives IDOK or IDCANCEL, and -1 for a sheet that has no pages or cannot be opened.
    /// A WM_QUIT cancels the sheet and is posted again.
    int DoModal();

    /// -1 while the sheet is not open.
    int GetActiveIndex() const noexcept;
    void SetActivePage(int index) const noexcept;

protected:
    /// Creates the sheet's window, still hidden, and its first page, which then catches up, or throws. An override may
    /// prepare before it calls this, and lay the sheet out afterwards.
    virtual BOOL OnInitDialog();

    /// Has the pages catch up with what the control has done, unless it is inside one of the control's calls.
    void CatchUp() noexcept;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int RunModalLoop() noexcept;
    /// Tells the pages that the control has told of a confirmation, in order. With `sheetStaysOpen`, only those of
    /// Apply: OK is told once the sheet's result has been read, since the sheet may go as a page applies.
    void TellConfirmedPages(bool sheetStaysOpen) noexcept;

    HWND m_parent;
    std::vector<CPropertyPage*> m_pages;
    bool m_inControl = false; ///< one of the control's calls is running: PropertySheetA or the sheet's own procedure
    bool m_tellingConfirmed = false; ///< a page is being told; the pages after it are told by the same call
};
