#pragma once

// What the explorer offers its providers, and the two kinds of object that it calls back. Unless a position is
// reserved, the order of the host's operations is chosen here.

#include "sdk/explorer/Moniker.h"

#include <commctrl.h>

struct IovItemUI;
struct IovItemView;
struct IovPopupMenu;
struct IovsObject;

/// Work that the host runs later, on a thread of its choice.
struct IovAsyncJob : IUnknown {
    STDMETHOD(Complete)() noexcept = 0;
    /// The host calls Complete afterwards when `wantComplete` is set.
    STDMETHOD(Execute)(BOOL* wantComplete) noexcept = 0;
    STDMETHOD(Abort)() noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovAsyncJob> = "{A262C0FB-3382-40A8-A468-83CF7DB8B60B}"_guid; // chosen here

inline constexpr DWORD kChangeNotifyAll = 7;

/// Hears of changes to stored objects, on any thread.
struct IovChangeNotify : IUnknown {
    STDMETHOD(BeginAggregate)(OvkWord) noexcept = 0;
    STDMETHOD(EndAggregate)(OvkWord) noexcept = 0;
    STDMETHOD(Method5)(OvkWord, GUID) noexcept = 0;
    STDMETHOD(NotifyRemoveItem)(OvkWord, GUID object, OvkWord) noexcept = 0;
    STDMETHOD(NotifyItemAttributeChange)(OvkWord, GUID object, ULONG count, const DWORD* attributes) noexcept = 0;
    STDMETHOD(Method8)(OvkWord, GUID) noexcept = 0;
    STDMETHOD(Method9)(OvkWord, GUID, OvkWord, OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovChangeNotify> = "{16A14AE2-138E-11D3-9E89-006097B77FC1}"_guid;

struct OvkIconPair {
    HICON base = nullptr;
    HICON overlay = nullptr;
};

/// The explorer's small icons. The image list and the composed icons stay the explorer's.
struct IovIconCache : IUnknown {
    STDMETHOD(GetImageList)(HIMAGELIST* images) noexcept = 0;
    STDMETHOD(GetIconIndex)(HICON icon, OvkWord, int* index) noexcept = 0;
    STDMETHOD(ComposeOverlayIcon)(const OvkIconPair* icons, OvkWord, ULONG count, HICON* composed) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovIconCache> = "{7C9DA7C3-110B-479C-A15A-EB9751107D34}"_guid; // chosen here

struct IovHost : IUnknown {
    STDMETHOD(GetClassExtension)(GUID id, IUnknown** extension) noexcept = 0;
    /// A filter of GUID_NULL asks for every object.
    STDMETHOD(AdviseChangeNotify)(IovChangeNotify* sink, GUID filter, DWORD mask) noexcept = 0;
    STDMETHOD(UnadviseChangeNotify)(IovChangeNotify* sink) noexcept = 0;
    STDMETHOD(GetRemoteSystemsFramework)(IUnknown** framework) noexcept = 0;
    STDMETHOD(GetStorageObject)(GUID id, IovsObject** object) noexcept = 0;
    STDMETHOD(GetItemUI)(const VLIM* moniker, IUnknown** item) noexcept = 0;
    STDMETHOD(NotifyObjectCreated)(const VLIM* moniker) noexcept = 0;
    /// Fails when the explorer has no such item.
    STDMETHOD(CheckItem)(const VLIM* moniker) noexcept = 0;
    STDMETHOD(GetIconCache)(IovIconCache** cache) noexcept = 0;
    STDMETHOD(QueueJob)(IovAsyncJob* job, OvkWord, const char* name) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovHost> = "{3375C712-F3B5-4AFC-B85E-7963B9960124}"_guid;

/// The version of the host whose icon cache composes overlays.
struct IovHost2 : IovHost {};
template <>
inline constexpr IID iidOf<IovHost2> = "{B87624EE-3E58-40DF-BC43-F64B25862315}"_guid;

/// Offered by some hosts: finds an extension by moniker, and so on any machine.
struct IovItemExtensions : IUnknown {
    STDMETHOD(GetItemExtension)(const VLIM* moniker, IUnknown** extension) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovItemExtensions> = "{BF7B89DB-D60A-4C97-982C-0325EFB8111A}"_guid; // chosen here

/// Offered by some hosts: names the component behind an item, for timing records.
struct IovComponentInfo : IUnknown {
    STDMETHOD(GetComponentName)(IovItemUI* item, BSTR* name) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovComponentInfo> = "{69F243C2-6658-4956-BCB6-F57ADD76C012}"_guid;

// What NotifyItem and NotifyObject ask the tree to do.
inline constexpr DWORD kNotifySelect = 0x1;
inline constexpr DWORD kNotifyBrowseTo = 0x801;
inline constexpr DWORD kNotifyStateChanged = 0x804;
inline constexpr DWORD kNotifyObjectChanged = 0x810;
inline constexpr DWORD kNotifyChildrenChanged = 0x840;
inline constexpr DWORD kNotifyRefreshed = 0xC00;
inline constexpr DWORD kNotifyAllChanged = 0xDD6;

struct IovHostServices : IUnknown {
    STDMETHOD(NotifyObject)(GUID object, DWORD flags, OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(NotifyItem)(const VLIM* moniker, DWORD flags, OvkWord, OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(CommandStateChanged)(GUID source, GUID command, long param, DWORD state) noexcept = 0;
    STDMETHOD(ShowPopupMenu)(IovPopupMenu* menu, int x, int y) noexcept = 0;
    STDMETHOD(GetMainWindow)(HWND* window) noexcept = 0;
    STDMETHOD(GetViewParentWindow)(HWND* window) noexcept = 0;
    /// `answer` may be null.
    STDMETHOD(MessageBox)(const wchar_t* text, const wchar_t* caption, UINT type, int* answer) noexcept = 0;
    STDMETHOD(DeleteItems)(IEnumVLIM* monikers) noexcept = 0;
    STDMETHOD(GetItemUI)(const VLIM* moniker, IUnknown** item) noexcept = 0;
    STDMETHOD(CreateNew)(const VLIM* parent, GUID category, GUID kind, OvkWord) noexcept = 0;
    /// `resultType` says what `result` points to. The record stays the caller's.
    STDMETHOD(ReportJobResult)
    (const VLIM* moniker, OvkWord, OvkWord, DWORD resultType, OvkWord, const void* result) noexcept = 0;
    STDMETHOD(CreateItemView)
    (GUID viewId, IovItemUI* item, BSTR caption, HICON icon, DWORD orderWord, IovItemView** view) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovHostServices> = "{95710795-1779-4FA9-9199-D6486525A26A}"_guid;

/// The form in which a provider hands out the host services.
struct IovHostServices2 : IovHostServices {};
template <>
inline constexpr IID iidOf<IovHostServices2> = "{EC070E2E-3305-457E-B4EC-B68D5263D5DC}"_guid;

/// Lets the explorer see a key that was pressed in an embedded window.
struct IovHostKeyboard : IUnknownUpTo<48> {
    /// S_OK when the explorer has translated the message.
    STDMETHOD(PreTranslateMessage)(MSG* message) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovHostKeyboard> = "{32E90759-3A50-429A-B28D-669261BDDA59}"_guid;

struct IovHostSystemKeys : IUnknownUpTo<53> {
    /// S_OK when system keys are to go to the embedded window's parent.
    STDMETHOD(WantsSystemKeys)() noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovHostSystemKeys> = "{F0201AE3-B75A-4E52-87B7-DE6045755992}"_guid;
