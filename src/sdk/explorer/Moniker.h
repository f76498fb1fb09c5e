#pragma once

#include "sdk/Platform.h"

#include <span>
#include <utility>

/// The explorer's name for a tree item or a stored object. The record owns its machine name and its path, on
/// whichever side of an interface it was filled. Copying can fail, so it is spelt out: see support/com/Moniker.h.
struct VLIM {
    ULONG cbSize = sizeof(VLIM);
    BSTR machine = nullptr; ///< null for the local machine
    GUID objectId{};
    LONG qualifier = 0;
    GUID kind{};          ///< GUID_NULL in an empty moniker
    GUID* path = nullptr; ///< task memory; for a stored object its classes, most derived first
    ULONG pathCount = 0;

    VLIM() noexcept = default;
    VLIM(VLIM&& other) noexcept { *this = std::move(other); }
    ~VLIM() { Clear(); }

    VLIM& operator=(VLIM&& other) noexcept
    {
        std::swap(machine, other.machine);
        std::swap(objectId, other.objectId);
        std::swap(qualifier, other.qualifier);
        std::swap(kind, other.kind);
        std::swap(path, other.path);
        std::swap(pathCount, other.pathCount);
        return *this;
    }

    void Clear() noexcept
    {
        cbSize = sizeof(VLIM);
        SysFreeString(std::exchange(machine, nullptr));
        CoTaskMemFree(std::exchange(path, nullptr));
        objectId = kind = GUID{};
        qualifier = 0;
        pathCount = 0;
    }

    /// A null or empty name means the local machine. Fails only for lack of memory, and then leaves no name.
    [[nodiscard]] HRESULT SetMachineName(const wchar_t* name) noexcept
    {
        const bool named = name && *name;
        SysFreeString(std::exchange(machine, named ? SysAllocString(name) : nullptr));
        return named && !machine ? E_OUTOFMEMORY : S_OK;
    }

    std::span<const GUID> Path() const noexcept { return {path, path ? pathCount : 0}; }
};
static_assert(sizeof(VLIM) == 52 && offsetof(VLIM, machine) == 4 && offsetof(VLIM, objectId) == 8 &&
              offsetof(VLIM, qualifier) == 24 && offsetof(VLIM, kind) == 28 && offsetof(VLIM, path) == 44 &&
              offsetof(VLIM, pathCount) == 48);

// What a moniker names.
inline constexpr GUID kKindStorageObject = "{01FB7F2C-69E3-4DBC-B3DB-5BD35B8B6F76}"_guid;
inline constexpr GUID kKindFolder = "{029EEF3E-A196-445D-855E-76454BD8237F}"_guid;
inline constexpr GUID kKindGlobalItem = "{8DF12EF0-9B63-4346-99D9-34B3172FFFBA}"_guid;
inline constexpr GUID kKindDevice = "{5AA38421-5A74-42D7-B9A2-C6AA3B480BDB}"_guid;

// The explorer's own folders.
inline constexpr GUID kDataFolder = "{F5D1D4DE-69B2-498F-AC42-617EAAFD68DB}"_guid;
inline constexpr GUID kScaleFolder = "{6CA2D9F4-E19A-4CEC-B383-35493E8FFDA2}"_guid;
inline constexpr GUID kDeviceFolder = "{445BED7A-A46D-419A-83AF-EB9A5F6E63ED}"_guid;
inline constexpr GUID kRemoteDeviceFolder = "{BD22EB07-D448-428B-B664-9D4C0D016D22}"_guid;
inline constexpr GUID kNetworkFolder = "{EFEF1406-3567-4240-9449-60723A35FC23}"_guid;
inline constexpr GUID kRemoteNetworkFolder = "{3D0A91B2-329D-48A6-8BEC-50771572A268}"_guid;

struct IEnumVLIM : IUnknown {
    /// Overwrites the caller's records, which must be valid monikers.
    STDMETHOD(Next)(ULONG count, VLIM* monikers, ULONG* fetched) noexcept = 0;
    STDMETHOD(Skip)(ULONG count) noexcept = 0;
    STDMETHOD(Reset)() noexcept = 0;
    STDMETHOD(Clone)(IEnumVLIM** clone) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IEnumVLIM> = "{827D9992-2923-4779-8F59-4282FE78D4F5}"_guid;
