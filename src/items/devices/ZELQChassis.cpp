/*
 * Lets the user configure a simulated chassis in a modal panel, from the popup menu or the
 * toolbar. One command GUID ties both entries to the handler. The handler opens an in-memory
 * configuration session, points the panel at the chassis's copy in that session, and tells the
 * explorer about changes once the panel has closed.
 */
#include "items/devices/ZELQChassis.h"

#include "panels/shared/ModalGX2.h"
#include "resources/ResourceIds.h"
#include "sdk/explorer/Resources.h"
#include "surroundings/errors/ErrorBoxes.h"
#include "surroundings/host/HostServices.h"

namespace {

constexpr MenuEntry kConfigureSimulated{.command = "{DA547B64-D652-414D-BBB2-2FD7CC8FACAC}"_guid,
                                        .text = IDS_CONFIGURE_SIMULATED_CHASSIS,
                                        .status = kBlankText,
                                        .icon = kExplorerIconConfigure,
                                        .placement = 0x6090};
constexpr MenuEntry kConfigureSimulatedButton = kConfigureSimulated.placedAt(0x1B01);

constexpr char kChassisPanel[] = "ZELQConfig.gxt";

} // namespace

void CZELQChassis::RegisterCommands(CommandTables& commands)
{
    // The button is derived from the menu entry and differs in its placement, so this one
    // registration serves both.
    commands.add(kConfigureSimulated.command, &CZELQChassis::OnConfigureSimulatedChassis);
}

void CZELQChassis::OnPopupMenu(MenuWriter& menu)
{
    CvlTKFuiItemBase::OnPopupMenu(menu);
    if (isSimulated())
        menu.add(kConfigureSimulated);
}

void CZELQChassis::OnToolbar(MenuWriter& toolbar)
{
    CvlTKFuiItemBase::OnToolbar(toolbar);
    if (isSimulated())
        toolbar.add(kConfigureSimulatedButton);
}

void CZELQChassis::OnConfigureSimulatedChassis()
{
    tStatus2 status;
    // Declared ahead of the panel, which uses the session, and so destroyed after it. Both report
    // into the same status, which is checked once below.
    const UniqueConfigUISession session(
        nVLDPAI100::getConfigUISession(targetHost().c_str(), nVLDPAI100::kForInMemoryWork, status));
    const auto services = hostServices();
    CModalGX2 modal(kChassisPanel, nullptr, 0, session.get(), hostLink(), getMainWindow(services), status);
    if (status.isError())
        return tTKFuiProviderUtils::showErrorBox(services, IDS_UNABLE_TO_LAUNCH_DIALOG, IDS_CONFIGURATION, status);

    // The panel runs without the copy as well. It is then handed the zero GUID, which names no chassis, since the
    // driver does not say what it leaves in the GUID of a failed look-up.
    tStatus2 lookupStatus;
    GUID inMemory{};
    // A failure to get the chassis's own object ID also lands in lookupStatus, so it leads to the
    // zero GUID and not to an error box.
    nVLDPAI100::getMatchingGUIDFromInMemoryStorage(session.get(), GetDriverObjectID(lookupStatus), &inMemory,
                                                   lookupStatus);
    modal.controls().write(control::kChassisGuid, lookupStatus.isError() ? GUID{} : inMemory);
    modal.RunModal();
    // Sent however the user left the panel, as the result of RunModal is not looked at.
    notifyItem(hostServices(), moniker(), kNotifyAllChanged);
}
