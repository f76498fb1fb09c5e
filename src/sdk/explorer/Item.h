#pragma once

// What the explorer asks of a tree item. The order of the operations is the explorer's; where one version of an
// interface ends and the next begins is chosen here. Arrays that are handed out are task memory.

#include "sdk/explorer/Commands.h"
#include "sdk/explorer/Moniker.h"

struct IovItemView;
struct IovsObject;

// Item flags.
inline constexpr DWORD kItemHasChildren = 0x1;
inline constexpr DWORD kItemDeletable = 0x2;
inline constexpr DWORD kItemRenamable = 0x4;
inline constexpr DWORD kItemShown = 0x10; ///< set on every new item; the name is chosen here

/// The success code of an item that has put its own flags in place of those of the item it overrides.
inline constexpr HRESULT kItemFlagsOverridden = 0x00040208;

// The states that an item has an icon for.
inline constexpr long kIconNormal = 0;
inline constexpr long kIconOpen = 1;
inline constexpr long kIconOverlay = 2;
inline constexpr long kIconOpenOverlay = 3;

/// The code of IovItemUI::Notify that tells an item to refresh itself.
inline constexpr long kItemRefresh = 5;

/// The only flag of a request for views that the module's items accept.
inline constexpr DWORD kViewsRouted = 0x2;

struct IovItemUIAttribute : IUnknown {};
template <>
inline constexpr IID iidOf<IovItemUIAttribute> = "{AF025DC3-246E-4207-A537-A20AAEA9574E}"_guid;

struct IovEnumItemUIAttributes : IUnknown {
    STDMETHOD(Next)(ULONG count, IovItemUIAttribute** attributes, ULONG* fetched) noexcept = 0;
    STDMETHOD(Skip)(ULONG count) noexcept = 0;
    STDMETHOD(Reset)() noexcept = 0;
    STDMETHOD(Clone)(IovEnumItemUIAttributes** clone) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovEnumItemUIAttributes> = "{8916EDBA-9ECF-4B75-8957-916CAF1DCA08}"_guid;

struct IovItemUI : IUnknown {
    STDMETHOD(GetName)(BSTR* name) noexcept = 0;
    STDMETHOD(SetName)(BSTR name) noexcept = 0;
    STDMETHOD(GetIcon)(long state, HICON* icon) noexcept = 0;
    STDMETHOD(GetClassGUID)(GUID* guid) noexcept = 0;
    STDMETHOD(GetChildVLIMs)(DWORD flags, ULONG* count, VLIM** monikers) noexcept = 0;
    STDMETHOD(Method8)(GUID, long, long, DWORD* result) noexcept = 0;
    STDMETHOD(GetData)(FORMATETC* format, STGMEDIUM* medium) noexcept = 0;
    STDMETHOD(EnumFormatEtc)(DWORD direction, IEnumFORMATETC** formats) noexcept = 0;
    STDMETHOD(QueryGetData)(FORMATETC* format) noexcept = 0;
    STDMETHOD(Execute)(GUID command, long param) noexcept = 0;
    STDMETHOD(BuildPopupMenu)(DWORD flags, IUnknown* builder) noexcept = 0;
    STDMETHOD(BuildMenu)(DWORD flags, IUnknown* builder) noexcept = 0;
    STDMETHOD(BuildStatusbar)(DWORD flags, IUnknown* statusbar) noexcept = 0;
    STDMETHOD(BuildToolbar)(DWORD flags, IUnknown* builder) noexcept = 0;
    STDMETHOD(GetFlags)(DWORD* flags) noexcept = 0;
    STDMETHOD(SetFlags)(DWORD flags) noexcept = 0;
    STDMETHOD(Notify)(long code, long argument) noexcept = 0;
    STDMETHOD(ProcessKey)(UINT message, WPARAM key, LPARAM lParam) noexcept = 0;
    STDMETHOD(GetHelpInfo)(long selector, BSTR* text, DWORD* value) noexcept = 0;
    STDMETHOD(UpdateCommand)(OvkCmdUI* ui) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovItemUI> = "{068CEEA0-D809-11D2-954B-006097B77FC1}"_guid;

struct IovItemUI2 : IovItemUI {
    STDMETHOD(Method23)(OvkWord) noexcept = 0;
    STDMETHOD(Delete)(BOOL noConfirm) noexcept = 0;
    STDMETHOD(GetStorageObject)(IovsObject** object) noexcept = 0;
    STDMETHOD(Method26)(DWORD* first, DWORD* second) noexcept = 0;
    STDMETHOD(GetChildObjects)(IUnknown*** objects, ULONG* count) noexcept = 0;
    STDMETHOD(Method28)(OvkWord, OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(GetViews)(DWORD flags, IovItemView*** views, ULONG* count) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovItemUI2> = "{EB0BB83E-B1EC-48E6-B6DA-4C7717DF711E}"_guid;

struct IovItemUI3 : IovItemUI2 {
    STDMETHOD(GetVLIM)(VLIM* moniker) noexcept = 0;
    STDMETHOD(Method31)(DWORD* result) noexcept = 0;
    STDMETHOD(Method32)(DWORD* result) noexcept = 0;
    STDMETHOD(Method33)(OvkWord) noexcept = 0;
    STDMETHOD(Method34)(OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(Method35)(OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(Method36)(OvkWord) noexcept = 0;
    STDMETHOD(Method37)(OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(GetEditName)(BSTR* name) noexcept = 0;
    STDMETHOD(Detach)() noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovItemUI3> = "{B62F77EA-FB68-4E99-9F8C-64A07AC20C53}"_guid;

struct IovItemUI4 : IovItemUI3 {
    STDMETHOD(Method40)(DWORD* first, DWORD* second) noexcept = 0;
    STDMETHOD(EnumAttributes)(IovEnumItemUIAttributes** attributes) noexcept = 0;
    STDMETHOD(Method42)(OvkWord) noexcept = 0;
    STDMETHOD(Method43)(OvkWord) noexcept = 0;
    STDMETHOD(Method44)(DWORD* result) noexcept = 0;
    STDMETHOD(GetProvider)(IUnknown** provider) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovItemUI4> = "{F61A1ED0-A03D-4236-8F05-300D5AB4D91B}"_guid;

struct IovItemUI5 : IovItemUI4 {
    STDMETHOD(Method46)(OvkWord) noexcept = 0;
    STDMETHOD(Method47)(OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(Method48)(OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovItemUI5> = "{4C163C4A-C6D2-497B-9005-7E823DFB8019}"_guid;

struct IovBindable : IUnknown {
    STDMETHOD(GetVLIM)(VLIM* moniker) noexcept = 0;
    STDMETHOD(EnumAliasVLIMs)(IEnumVLIM** aliases) noexcept = 0;
    STDMETHOD(Method5)(VLIM* moniker) noexcept = 0;
    STDMETHOD(Advise)() noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovBindable> = "{D90E2BD6-3EF6-463C-A783-5BC307B7A4F6}"_guid;

struct IovBindable2 : IovBindable {
    STDMETHOD(Method7)() noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovBindable2> = "{30008506-992A-42A5-825F-CC98A7C9DA08}"_guid;

struct IovUnBindable : IUnknown {
    /// S_OK means that the item is to be unbound.
    STDMETHOD(ShouldUnbind)(const VLIM* moniker, IUnknown* object) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovUnBindable> = "{046F23B6-5EEF-4B69-9CEE-76CD5E86E155}"_guid;

struct IovPersistableItem : IUnknown {
    STDMETHOD(Method3)() noexcept = 0;
    STDMETHOD(Method4)() noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovPersistableItem> = "{3A95B318-2FE2-44B3-AF29-9FDE042F89E6}"_guid;

struct IovPersistableItem2 : IovPersistableItem {
    STDMETHOD(Method5)() noexcept = 0;
    STDMETHOD(Method6)() noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovPersistableItem2> = "{009B8C2B-B205-423D-B348-BE5DEBD72174}"_guid;

struct IovPersistableItem3 : IovPersistableItem2 {
    STDMETHOD(Method7)(OvkWord, OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovPersistableItem3> = "{66F8E160-D3ED-43AD-B07B-BD7127029E97}"_guid;

struct IovDeviceOverride : IUnknown {
    STDMETHOD(GetOverrideName)(BSTR* name) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovDeviceOverride> = "{DE5D34AC-91C7-4671-B820-571FE4258A14}"_guid;
