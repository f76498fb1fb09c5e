#pragma once

#include "sdk/Platform.h"

#include <cstring>
#include <string>
#include <tuple>

inline bool isNull(const GUID& guid) noexcept
{
    return guid == GUID{};
}

/// The order of GUIDs field by field, which is the order of their texts.
struct GUIDLess {
    bool operator()(const GUID& a, const GUID& b) const noexcept
    {
        const auto headOfA = std::tie(a.Data1, a.Data2, a.Data3);
        const auto headOfB = std::tie(b.Data1, b.Data2, b.Data3);
        return headOfA != headOfB ? headOfA < headOfB : std::memcmp(a.Data4, b.Data4, sizeof a.Data4) < 0;
    }
};

/// The order of GUIDs as they lie in memory, which the command tables use. It is not the same as GUIDLess.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const noexcept { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

struct GuidHash {
    std::size_t operator()(const GUID& guid) const noexcept
    {
        return std::hash<std::string_view>{}({reinterpret_cast<const char*>(&guid), sizeof guid});
    }
};

/// The registry form: upper case, in braces.
std::wstring GUIDToString(const GUID& guid);

/// The form that panels and the driver take: lower case, without braces.
std::string GuidToPlainText(const GUID& guid);
