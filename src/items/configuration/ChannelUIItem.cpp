#include "items/configuration/ChannelUIItem.h"

#include "panels/shared/ModalGX2.h"
#include "resources/ResourceIds.h"
#include "surroundings/errors/ErrorBoxes.h"
#include "surroundings/host/HostServices.h"

namespace {

constexpr tStorageClass kChannelUsers[] = {kStorageChannel, kStorageTask};

constexpr NamedObjectKind kChannel{
    .storageClass = kStorageChannel,
    .hasDriverTwin = true,
    .nameAttribute = kAttrTaskOrChannelName,
    .deletableProperty = kChannelDeletable,
    .renamableProperty = kChannelRenamable,
    .icon = IDI_CHANNEL,
    .invalidIcon = IDI_CHANNEL_INVALID,
    .deleteCommand = "{7E63E1F6-EA11-48A0-A2C3-50821F169F16}"_guid,
    .dependantClasses = kChannelUsers,
    .askToFixDependants = {IDS_ASK_FIX_CHANNEL_DEPENDENCIES, IDS_FIX_DEPENDENCIES},
    .nameRejected = {IDS_CHANNEL_NAME_REJECTED, IDS_INVALID_CHANNEL_NAME},
    .askToDelete = {IDS_ASK_DELETE_CHANNEL, IDS_CONFIRM_CHANNEL_DELETION},
};

constexpr MenuEntry kDuplicate{.command = "{14714E0B-67D9-4238-8E2D-F4894F7CC2C7}"_guid,
                               .text = IDS_DUPLICATE,
                               .status = IDS_DUPLICATE,
                               .icon = IDI_DUPLICATE};

constexpr char kDuplicatePanel[] = "CopyGlobalChannel.gxt";

} // namespace

CTelvoChannelUIItem::CTelvoChannelUIItem() noexcept : CovCommandMap(kChannel) {}

void CTelvoChannelUIItem::RegisterCommands(CommandTables& commands)
{
    commands.add(kDuplicate.command, &CTelvoChannelUIItem::OnDuplicate);
    commands.add(kChannel.deleteCommand, &CTelvoChannelUIItem::OnDeleteCommand,
                 &CTelvoChannelUIItem::OnUpdateDeleteCommand);
}

void CTelvoChannelUIItem::OpenSessions(tStatus2& status)
{
    CTelvoNamedObject::OpenSessions(status);
    m_ownConfigHandle.reset(pvInitialize(storage(), status.codeWord()));
}

void CTelvoChannelUIItem::OnPopupMenu(MenuWriter& menu)
{
    menu.add(kDuplicate);
    CTelvoNamedObject::OnPopupMenu(menu);
}

/// The panel makes the copy, and the tree hears of it from the storage observer.
void CTelvoChannelUIItem::OnDuplicate()
{
    tStatus2 status;
    const auto services = hostServices();
    CModalGX2 modal(kDuplicatePanel, nullptr, m_ownConfigHandle.get(), 0, hostLink(), getMainWindow(services), status);
    if (status.isError())
        return tTKFuiProviderUtils::showErrorBox(services, IDS_UNABLE_TO_LAUNCH_DIALOG, IDS_TELVO, status);

    const Panel panel = modal.controls();
    writeRemoteTarget(panel, m_ownConfigHandle.get(), status);
    const tOvsObjectRef channel(tOvsStorageRef(storage()).getObject(itemGuid(), status));
    writeObjectId(panel, control::kOvsObject, channel, status);
    std::wstring name;
    channel.getStringAttribute(kChannel.nameAttribute, name, status);
    panel.write(control::kChannelName, name);
    modal.RunModal();
}
