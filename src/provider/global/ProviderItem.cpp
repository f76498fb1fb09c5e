#include "provider/global/ProviderItem.h"

#include "framework/provider/Resources.h"
#include "panels/shared/ModalGX2.h"
#include "provider/Provider.h"
#include "provider/global/RemoteLock.h"
#include "resources/ResourceIds.h"
#include "support/ui/WinApp.h"
#include "surroundings/errors/ErrorBoxes.h"
#include "surroundings/errors/StatusTexts.h"
#include "surroundings/host/HostServices.h"
#include "surroundings/host/ResourceTexts.h"
#include "surroundings/installation/Help.h"

namespace {

constexpr GUID kCmdProviderHelp = "{C044A883-9016-4912-8E12-A4D884474194}"_guid;
constexpr GUID kCmdAssistantHelp = "{549BA08E-41DE-4633-8ABF-DA1C2EA11120}"_guid;
constexpr GUID kCmdReassignDeviceNames = "{70CEE4CD-AA15-43C4-93EB-42ED6FD1DB9E}"_guid;
constexpr GUID kCmdUSBDriverChoice = "{1EDCBCA2-9A19-4EA0-808F-CC46394481AC}"_guid;

constexpr DWORD kSubmenuPlacement = 500900000;

constexpr MenuEntry kHelpMenu{.text = IDS_HELP_MENU, .placement = kSubmenuPlacement, .parent = kExplorerHelpMenu};
constexpr MenuEntry kHelpEntries[] = {
    {.command = kCmdProviderHelp, .text = IDS_EXPLORER_HELP, .status = kBlankText, .placement = 1010000},
    {.command = kCmdTelvoHelp, .text = IDS_TELVO_HELP, .status = kBlankText, .placement = 1009900},
    {.command = kCmdAssistantHelp, .text = IDS_ASSISTANT_HELP, .status = kBlankText, .placement = 1009800},
};

constexpr MenuEntry kConfigurationMenu{
    .text = IDS_CONFIGURATION_MENU, .placement = kSubmenuPlacement, .parent = kExplorerToolsMenu};
constexpr MenuEntry kConfigurationEntries[] = {
    {.command = kCmdReassignDeviceNames, .text = IDS_REASSIGN_NAMES, .status = kBlankText, .placement = 1007900},
    {.command = kCmdUSBDriverChoice, .text = IDS_USB_DRIVER_SELECTOR, .status = kBlankText},
};

constexpr char kReassignPanel[] = "ReassignDeviceNamesDlg.gxt";
/// No session is open while the user chooses the system, so the panel is given a handle that stands for none.
constexpr std::uint32_t kPlaceholderConfigHandle = 1234;
/// The value of control::kConfigLocation for a remote system.
constexpr std::uint32_t kLocationRemote = 1;
/// The value of control::kConfigLocation that names no system.
constexpr std::uint32_t kLocationUnknown = 0xFFFFFFFF;

void addSubmenu(MenuWriter& menu, const MenuEntry& title, std::span<const MenuEntry> entries)
{
    MenuWriter submenu = menu.addSubmenu(title);
    for (const MenuEntry& entry : entries)
        submenu.add(entry);
}

/// Null for a system that cannot be changed, once the user has been told why.
SharedSessionCell getRemoteSession(const std::wstring& address, const CvlComPtr<CvlTKFuiProvider>& provider)
{
    // To the driver an empty address is the local system, whose devices the user does not mean.
    tStatus2 status;
    SharedSessionCell cell = address.empty() ? nullptr : sessionForMachine(provider.get(), address, status);
    const bool reachable = useSession(cell, status) != nullptr;
    if (reachable && !IsRemoteSystemLocked(address))
        return cell;

    showMessageBox(provider->GetHostServices(),
                   LoadProviderString(reachable ? IDS_REMOTE_SYSTEM_LOCKED : IDS_REMOTE_SYSTEM_UNREACHABLE), {},
                   MB_ICONERROR);
    return nullptr;
}

/// The session of the system that the user chose in the panel, or null. The local one is that of the item's provider,
/// which need not be the current one.
SharedSessionCell GetSessionForItem(const Panel& panel, const CvlComPtr<CvlTKFuiProvider>& provider)
{
    const std::uint32_t location = panel.read(control::kConfigLocation).value_or(kLocationUnknown);
    if (location == kLocationRemote)
        return getRemoteSession(panel.read(control::kIpAddress).value_or(L""), provider);
    return provider && location != kLocationUnknown ? provider->GetLocalSession() : nullptr;
}

} // namespace

void CvlTKFuiProviderItem::RegisterCommands(CommandTables& commands)
{
    commands.add(kCmdProviderHelp, &CvlTKFuiProviderItem::OnProviderHelp);
    commands.add(kCmdTelvoHelp, &CvlTKFuiProviderItem::OnTelvoHelp);
    commands.add(kCmdReassignDeviceNames, &CvlTKFuiProviderItem::OnReassignDeviceNames);
    commands.add(kCmdAssistantHelp, &CvlTKFuiProviderItem::OnAssistantHelp);
    commands.add(kCmdUSBDriverChoice, &CvlTKFuiProviderItem::OnUSBDriverChoice);
}

void CvlTKFuiProviderItem::OnMenu(MenuWriter& menu)
{
    addSubmenu(menu, kHelpMenu, kHelpEntries);
    addSubmenu(menu, kConfigurationMenu, kConfigurationEntries);
}

void CvlTKFuiProviderItem::OnProviderHelp()
{
    tStatus2 dropped;
    nProviderUtils::openHelpFile(hostServices(), widen(tTKFuiProviderUtils::getProviderHelpFile(dropped)));
}

void CvlTKFuiProviderItem::OnTelvoHelp()
{
    nProviderUtils::openHelpFile(hostServices(), nProviderUtils::getLegacyDriverHelpFile());
}

void CvlTKFuiProviderItem::OnAssistantHelp()
{
    tStatus2 dropped;
    nProviderUtils::openHelpFile(hostServices(), widen(tTKFuiProviderUtils::getAssistantHelpFile(dropped)));
}

void CvlTKFuiProviderItem::OnUSBDriverChoice()
{
    showMessageBox(hostServices(), IDS_USB_DRIVER_SELECTOR_INFO, IDS_USB_DRIVER_SELECTOR, MB_OK);
}

void CvlTKFuiProviderItem::OnReassignDeviceNames()
{
    tStatus2 status;
    const auto services = hostServices();
    CModalGX2 modal(kReassignPanel, nullptr, kPlaceholderConfigHandle, 0, hostLink(), getMainWindow(services), status);
    if (status.isError())
        return tTKFuiProviderUtils::showErrorBox(services, IDS_UNABLE_TO_LAUNCH_DIALOG, IDS_NO_SOURCE, status);

    writeLanguage(modal.controls());
    if (modal.RunModal() != IDOK)
        return;

    {
        const CWaitCursor waitCursor;
        const SharedSessionCell cell =
            GetSessionForItem(modal.controls(), dynamic_cast<CvlTKFuiProvider*>(provider().get()));
        if (const SessionUse session = useSession(cell, status))
            nVLDPAI100::nStorageSessionHelpers::reassignDeviceNames(session.get(), status);
    }
    if (status.isError()) {
        const std::wstring caption = LoadProviderString(IDS_REASSIGN_NAMES_CAPTION);
        const std::wstring reason = tTKFuiProviderUtils::getErrorMessage(caption, status);
        showMessageBox(hostServices(), formatResourceText(IDS_REASSIGN_NAMES_FAILED, reason), caption, MB_ICONERROR);
    }
}
