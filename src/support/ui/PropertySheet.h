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
class CPropertyPage : public CDialog {
public:
    using CDialog::CDialog;

    /// In place of the template's, even when it is empty. Like SetHasHelp, it counts only before the sheet opens.
    void SetTitle(std::string title) noexcept { m_title = std::move(title); }
    /// The sheet's Help button then sends kHelpCommand to the sheet while this page is the active one.
    void SetHasHelp(bool hasHelp) noexcept { m_hasHelp = hasHelp; }

    void SetModified(bool modified) const noexcept;

protected:
    /// False refuses the activation.
    virtual bool OnSetActive() { return true; }
    /// The user has confirmed the sheet. Only pages that have been shown are told, once the sheet's modal loop has
    /// ended and before the sheet goes, so that what they do may see the sheet go.
    virtual void OnOK() {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CPropertySheet;

    static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    PROPSHEETPAGEA Describe() noexcept;

    std::optional<std::string> m_title;
    bool m_hasHelp = false;
    bool m_confirmed = false; ///< the control has told the page that the user confirmed the sheet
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
    /// Creates the sheet's window, still hidden, and its first page, or throws. An override may prepare before it
    /// calls this, and lay the sheet out afterwards.
    virtual BOOL OnInitDialog();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int RunModalLoop() const noexcept;

    HWND m_parent;
    std::vector<CPropertyPage*> m_pages;
};
