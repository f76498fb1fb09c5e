/*
 * Describes the folder of tasks as compile-time data and instantiates the shared category template
 * with it.
 */
#pragma once

#include "items/configuration/Category.h"
#include "resources/ResourceIds.h"

inline constexpr CategoryKind kTaskCategory{
    .name = IDS_TASKS,
    .icon = IDI_TASK_FOLDER,
    .createCommand = "{5D285D3E-7D68-46D3-BF87-F32654CCC173}"_guid,
    .createText = IDS_CREATE_NEW_TASK,
    .createKind = kCreateKindTask,
    .explorerCategory = kDataFolder,
};

using CTelvoTaskCategory = CTelvoCategoryOf<kTaskCategory>;
