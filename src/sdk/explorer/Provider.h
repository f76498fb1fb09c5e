#pragma once

// What the explorer asks of a provider. The order of the operations is the explorer's; where one version of the
// interface ends and the next begins is chosen here. Arrays that are handed out are task memory.

#include "sdk/explorer/Moniker.h"

/// The explorer's record about a provider. A provider leaves the reserved words as it finds them.
struct OvkProviderInfo {
    DWORD version = 0;
    OvkWord word4 = 0;
    GUID providerId{};
    OvkWord word24 = 0;
    OvkWord reserved[4]{};
    OvkWord word44 = 0;
    OvkWord word48 = 0;
};
static_assert(sizeof(OvkProviderInfo) == 52 && offsetof(OvkProviderInfo, providerId) == 8 &&
              offsetof(OvkProviderInfo, word24) == 24 && offsetof(OvkProviderInfo, word44) == 44 &&
              offsetof(OvkProviderInfo, word48) == 48);

/// Describes a type to the explorer. The record owns its name and its array; a copy has its own of both.
struct OvkTypeDescriptor {
    BSTR name = nullptr;
    GUID type{};
    GUID* guids = nullptr;
    ULONG count = 0;
};
static_assert(sizeof(OvkTypeDescriptor) == 28 && offsetof(OvkTypeDescriptor, type) == 4 &&
              offsetof(OvkTypeDescriptor, guids) == 20 && offsetof(OvkTypeDescriptor, count) == 24);

struct IovProvider : IUnknown {
    STDMETHOD(Initialize)(IUnknown* host, OvkWord, IUnknown* hostServices, OvkWord) noexcept = 0;
    STDMETHOD(Uninitialize)() noexcept = 0;
    STDMETHOD(GetCookie)(DWORD* cookie) noexcept = 0;
    STDMETHOD(SetCookie)(DWORD cookie) noexcept = 0;
    STDMETHOD(Method7)(OvkWord, OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(Method8)(OvkWord, OvkWord, OvkWord, OvkWord, OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(Method9)(OvkWord, DWORD* result) noexcept = 0;
    STDMETHOD(GetItemClasses)(GUID** classes, ULONG* count) noexcept = 0;
    STDMETHOD(GetProviderInfo)(OvkProviderInfo* info) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovProvider> = "{B7352CE0-DAEF-11D2-954B-006097B77FC1}"_guid;

struct IovProvider2 : IovProvider {
    STDMETHOD(Method12)(DWORD* first, DWORD* second, OvkWord) noexcept = 0;
    STDMETHOD(CreateItemUIs)(const VLIM* moniker, IUnknown* outer, IUnknown** item) noexcept = 0;
    STDMETHOD(CreateItemUIByIndex)
    (const VLIM* moniker, IUnknown* object, ULONG index, IUnknown* outer, IUnknown** item) noexcept = 0;
    STDMETHOD(SetSite)(IUnknown* site) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovProvider2> = "{F8B51781-A5B1-49CD-9062-EC804345ABDB}"_guid; // chosen here

struct IovProvider3 : IovProvider2 {
    STDMETHOD(GetTypeName)(const GUID* type, BSTR* name) noexcept = 0;
    STDMETHOD(GetTypeDescriptors)(OvkTypeDescriptor** descriptors, ULONG* count) noexcept = 0;
    STDMETHOD(Method18)(DWORD* result) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovProvider3> = "{27C5B1E7-3553-450F-84B4-19DEE725FA7E}"_guid; // chosen here

struct IovProvider4 : IovProvider3 {
    STDMETHOD(Method19)() noexcept = 0;
    STDMETHOD(Method20)(OvkWord, OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovProvider4> = "{5C0CCE53-E99B-40A5-867E-3A144223E9CE}"_guid; // chosen here

/// The form in which items and wizards hand out their provider.
struct IovProvider5 : IovProvider4 {
    STDMETHOD(QueryHostServices)(IUnknown** hostServices) noexcept = 0;
    STDMETHOD(GetHostInterface)(IUnknown** host) noexcept = 0;
    STDMETHOD(GetItemInterfaces)(GUID** interfaces, ULONG* count) noexcept = 0;
    STDMETHOD(Method24)() noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovProvider5> = "{A85B2124-AFDA-4E38-931E-B9E4ACA22BDD}"_guid;

struct IovQuestionableProvider : IUnknown {
    STDMETHOD(GetQuestionableItems)(GUID** parents, BSTR** children, ULONG* count) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovQuestionableProvider> = "{8CF16738-D706-40D0-955E-7C985772E871}"_guid; // chosen here

struct IovObjectDeleter : IUnknown {
    /// The provider clears the monikers that it takes care of.
    STDMETHOD(DeleteObjects)(OvkWord, VLIM* items, ULONG count) noexcept = 0;
    STDMETHOD(Method4)(OvkWord, OvkWord, OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovObjectDeleter> = "{8CF9240C-08FB-408D-8C98-0700E9904C18}"_guid; // chosen here

/// The site that the explorer gives a provider. The explorer names no interface ID for it, so it is never queried:
/// the pointer that SetSite was given is called at these positions.
struct IovProviderSite : IUnknownUpTo<8> {
    /// Takes an item that has no stored object out of the tree.
    STDMETHOD(RemoveItem)(const VLIM* moniker) noexcept = 0;
};
