#pragma once

#include "support/ui/Wnd.h"

#include <optional>

/// Makes the window that it subclasses paint through an off-screen bitmap. The window must answer WM_PRINTCLIENT.
class CvlFlickerFreeWnd : public CWnd {
public:
    ~CvlFlickerFreeWnd() override;

    /// The COLOR_ index to fill the background with. Each paint looks it up, and so follows the user's theme.
    void SetBackgroundSysColor(int index) noexcept { m_backgroundIndex = index; }
    /// A background that stays the same under every theme.
    void SetBackgroundColor(COLORREF colour) noexcept;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    /// Says whether the message has been dealt with, in which case its result is 0.
    bool ProcessWindowMessage(UINT message);
    void OnPaint();

    COLORREF m_background = 0;
    std::optional<int> m_backgroundIndex = COLOR_BTNFACE; ///< empty while the colour is fixed
};
