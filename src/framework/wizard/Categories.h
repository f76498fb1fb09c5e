#pragma once

#include "sdk/Platform.h"

/// One of the explorer's create-new categories, which goes by any of its three ids.
struct OvkCategoryRow {
    const char* name;
    GUID folderId;
    GUID wizardCategory;
    GUID thirdId;
};

/// The first category that has `key` as one of its ids, or null. A remote category shares its third id with a local
/// one, which comes first.
const OvkCategoryRow* FindCategory(const GUID& key) noexcept;
