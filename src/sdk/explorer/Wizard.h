#pragma once

// What the explorer asks of a create-new wizard. Where one version of the interface ends is chosen here.

#include "sdk/explorer/Moniker.h"

// The categories of the explorer's folders.
inline constexpr GUID kCategoryDevice = "{76EBE674-97A2-4B83-98CB-387D1B9E7C56}"_guid;
inline constexpr GUID kCategoryRemoteDevice = "{173E5372-CE57-4352-95AE-E257A3602D0D}"_guid;
inline constexpr GUID kCategoryData = "{2914C7E3-7E51-4857-8CC0-A6064B406F76}"_guid;
inline constexpr GUID kCategoryScale = "{2CFE91F2-EF48-4DF5-AE8F-E02980C1CFE3}"_guid;
inline constexpr GUID kCategoryIVIInstrument = "{B5DBFF19-0C7F-43D3-BF59-E999FA12A94C}"_guid;
inline constexpr GUID kCategoryHistoricalData = "{DB0B6DC6-4B48-4DA2-9E8A-845585DE4BBE}"_guid;
inline constexpr GUID kCategoryRemoteSystem = "{8524F712-EF06-44CC-84CD-D7176E5EC872}"_guid;
inline constexpr GUID kCategoryPalvoxTask = "{0BECF518-F440-4C18-9306-307C9DC28DD5}"_guid;

/// One entry of the explorer's create-new list. The receiver frees the name and the task-memory array.
struct OvkCreateNewRecord {
    BSTR name = nullptr;
    HICON icon = nullptr;
    HICON secondIcon = nullptr;
    GUID entry{};
    GUID parent{}; ///< the entry that this one stands under; zero at the top level
    OvkWord word = 0;
    DWORD flags = 0;
};
static_assert(sizeof(OvkCreateNewRecord) == 52 && offsetof(OvkCreateNewRecord, icon) == 4 &&
              offsetof(OvkCreateNewRecord, secondIcon) == 8 && offsetof(OvkCreateNewRecord, entry) == 12 &&
              offsetof(OvkCreateNewRecord, parent) == 28 && offsetof(OvkCreateNewRecord, word) == 44 &&
              offsetof(OvkCreateNewRecord, flags) == 48);

struct IovCreateNewWizard : IUnknown {
    STDMETHOD(GetEntries)(GUID category, ULONG* count, OvkCreateNewRecord** entries) noexcept = 0;
    STDMETHOD(Method4)(GUID, DWORD* first, DWORD* second) noexcept = 0;
    STDMETHOD(CreateEntryObject)(OvkWord entry, GUID* newObjectId) noexcept = 0;
    STDMETHOD(Method6)(OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovCreateNewWizard> = "{91F8621D-4895-4275-92EF-352EE84466F9}"_guid; // chosen here

struct IovCreateNewWizard2 : IovCreateNewWizard {
    STDMETHOD(Method7)(OvkWord, const GUID*, DWORD* first, DWORD* second) noexcept = 0;
    STDMETHOD(RunEntry)(const VLIM* target, const GUID* entryId, OvkWord entry, VLIM* result) noexcept = 0;
    STDMETHOD(Method9)(OvkWord, OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovCreateNewWizard2> = "{3563C4C7-70CD-4AD6-AF4A-9904813E740C}"_guid; // chosen here

struct IovCreateNewWizard3 : IovCreateNewWizard2 {
    STDMETHOD(GetProviderInterface)(IUnknown** provider) noexcept = 0;
    STDMETHOD(GetEntriesForItem)(const VLIM* target, ULONG* count, OvkCreateNewRecord** entries) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovCreateNewWizard3> = "{35BA7445-93D7-430F-8881-2705F9997B5C}"_guid; // chosen here

struct IovCreateNewWizard4 : IovCreateNewWizard3 {
    STDMETHOD(GetEntriesForItem2)
    (GUID category, const VLIM* target, ULONG* count, OvkCreateNewRecord** entries) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovCreateNewWizard4> = "{00783CD5-5F33-4CCD-BFA5-2798B401A666}"_guid; // chosen here

struct IovCreateNewWizard5 : IovCreateNewWizard4 {
    STDMETHOD(Method13)(OvkWord, const GUID*, DWORD* first, DWORD* second) noexcept = 0;
    STDMETHOD(RunEntry2)(const VLIM* target, const GUID* entryId, OvkWord entry, VLIM* result) noexcept = 0;
    STDMETHOD(Method15)(OvkWord, OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovCreateNewWizard5> = "{200A3F49-87EF-4677-AAA7-988A3E1254EE}"_guid; // chosen here
