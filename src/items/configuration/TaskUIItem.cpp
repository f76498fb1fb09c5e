/*
 * Fills in the kind record of a task for the shared named-object item. hasDriverTwin makes that
 * code translate the tree's id for the driver, invalidIcon turns on the validity check, and the
 * absent dependantClasses make a rename fix dependants without asking.
 */
#include "items/configuration/TaskUIItem.h"

#include "resources/ResourceIds.h"

namespace {

constexpr NamedObjectKind kTask{
    .storageClass = kStorageTask,
    .hasDriverTwin = true,
    .nameAttribute = kAttrTaskOrChannelName,
    .deletableProperty = kTaskDeletable,
    .renamableProperty = kTaskRenamable,
    .icon = IDI_TASK,
    .invalidIcon = IDI_TASK_INVALID,
    .deleteCommand = "{B98084EA-C303-4A6C-B0DD-B33381636409}"_guid,
    .nameRejected = {IDS_TASK_NAME_REJECTED, IDS_INVALID_TASK_NAME},
    .askToDelete = {IDS_ASK_DELETE_TASK, IDS_CONFIRM_TASK_DELETION},
};

} // namespace

CTelvoTaskUIItem::CTelvoTaskUIItem() noexcept : CovCommandMap(kTask) {}

void CTelvoTaskUIItem::RegisterCommands(CommandTables& commands)
{
    // Unlike a scale, a task also registers a handler that updates the command's state.
    commands.add(kTask.deleteCommand, &CTelvoTaskUIItem::OnDeleteCommand, &CTelvoTaskUIItem::OnUpdateDeleteCommand);
}
