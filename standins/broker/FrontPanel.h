#pragma once

#include "standins/broker/Panel.h"
#include "support/ui/Wnd.h"

namespace standin {

/// A panel's window: a heading, one line for each field, and a dialog's two buttons. It also plays the scripted user.
class FrontPanel final : public CWnd {
public:
    FrontPanel(Panel& panel, HWND parent);

    /// Shows a control's new value.
    void refresh(const std::wstring& control);
    /// Has the user take the next step as soon as that is possible.
    void wakeUser() noexcept;

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const std::vector<Field>& fields() const noexcept { return m_panel.script().fields; }
    HWND child(int id) const noexcept { return GetDlgItem(GetSafeHwnd(), id); }
    HWND addChild(const wchar_t* windowClass, const wchar_t* text, DWORD style, int id,
                  DWORD exStyle = 0) const noexcept;
    void addInput(std::size_t index);
    void layOut() const noexcept;
    void paint(HDC dc) const;
    void onCommand(int id, int notification);
    ControlValue readInput(std::size_t index) const;
    void playUser();

    Panel& m_panel;
    std::map<std::size_t, std::vector<Choice>> m_choices; ///< by the field's index
    bool m_userIsDue = false; ///< a second wake-up would take two steps before the module has served the first
    bool m_syncing = false;   ///< an input and its control are being brought in step
};

} // namespace standin
