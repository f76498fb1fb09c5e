/*
 * Describes the folder of scales as compile-time data and instantiates the shared category
 * template with it.
 */
#pragma once

#include "items/configuration/Category.h"
#include "resources/ResourceIds.h"

inline constexpr CategoryKind kScaleCategory{
    .name = IDS_SCALES,
    .icon = IDI_SCALE_FOLDER,
    .createCommand = "{5D385D3E-7D68-46D3-BF87-F32655DCC173}"_guid,
    .createText = IDS_CREATE_NEW_SCALE,
    .createKind = kCreateKindScale,
    .explorerCategory = kScaleFolder,
};

using CTelvoScaleCategory = CTelvoCategoryOf<kScaleCategory>;
