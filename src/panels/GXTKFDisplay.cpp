/*
 * Shows an item's panel in a view and answers what the panel asks for while it runs. SetControls
 * gives the panel its object, device, handles and error text, along with the dispatcher through
 * which it calls back. Help is answered directly in Notify, whereas a message box request arrives
 * as a window message that WindowProc serves. Closing the dispatcher on WM_DESTROY ends that path
 * before the base class handles the message.
 */
#include "panels/GXTKFDisplay.h"

#include "framework/item/ItemUI.h"
#include "panels/shared/NestedPanels.h"
#include "resources/ResourceIds.h"
#include "support/ui/Geometry.h"
#include "surroundings/driver/Status.h"
#include "surroundings/errors/ErrorBoxes.h"

namespace {

// Registering the same text yields the same number in every process of the session, so a sender
// needs only the name.
const UINT kMessageLaunchMessageBox = RegisterWindowMessageA("CovGXTKFDisplay::OnLaunchModalMessageBox");
/// For a sender that wants the shown device name refreshed. Its lParam is the status to report into, or null.
const UINT kMessageRename = RegisterWindowMessageA("CovGXTKFDisplay::OnRename");

constexpr StatusOrigin kNoBrokerOrigin("ovGXTKFDisplay", 82);

} // namespace

tGXTKFDisplayObserverDispatcher::tGXTKFDisplayObserverDispatcher(const CWnd& display) noexcept
    : PanelDispatcher(display, {.messageBox = kMessageLaunchMessageBox})
{}

void tGXTKFDisplayObserverDispatcher::Notify(std::int32_t event, std::int32_t value) noexcept
{
    if (event == nVLGXOBS100::kEventHelp)
        showProviderHelp(nullptr, value);
}

CovGXTKFDisplay::CovGXTKFDisplay(CovItemUI* item, const PanelHandles& handles, std::wstring errorText,
                                 const CovGXDescriptor& descriptor)
    : CovGXDisplay(item, descriptor), m_handles(handles), m_errorText(std::move(errorText))
{}

CovGXTKFDisplay::~CovGXTKFDisplay()
{
    // Called here because the dispatcher and this class's overrides are already gone when the base
    // destructor starts.
    ShutDown();
}

void CovGXTKFDisplay::SizeToPanel(tStatus2& status) noexcept
{
    if (!GetBroker())
        setStatus(status, kStatusMissingObject, kNoBrokerOrigin);

    RECT bounds{};
    controls().getBounds(bounds);
    SetMinimumSize(sizeOf(bounds).cx, sizeOf(bounds).cy);
}

HRESULT CovGXTKFDisplay::SetControls()
{
    // Must come first: the base writes the item's GUID to kObjectId, and the storage object's
    // identifier is then written to the same control.
    CovGXDisplay::SetControls();

    tStatus2 dropped;
    writeObjectId(controls(), control::kObjectId, GetStorageObject(), dropped);
    WriteDeviceIdentifier(dropped);
    writePreferredHandle(controls(), m_handles);
    writeDispatcher(controls(), m_dispatcher);
    writeLanguage(controls());
    // Only this last write decides the result; failures of the earlier steps are not reported.
    return controls().write(control::kErrorString, m_errorText);
}

void CovGXTKFDisplay::WriteDeviceIdentifier(tStatus2& status) const
{
    writeDeviceIdentifier(controls(), GetStorageObject(), status);
}

tOvsObjectRef CovGXTKFDisplay::GetStorageObject() const noexcept
{
    return tOvsObjectRef(owningItem()->storageObject());
}

LRESULT CovGXTKFDisplay::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE) {
        // The pane decides the size, so the panel's minimum does not apply.
        if (const HWND frontPanel = GetFrontPanel())
            ResizeFrontPanel(controls(), frontPanel, clientSizeOf(GetSafeHwnd()));
        // Goes straight to the default handling, past the base class, which would otherwise see
        // the size change too.
        return Default(message, wParam, lParam);
    }
    if (message == WM_DESTROY)
        m_dispatcher.close();
    if (m_dispatcher.announces(message))
        return m_dispatcher.serve([this](const LaunchRequest& request) { return OnLaunchModalMessageBox(request); });
    if (message == kMessageRename) {
        tStatus2 dropped;
        // The pointer is used during this call, so the sender must be in this process and keep its
        // status alive until the message returns.
        WriteDeviceIdentifier(lParam ? *reinterpret_cast<tStatus2*>(lParam) : dropped);
        return 0;
    }
    return CovGXDisplay::WindowProc(message, wParam, lParam);
}

LRESULT CovGXTKFDisplay::OnLaunchModalMessageBox(const LaunchRequest& request)
{
    tStatus2 status;
    const LRESULT result = runMessageBoxPanel(request, m_handles, hostLink(), *this, controls(), status);
    if (!status.isError())
        return result;

    // The user sees the reason here, and the panel gets the same answer as for a cancelled box.
    tTKFuiProviderUtils::showErrorBox(hostServices(), IDS_UNABLE_TO_LAUNCH_DIALOG, IDS_TELVO, status);
    return IDCANCEL;
}
