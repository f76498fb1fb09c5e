#include "panels/GXDisplay.h"

#include "framework/item/ItemUI.h"
#include "support/Guids.h"
#include "support/Holders.h"

namespace {

constexpr RECT kInitialRect{0, 0, 512, 384};
constexpr UINT kNoControlId = 0xFFFFFFFF;

} // namespace

CovGXDisplay::CovGXDisplay(CovItemUI* item, const CovGXDescriptor& descriptor)
    : CovGXWnd(item ? item->hostLink() : HostServicesLink()), CovDisplay(item)
{
    guarded([&] { return Init(descriptor, Mode::Child, kDeleteWithWindow | kCloseWithWindow, {}); });
}

HRESULT CovGXDisplay::OvkCreateWindow(HWND parent, HWND* window)
{
    if (!Create("GXDisplay", WS_CHILD | WS_CLIPCHILDREN, kInitialRect, parent, kNoControlId))
        return E_FAIL;
    // From here on the object belongs to its window, which the view destroys after a failure.
    *window = GetSafeHwnd();

    // The explorer may destroy the parent in a message that a step pumps. Then there is no window to hand out, and
    // the view deletes the display, which closes the panel.
    const KeptPastWindow kept(*this);
    const ScopeExit forgetGoneWindow([&] {
        if (!GetSafeHwnd())
            *window = nullptr;
    });

    ShowWaitCursor();
    if (const HRESULT opened = Open(); FAILED(opened))
        return opened;

    const bool whole =
        RunWhileWindowLasts({[this] { EmbedFrontPanel(); },
                             [this] {
                                 ShowWaitCursor();
                                 SetControls();
                             },
                             [this] { Run(); }, [this] { ReadMinSize(); }, [this] { AttachFrontPanel(); }});
    return whole ? S_OK : E_FAIL;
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
