/*
 * Fills in the kind record of a scale for the shared named-object item, which does the renaming
 * and deleting. Two defaults matter: without hasDriverTwin the tree's id serves as the driver's,
 * and without invalidIcon validity is not checked.
 */
#include "items/configuration/ScaleUIItem.h"

#include "resources/ResourceIds.h"

namespace {

// Makes a rename look for dependent channels and, if there are some, ask whether to fix them.
constexpr tStorageClass kScaleUsers[] = {kStorageChannel};

constexpr NamedObjectKind kScale{
    .storageClass = kStorageScale,
    .nameAttribute = kAttrScaleName,
    .deletableProperty = kScaleDeletable,
    .renamableProperty = kScaleRenamable,
    .icon = IDI_SCALE,
    .deleteCommand = "{1670DB6F-FF64-4B2F-9B18-0CD6531BD41F}"_guid,
    .dependantClasses = kScaleUsers,
    .askToFixDependants = {IDS_ASK_FIX_SCALE_DEPENDENCIES, IDS_FIX_DEPENDENCIES},
    .nameRejected = {IDS_SCALE_NAME_REJECTED, IDS_INVALID_SCALE_NAME},
    .askToDelete = {IDS_ASK_DELETE_SCALE, IDS_CONFIRM_SCALE_DELETION},
};

} // namespace

// kScale has static storage, so it outlives the item, as the base requires of the record it refers
// to.
CTelvoScaleUIItem::CTelvoScaleUIItem() noexcept : CovCommandMap(kScale) {}

void CTelvoScaleUIItem::RegisterCommands(CommandTables& commands)
{
    // Enabled on purpose even for a scale that may not be deleted: the driver then refuses.
    commands.add(kScale.deleteCommand, &CTelvoScaleUIItem::OnDeleteCommand);
}
