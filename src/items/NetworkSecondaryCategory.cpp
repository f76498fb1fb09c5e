#include "items/NetworkSecondaryCategory.h"

#include "provider/DeviceDiscovery.h"
#include "resources/ResourceIds.h"
#include "sdk/explorer/Resources.h"
#include "surroundings/driver/Sessions.h"
#include "surroundings/host/HostServices.h"
#include "surroundings/host/Targets.h"

namespace {

constexpr MenuEntry kFindDevices{.command = kCmdFindNetworkDevices,
                                 .text = IDS_FIND_NETWORK_DEVICES,
                                 .status = kBlankText,
                                 .icon = kExplorerIconNetworkDevice};

} // namespace

void CNetworkSecondaryCategory::RegisterCommands(CommandTables& commands)
{
    commands.add(kCmdFindNetworkDevices, &CNetworkSecondaryCategory::OnFindNetworkDevices);
}

STDMETHODIMP CNetworkSecondaryCategory::GetFlags(DWORD* flags) noexcept
{
    if (!flags)
        return E_POINTER;
    *flags = hasDriver() ? *flags | kItemShown : *flags & ~kItemShown;
    return kItemFlagsOverridden;
}

void CNetworkSecondaryCategory::OnBind()
{
    getTargetSystemItem(host().get(), nProviderUtils::getTargetHostName(moniker()), m_systemItem);
}

void CNetworkSecondaryCategory::OnPopupMenu(MenuWriter& menu)
{
    if (offersDiscovery())
        menu.add(kFindDevices);
}

void CNetworkSecondaryCategory::OnToolbar(MenuWriter& toolbar)
{
    MenuEntry button = kFindDevices;
    button.parent = kExplorerNetworkToolbar;
    if (offersDiscovery())
        toolbar.add(button);
}

bool CNetworkSecondaryCategory::hasDriver() const noexcept
{
    return hasSoftwareComponent(m_systemItem.get(), kTelvoComponent);
}

bool CNetworkSecondaryCategory::offersDiscovery() const noexcept
{
    return nProviderUtils::isLocalOrLinuxTarget(host().get(), moniker()) && hasDriver();
}

void CNetworkSecondaryCategory::OnFindNetworkDevices()
{
    const std::wstring target = nProviderUtils::getTargetHostName(moniker());
    tStatus2 status;
    UniqueConfigHandle config(pvInitializeSessionWithURL(narrow(target).c_str(), status.codeWord()));
    const UniqueConfigUISession uiSession(
        nVLDPAI100::getConfigUISession(target.c_str(), nVLDPAI100::kForInMemoryWork, status));
    if (status.isError()) {
        config.reset();
        return showMessageBox(hostServices(), IDS_FIND_NETWORK_DEVICES_NO_STORAGE, IDS_FIND_NETWORK_DEVICES_FAILED,
                              MB_OK);
    }

    nProviderUtils::runDeviceDiscovery(hostLink(), config.get(), uiSession.get(),
                                       nProviderUtils::isLocalTarget(moniker()), status);
    config.reset(); // before the configuration-UI session
}
