#pragma once

// The systems in the explorer's tree, and the remote-configuration library (ovRmCfg.dll) that watches them.
// Positions that no comment or reserved slot pins down are chosen here.

#include "sdk/Platform.h"

/// The kind of state change that reports a connection: below 0 offline, 0 unknown, from 1 on online.
inline constexpr DWORD kRemoteConnectionChange = 4;
inline constexpr LONG kRemoteOnline = 1;

/// Called on the remote-systems framework's own threads.
struct IovRemoteObserver : IUnknown {
    STDMETHOD(OnEvent)(OvkWord) noexcept = 0;
    STDMETHOD(OnStateChange)(DWORD kind, LONG state, OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovRemoteObserver> = "{45973D4A-6891-4428-B0CB-29BF5D294644}"_guid;

struct IovRemoteFrameworkObserver : IUnknown {
    STDMETHOD(Method3)(OvkWord) noexcept = 0;
    STDMETHOD(Method4)(OvkWord) noexcept = 0;
    STDMETHOD(Method5)(OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovRemoteFrameworkObserver> = "{4CEBC9D4-553A-452E-AAC5-78368357CFCA}"_guid;

/// One system. The first and the fourth operation stand where the explorer has them.
struct IovRemoteSystem : IUnknown {
    STDMETHOD(GetMachineName)(BSTR* name) noexcept = 0;
    STDMETHOD(AdviseObserver)(IovRemoteObserver* observer) noexcept = 0;
    STDMETHOD(UnadviseObserver)(IovRemoteObserver* observer) noexcept = 0;
    STDMETHOD(GetConnectionState)(OvkWord, OvkWord, OvkWord, LONG* state) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovRemoteSystem> = "{214D72B4-CC0E-4994-B3AC-3A97B44A3F92}"_guid; // chosen here

/// Offered by a system.
struct IovSystemInfo : IUnknown {
    STDMETHOD(GetOSText)(BSTR* text) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSystemInfo> = "{54469989-8327-484E-8282-0235A0684D37}"_guid;

/// Offered by a system that can be locked against changes.
struct IovRemoteSystemLock : IUnknownUpTo<24> {
    STDMETHOD(IsLocked)(BOOL* locked) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovRemoteSystemLock> = "{E065953E-AF92-41F2-9C54-5C4092580EBF}"_guid;

/// Offered by an item that belongs to a system.
struct IovSystemItem : IUnknown {
    STDMETHOD(GetSystemObject)(IovRemoteSystem** system) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSystemItem> = "{5736ADE7-EB18-4774-891A-15C50460C57E}"_guid;

struct IovSoftwareComponent : IUnknown {
    STDMETHOD(GetName)(BSTR* name) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSoftwareComponent> = "{C81DB01F-8DD2-4880-A73F-563A229D596B}"_guid; // chosen here

/// Offered by a system's device folder: the software installed on that system.
struct IovEnumSoftwareComponents : IUnknown {
    STDMETHOD(Next)(ULONG count, IovSoftwareComponent** components, ULONG* fetched) noexcept = 0;
    STDMETHOD(Reset)() noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovEnumSoftwareComponents> = "{BA92F6FB-D962-4720-B038-E73F03393AFF}"_guid;

/// Offered by a system's device folder: an object that also answers for that system's IovSysFramework.
struct IovSystemFrameworkSource : IUnknown {};
template <>
inline constexpr IID iidOf<IovSystemFrameworkSource> = "{9BD7E981-40FB-4E3F-BE55-DA5B41D61DB2}"_guid;

/// Both operations stand where the library has them.
struct IovRemoteDiscovery : IUnknown {
    STDMETHOD(SetAddress)(const wchar_t* address, OvkWord, OvkWord, OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(GetRemoteSystem)(IUnknown** system) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovRemoteDiscovery> = "{028B810F-B0EA-40EE-BD37-1B487A06D720}"_guid; // chosen here

// What the explorer asks of an item on a remote system. The order of the operations is the explorer's; where one
// version ends, and which two versions have the known IDs, is chosen here.

struct IovRemoteBindable : IUnknown {
    STDMETHOD(Method3)(OvkWord) noexcept = 0;
    STDMETHOD(GetRemoteFlags)(DWORD* flags) noexcept = 0;
    STDMETHOD(BindRemoteSystem)(IUnknown* system) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovRemoteBindable> = "{5A4DA720-80E1-4F25-AB54-93F144AA61A2}"_guid;

struct IovRemoteItemUI : IovRemoteBindable {
    STDMETHOD(Method6)(OvkWord) noexcept = 0;
    STDMETHOD(Method7)(OvkWord) noexcept = 0;
    STDMETHOD(GetRemoteKind)(DWORD* kind) noexcept = 0;
};

struct IovRemoteItemUI1 : IovRemoteItemUI {
    STDMETHOD(Method9)(OvkWord, OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(Method10)(OvkWord) noexcept = 0;
};

struct IovRemoteItemUI2 : IovRemoteItemUI1 {
    STDMETHOD(Method11)(OvkWord) noexcept = 0;
    STDMETHOD(Method12)(DWORD* result) noexcept = 0;
    STDMETHOD(Method13)() noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovRemoteItemUI2> = "{94FA827B-D9EB-4B33-ADE7-3838E1B8B11F}"_guid;

extern "C" {
HRESULT ovrcAttachRSFrameworkObserver(IUnknown* framework, IovRemoteFrameworkObserver* observer);
HRESULT ovrcDetachRSFrameworkObserver(IovRemoteFrameworkObserver* observer);
/// Not linked against: the module looks it up by name.
HRESULT ovrcCreateRemoteDiscovery2(OvkWord, IovRemoteDiscovery** discovery);
}
