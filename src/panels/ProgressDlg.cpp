#include "panels/ProgressDlg.h"

#include "resources/ResourceIds.h"

CProgressDlg::CProgressDlg(std::string text, HWND owner) noexcept
    : CDialog(IDD_PROGRESS), m_text(std::move(text)), m_owner(owner)
{}

CProgressDlg::~CProgressDlg()
{
    Show(false);
}

void CProgressDlg::Show(bool show) noexcept
{
    if (show == m_disabledOwner.has_value())
        return;

    if (show) {
        m_disabledOwner.emplace(m_owner);
        if (Create(m_owner))
            ShowWindow(GetSafeHwnd(), SW_SHOWNORMAL);
    } else {
        SetActiveWindow(m_owner);
        DestroyWindow();
        m_disabledOwner.reset();
    }
}

void CProgressDlg::SetPos(int position) const noexcept
{
    if (!m_disabledOwner)
        return;
    m_bar.SetPos(position);
    dispatchPendingMessages();
}

BOOL CProgressDlg::OnInitDialog()
{
    m_label.Bind(*this, IDC_PROGRESS_TEXT);
    m_label.SetText(m_text);
    m_bar.Bind(*this, IDC_PROGRESS_BAR);
    m_bar.SetRange(0, kFull);
    m_bar.SetPos(0);
    return CDialog::OnInitDialog();
}
