#pragma once

#include "items/configuration/Category.h"
#include "resources/ResourceIds.h"

inline constexpr CategoryKind kChannelCategory{
    .name = IDS_CHANNELS,
    .icon = IDI_CHANNEL_FOLDER,
    .createCommand = "{5D285D3E-7A68-45D3-BF87-A32654CCC173}"_guid,
    .createText = IDS_CREATE_NEW_CHANNEL,
    .createKind = kCreateKindChannel,
    .explorerCategory = kDataFolder,
};

using CTelvoChannelCategory = CTelvoCategoryOf<kChannelCategory>;
