#pragma once

#include "sdk/Platform.h"

// The ids of the table that a provider also names to the explorer.
inline constexpr GUID kDataThirdId = "{02F40A90-12F0-4EBC-A16F-518ED4917252}"_guid;
inline constexpr GUID kDeviceThirdId = "{70FF49DB-58AD-4728-BF1A-D4ABD5C7F8A8}"_guid;
inline constexpr GUID kScaleThirdId = "{27C2E54F-C830-4EF8-814D-A8BE8E76F89B}"_guid;
inline constexpr GUID kRemoteDataFolder = "{CCC0B6DE-B050-4CA6-9807-4FCC4260E95A}"_guid;
inline constexpr GUID kRemoteScaleFolder = "{6082AB12-EAA1-49A2-8AE5-854175601EBA}"_guid;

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
