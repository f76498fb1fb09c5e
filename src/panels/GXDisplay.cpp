#include "panels/GXDisplay.h"

#include "support/Guids.h"

namespace {

constexpr RECT kInitialRect{0, 0, 512, 384};
constexpr UINT kNoControlId = 0xFFFFFFFF;

} // namespace

CovGXDisplay::CovGXDisplay(CovItemUI* item, const CovGXDescriptor& descriptor) : CovDisplay(item)
{
    guarded([&] { return Init(descriptor, Mode::Child, kDeleteWithWindow | kCloseWithWindow, {}); });
}

HRESULT CovGXDisplay::OvkCreateWindow(HWND parent, HWND* window)
{
    if (!Create("GXDisplay", WS_CHILD | WS_CLIPCHILDREN, kInitialRect, parent, kNoControlId))
        return E_FAIL;
    // From here on the object belongs to its window, which the view destroys after a failure.
    *window = GetSafeHwnd();

    ShowWaitCursor();
    if (const HRESULT opened = Open(); FAILED(opened))
        return opened;

    EmbedFrontPanel();
    ShowWaitCursor();
    SetControls();
    Run();
    ReadMinSize();
    AttachFrontPanel();
    return S_OK;
}

HRESULT CovGXDisplay::SetControls()
{
    if (const HRESULT result = CovGXWnd::SetControls(); FAILED(result))
        return result;

    panel().write(control::kObjectId, GUIDToString(owningItem()->itemGuid()));
    return S_OK;
}

LRESULT CovGXDisplay::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SHOWWINDOW && wParam && std::exchange(m_firstShow, false)) {
        ShowWaitCursor();
        WaitUntilReadyToShow();
    }
    return CovGXWnd::WindowProc(message, wParam, lParam);
}

void CovGXDisplay::ShowWaitCursor() noexcept
{
    SetPanelCursor(LoadCursorA(nullptr, IDC_WAIT));
}
