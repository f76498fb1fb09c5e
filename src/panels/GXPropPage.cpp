#include "panels/GXPropPage.h"

#include "panels/GX.h"
#include "panels/shared/NestedPanels.h"
#include "resources/ResourceIds.h"
#include "support/Text.h"
#include "support/ui/Gdi.h"
#include "support/ui/Geometry.h"
#include "support/vl/tolk/Paths.h"
#include "surroundings/Cut.h"
#include "surroundings/installation/Directories.h"
#include "surroundings/installation/Help.h"
#include "surroundings/installation/Language.h"
#include "surroundings/installation/PanelFiles.h"

using namespace tTKFuiProviderUtils;

namespace {

const LaunchMessages kLaunchMessages{
    .subPanel = RegisterWindowMessageA("CGXPropPage::OnLaunchSubGX"),
    .sheet = RegisterWindowMessageA("CGXPropPage::OnLaunchSubGXInPropSheet"),
    .messageBox = RegisterWindowMessageA("CGXPropPage::OnLaunchModalMessageBox"),
    .paramInWParam = true,
};

constexpr DWORD kStartDelayMs = 150;
constexpr DWORD kPollMs = 50;
constexpr DWORD kHelpFileBufferSize = 256;

/// No page of the process has been painted yet.
bool g_firstPaint = true;

/// The help file that the panel's library names for the language, or for English, or else the provider's.
std::string findHelpFile(const std::string& spec)
{
    const std::string ini = getLibraryIniPath(getProgramPath(spec));
    const auto listedFor = [&](const std::string& language) {
        return widen(readIniValue(ini, "Compiled Help Files", language.c_str(), "", kHelpFileBufferSize));
    };

    std::wstring file = listedFor(narrow(getLanguageName()));
    if (file.empty())
        file = listedFor("english");
    if (file.empty()) {
        tStatus2 dropped;
        return getProviderHelpFile(dropped);
    }

    if (!vl::tolk::IsAbsolutePath(file.c_str()))
        file = widen(getHWConfigParentDirectory()) + L'\\' + file;
    return narrow(vl::tolk::NormalizePath(file.c_str()).view());
}

} // namespace

tGXPropPageObserverDispatcher::tGXPropPageObserverDispatcher(CGXPropPage& page) noexcept
    : PanelDispatcher(page, kLaunchMessages), m_page(page)
{}

void tGXPropPageObserverDispatcher::Notify(std::int32_t event, std::int32_t) noexcept
{
    if (event == nVLGXOBS100::kEventDone)
        m_page.SetModified(true);
}

CGXPropPage::CGXPropPage(const std::string& spec, IovsObject* object, const PanelHandles& handles,
                         const char* dispatchData, HostServicesLink host)
    : CPropertyPage(IDD_PANEL_PAGE), m_object(object), m_handles(handles), m_host(std::move(host))
{
    // Without its version ini the panel is still tried, with version 0.
    tStatus2 dropped;
    const CovGXDescriptor descriptor = describePanel(spec, dropped);
    m_panel = OpenPanel(getExplorerBroker(descriptor.version), descriptor.path);

    SetTitle(narrow(FindCaption(spec)));
    if (m_panel)
        SetControls(dispatchData);
    m_helpContext = controls().read(control::kHelpContext).value_or(0);
    SetHasHelp(m_helpContext != 0);
    m_helpFile = findHelpFile(spec);
}

std::wstring CGXPropPage::FindCaption(const std::string& spec) const
{
    std::wstring caption = getProgramTitle(spec);
    if (!caption.empty())
        return caption;

    if (const auto baseName = controls().read(control::kTitleIniBaseName)) {
        const std::string ini = getHWConfigParentDirectory() + '\\' + narrow(*baseName + getLanguageCode()) + ".ini";
        const std::size_t separator = findLast(spec, "::");
        caption = readProgramTitle(ini, separator == std::string::npos ? spec : spec.substr(separator + 2));
    }
    return caption.empty() ? controls().read(control::kCaption).value_or(L"") : caption;
}

void CGXPropPage::SetControls(const char* dispatchData)
{
    const Panel panel = controls();
    if (m_object) {
        tStatus2 idStatus;
        writeObjectId(panel, control::kOvsObject, m_object, idStatus);
        tStatus2 deviceStatus;
        writeDeviceIdentifier(panel, m_object, deviceStatus);
    }
    writePreferredHandle(panel, m_handles);
    writeDispatcher(panel, m_dispatcher);
    if (dispatchData)
        panel.write(control::kDispatchData, widen(dispatchData));
    writeLanguage(panel);
    tStatus2 targetStatus;
    writeRemoteTarget(panel, m_handles.config, targetStatus);
}

// The control makes the page and shows it inside its own calls, and a call of the panel may pump a message in which
// the explorer destroys the sheet's owner, and with it the control. So the page notes what it was told, and starts and
// activates its panel as it catches up, once the control has returned.
BOOL CGXPropPage::OnInitDialog()
{
    const BOOL result = CPropertyPage::OnInitDialog();
    m_start = PanelStart::Due;
    CatchUpLater();
    return result;
}

bool CGXPropPage::OnSetActive()
{
    const bool result = CPropertyPage::OnSetActive();
    m_activationDue = true;
    CatchUpLater();
    return result;
}

void CGXPropPage::OnCatchUp()
{
    if (m_start == PanelStart::Due)
        StartPanel();
    if (!m_activationDue)
        return;
    // A showing that has ended activates nothing, so that the panel activated last is that of the page on show. One
    // whose start is still running is activated by that start's own catching up, as soon as it is done.
    if (!IsOnShow())
        m_activationDue = false;
    else if (m_start == PanelStart::Done && std::exchange(m_activationDue, false))
        ActivatePanel();
}

void CGXPropPage::StartPanel() noexcept
{
    m_start = PanelStart::Running;
    const ScopeExit done([this] { m_start = PanelStart::Done; });

    // Each call may pump a message in which the explorer destroys the sheet's owner, and this page with the sheet.
    // The page's end has then stopped the panel, and what was started after that is stopped the same way.
    const auto goneMeanwhile = [this] {
        if (GetSafeHwnd())
            return false;
        StopPanel();
        return true;
    };
    const Panel panel = controls();
    if (FAILED(panel.call(&IvlPVBroker::InsertFrontPanel, OvkWord{}, GetSafeHwnd(), &m_frontPanel)) || goneMeanwhile())
        return;
    FitFrontPanel();
    if (FAILED(panel.call(&IvlPVBroker::SetFrontPanelOpen, TRUE)) || goneMeanwhile() ||
        FAILED(panel.call(&IvlPVBroker::RunGX, FALSE)) || goneMeanwhile())
        return;

    Sleep(kStartDelayMs);
    while (!panel.read(control::kIsInitialized).value_or(true) && !goneMeanwhile())
        Sleep(kPollMs);
}

void CGXPropPage::StopPanel() noexcept
{
    if (!m_panel)
        return;

    const Panel panel = controls();
    panel.write(control::kStopPage, true);
    for (bool running = true; running; Sleep(kPollMs))
        running = panel.isRunning().value_or(false);

    panel.call(&IvlPVBroker::SetFrontPanelOpen, FALSE);
    if (const HWND frontPanel = std::exchange(m_frontPanel, nullptr))
        panel.callBroker(&IvlPVBroker::RemoveFrontPanel, frontPanel);
}

void CGXPropPage::ActivatePanel() noexcept
{
    controls().activate(GetSafeHwnd());
    if (m_frontPanel)
        SetWindowPos(m_frontPanel, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
}

void CGXPropPage::OnOK()
{
    // The control made the page before it told it of the button, also when both came within one message.
    if (m_start == PanelStart::Due)
        StartPanel();
    if (!GetSafeHwnd())
        return;
    if (controls().isSet(control::kIsModified)) {
        controls().write(control::kApplyChanges, true);
        controls().write(control::kIsModified, false);
        SetModified(false);
    }
    CPropertyPage::OnOK();
}

void CGXPropPage::FitFrontPanel() const noexcept
{
    const SIZE client = clientSizeOf(GetSafeHwnd());
    if (m_frontPanel)
        MoveWindow(m_frontPanel, 0, 0, std::max(client.cx, 0L), std::max(client.cy, 0L), TRUE);
}

void CGXPropPage::OnPaint() const noexcept
{
    if (std::exchange(g_firstPaint, false))
        controls().activate(GetSafeHwnd());
    const CvlPaintDC paintNothing(GetSafeHwnd());
}

LRESULT CGXPropPage::OnLaunch(const LaunchRequest& request)
{
    if (request.message == kLaunchMessages.sheet)
        return runSubSheet(request, m_handles, m_host, GetSafeHwnd(), m_object.get(), IDS_ACCESSORY_CONFIGURATION);
    if (request.message == kLaunchMessages.messageBox) {
        tStatus2 dropped;
        return runMessageBoxPanel(request, m_handles, m_host, *this, controls(), dropped);
    }
    return runSubPanel(request, m_handles, m_host, GetSafeHwnd());
}

LRESULT CGXPropPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_dispatcher.announces(message))
        return m_dispatcher.serve([this](const LaunchRequest& request) { return OnLaunch(request); });

    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_SIZE:
        FitFrontPanel();
        break;
    case WM_DESTROY:
        m_dispatcher.close();
        StopPanel();
        break;
    default:
        break;
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}
