#include "panels/shared/ModalGX2.h"

#include "framework/provider/Resources.h"
#include "panels/ProgressDlg.h"
#include "panels/shared/NestedPanels.h"
#include "resources/ResourceIds.h"
#include "sdk/explorer/Resources.h"
#include "support/Text.h"
#include "surroundings/driver/Status.h"
#include "surroundings/host/HostServices.h"
#include "surroundings/installation/PanelFiles.h"

namespace {

const LaunchMessages kLaunchMessages{
    .subPanel = RegisterWindowMessageA("CModalGX2::OnLaunchSubGX"),
    .sheet = RegisterWindowMessageA("CModalGX2::OnLaunchSubGXInPropSheet"),
    .messageBox = RegisterWindowMessageA("CModalGX2::OnLaunchModalMessageBox"),
};

constexpr char kDiscoveryPanel[] = "DeviceDiscovery.gxt";
constexpr StatusOrigin kLoadFailureOrigin("ModalGX2", 144);
constexpr DWORD kRunningPollMs = 30;

} // namespace

tModalGX2ObserverDispatcher::tModalGX2ObserverDispatcher(CModalGX2& window) noexcept
    : PanelDispatcher(window, kLaunchMessages), m_window(window)
{}

void tModalGX2ObserverDispatcher::Notify(std::int32_t event, std::int32_t value) noexcept
{
    if (event == nVLGXOBS100::kEventDone)
        m_window.EndDialog(value != 0);
    else if (event == nVLGXOBS100::kEventHelp)
        showProviderHelp(m_window.GetSafeHwnd(), value);
}

CModalGX2::CModalGX2(std::string spec, IovsObject* object, std::uint32_t configHandle, std::uint32_t tarvenHandle,
                     HostServicesLink host, HWND parent, tStatus2& status)
    : CModalGX2(std::move(spec), object, {configHandle, tarvenHandle}, false, std::move(host), parent, status)
{}

CModalGX2::CModalGX2(std::string spec, IovsObject* object, const PanelHandles& handles, bool discovery,
                     HostServicesLink host, HWND parent, tStatus2& status)
    : CovGXWnd(std::move(host)),
      m_spec(std::move(spec)),
      m_object(object),
      m_handles(handles),
      m_discovery(discovery),
      m_parent(parent)
{
    Load(status);
}

CModalGX2 CModalGX2::CModalGX2Discovery(std::uint32_t configHandle, std::uint32_t tarvenHandle, HostServicesLink host,
                                        HWND parent, tStatus2& status)
{
    return {kDiscoveryPanel, nullptr, PanelHandles{configHandle, tarvenHandle}, true, std::move(host), parent, status};
}

CModalGX2::~CModalGX2()
{
    ShutDown();
}

void CModalGX2::Load(tStatus2& status)
{
    const auto load = [&] {
        if (!tTKFuiProviderUtils::programExists(m_spec))
            return false;
        const CovGXDescriptor descriptor = describePanel(m_spec, status);
        return !status.isError() && SUCCEEDED(Init(descriptor, Mode::Modal, 0, {})) && SUCCEEDED(Open());
    };
    if (!guarded(false, load))
        setStatus(status, kStatusPanelFailed, kLoadFailureOrigin);
}

HRESULT CModalGX2::SetControls()
{
    CovGX::SetControls(); // NOLINT(bugprone-parent-virtual-call): a modal panel is not told its windows

    const Panel target = controls();
    if (writePreferredHandle(target, m_handles) && m_discovery)
        target.write(control::kConfigHandle, m_handles.config);
    writeDispatcher(target, m_dispatcher);
    target.write(control::kDispatchData, m_dispatchData ? widen(*m_dispatchData).c_str() : nullptr);
    if (m_object) {
        tStatus2 dropped;
        writeObjectId(target, control::kOvsObject, m_object, dropped);
    }
    return writeLanguage(target);
}

int CModalGX2::RunModal()
{
    const std::string title = m_title.empty() ? narrow(tTKFuiProviderUtils::getProgramTitle(m_spec)) : m_title;
    {
        const CWaitCursor waitCursor;
        if (const HRESULT started = Start(title); FAILED(started)) {
            showMessageBox(hostServices(), LoadProviderString(IDS_UNABLE_TO_LAUNCH_DIALOG), widen(title), MB_OK);
            return started;
        }
    }

    // Once the frame has been destroyed from outside, along with its owner for instance, nobody can end the panel.
    while (GetSafeHwnd() && controls().isRunning().value_or(false)) {
        dispatchPendingMessages();
        Sleep(kRunningPollMs);
    }

    ShowWindow(GetSafeHwnd(), SW_HIDE);
    DestroyWindow();
    return m_result;
}

HRESULT CModalGX2::Start(const std::string& title)
{
    if (!GetBroker())
        return E_FAIL;
    if (const HRESULT written = SetControls(); FAILED(written))
        return written;
    if (const HRESULT started = Run(); FAILED(started))
        return started;

    WaitWithProgress();
    const HRESULT shown = ShowFrame(title);
    if (FAILED(shown)) {
        DestroyWindow();
        Stop();
    }
    return shown;
}

void CModalGX2::WaitWithProgress()
{
    CProgressDlg progress(loadNarrowString(IDS_LOADING), getMainWindow(hostServices()));
    progress.Show(controls().isSet(control::kShowProgressBar));

    int polls = 0;
    PollReadyToShow([this] { return controls(); }, [&] { progress.SetPos(++polls % (CProgressDlg::kFull + 1)); });
    progress.SetPos(CProgressDlg::kFull);
}

HRESULT CModalGX2::ShowFrame(const std::string& title)
{
    RECT rect{};
    GetFrameRect(&rect, m_parent, GetFrameStyle(), kFrameExStyle);
    // Its parent may have gone in a message pumped as the panel was started and awaited. A frame would then open
    // without an owner, over an explorer window that is no longer there, so the run ends as it would later.
    if (m_parent && !IsWindow(m_parent))
        return S_OK;
    if (const HRESULT created = CreateFrame(rect, m_parent, title.c_str()); FAILED(created))
        return created;
    // Destroyed from outside as it opened, along with its owner for instance, or ended by the user in a message that
    // the opening pumped, which hid it: the run ends as it would later, and the frame is not shown again.
    if (!GetSafeHwnd() || m_result != 0)
        return S_OK;
    // The frame has no close box, so without the panel's own buttons its owner would stay disabled for good.
    if (!GetFrontPanel() && controls().isRunning().value_or(false))
        return E_FAIL;

    const HWND frame = GetSafeHwnd();
    const HICON icon = LoadResourceIcon(nullptr, kExplorerIconApplication);
    SendMessageA(frame, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    AddStyle(WS_SYSMENU);
    SetWindowPos(frame, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    return S_OK;
}

void CModalGX2::EndDialog(bool ok) noexcept
{
    m_result = ok ? IDOK : IDCANCEL;

    const GXRef caller = controls().read(control::kParentRef).value_or(0);
    const std::uint32_t boxType = controls().read(control::kBoxType).value_or(0);
    if (caller != 0 && boxType != 0 && m_caller && m_caller->GetSafeHwnd()) {
        // The calling panel polls for the second control, so the answer has to be there first.
        controls().other(caller).write(control::kBoxAnswer, ok);
        controls().other(caller).write(control::kBoxAnswerIsReady, true);
    }
    ShowWindow(GetSafeHwnd(), SW_HIDE);
}

LRESULT CModalGX2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        m_dispatcher.close();
    if (m_dispatcher.announces(message))
        return m_dispatcher.serve([this](const LaunchRequest& request) { return OnLaunch(request); });
    return CovGXWnd::WindowProc(message, wParam, lParam);
}

LRESULT CModalGX2::OnLaunch(const LaunchRequest& request)
{
    if (request.message == kLaunchMessages.sheet) {
        m_dispatchData = request.dispatchData;
        return runSubSheet(request, m_handles, hostLink(), GetSafeHwnd(), nullptr, IDS_DETAILS);
    }
    if (request.message == kLaunchMessages.messageBox) {
        tStatus2 dropped;
        return runMessageBoxPanel(request, m_handles, hostLink(), *this, controls(), dropped);
    }
    return runSubPanel(request, m_handles, hostLink(), GetSafeHwnd());
}
