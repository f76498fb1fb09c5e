#pragma once

#include "framework/view/Display.h"
#include "panels/GXWnd.h"

/// Shows a panel in the explorer's right-hand pane. It closes the panel and deletes itself with its window.
class CovGXDisplay : public CovGXWnd, public CovDisplay {
public:
    /// A display that could not be initialised has no broker. It serves the window of the item's provider.
    CovGXDisplay(CovItemUI* item, const CovGXDescriptor& descriptor);

    HRESULT OvkCreateWindow(HWND parent, HWND* window) override;
    HRESULT SetControls() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowWaitCursor() noexcept;

    bool m_firstShow = true;
};
