#pragma once

// Commands, and the menus and toolbars that offer them.

#include "sdk/Platform.h"

struct IEnumVLIM;

/// Names a command, or the submenu that an entry goes into. All zero names none.
struct OvkCommandID {
    GUID guid{};
    long param = 0;
};
static_assert(sizeof(OvkCommandID) == 20);

inline constexpr DWORD kCommandEnabled = 0x2;

/// The explorer's question about the state of a command; the answer goes into `flags`.
struct OvkCmdUI {
    OvkWord reserved1 = 0;
    GUID command{};
    long param = 0;
    OvkWord reserved2 = 0;
    DWORD flags = 0;
};
static_assert(sizeof(OvkCmdUI) == 32 && offsetof(OvkCmdUI, command) == 4 && offsetof(OvkCmdUI, param) == 20 &&
              offsetof(OvkCmdUI, flags) == 28);

enum class OvkEntryType : DWORD {
    Command = 0,
    Separator = 1,
    Submenu = 2,
};

// Which fields of an OvkMenuEntry are present. The explorer has these share a word with the record's size.
inline constexpr DWORD kEntryHasCommand = 0x1;
inline constexpr DWORD kEntryHasText = 0x2;
inline constexpr DWORD kEntryHasIcon = 0x10;
inline constexpr DWORD kEntryHasFixedPosition = 0x20;
inline constexpr DWORD kEntryHasSecondText = 0x80;
inline constexpr DWORD kEntryHasPlacement = 0x100;

/// One menu entry or toolbar button. The record and its texts stay the caller's.
struct OvkMenuEntry {
    DWORD sizeAndFields = 0;
    OvkCommandID command;
    BSTR text = nullptr;
    DWORD state = 0;
    OvkEntryType type = OvkEntryType::Command;
    HICON icon = nullptr;
    OvkCommandID parent;
    long position = 0;
    BSTR secondText = nullptr;
    DWORD kind = 0;
    DWORD placement = 0;
};
static_assert(sizeof(OvkMenuEntry) == 76 && offsetof(OvkMenuEntry, command) == 4 &&
              offsetof(OvkMenuEntry, text) == 24 && offsetof(OvkMenuEntry, state) == 28 &&
              offsetof(OvkMenuEntry, type) == 32 && offsetof(OvkMenuEntry, icon) == 36 &&
              offsetof(OvkMenuEntry, parent) == 40 && offsetof(OvkMenuEntry, position) == 60 &&
              offsetof(OvkMenuEntry, secondText) == 64 && offsetof(OvkMenuEntry, kind) == 68 &&
              offsetof(OvkMenuEntry, placement) == 72);

// The explorer's own menus and toolbar groups, as parents of entries. Which is which is chosen here.
inline constexpr GUID kExplorerHelpMenu = "{D235E58E-871C-4C20-817A-DC6FBCEDCFB8}"_guid;
inline constexpr GUID kExplorerToolsMenu = "{5BBF3E20-6B9F-11D3-9E8F-006097B77FC1}"_guid;
inline constexpr GUID kExplorerNetworkToolbar = "{8313DFC5-B55E-4EBF-9F11-27EFFD192549}"_guid;

/// What the two builders have in common; the order of the operations is chosen here.
struct IovEntryBuilder : IUnknown {
    STDMETHOD(AddEntry)(const OvkMenuEntry* entry) noexcept = 0;
    STDMETHOD(ExchangeCommandTarget)(OvkCommandID target, OvkCommandID* previous) noexcept = 0;
};

struct IovMenuBuilder : IovEntryBuilder {};
template <>
inline constexpr IID iidOf<IovMenuBuilder> = "{EB065AF8-439B-456B-84C6-4C66AF559626}"_guid;

struct IovToolbarBuilder : IovEntryBuilder {};
template <>
inline constexpr IID iidOf<IovToolbarBuilder> = "{2F56D545-C37B-4A89-9D35-84805069B3EC}"_guid;

// Flags of a build.
inline constexpr DWORD kBuildRouted = 0x2;  ///< asked of an extension on behalf of an item
inline constexpr DWORD kBuildDisplay = 0x8; ///< asked of a display on behalf of its view

struct IovMenu : IUnknown {
    STDMETHOD(BuildMenu)(DWORD flags, IUnknown* builder) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovMenu> = "{983654E4-10EA-48D9-8B40-2667C8647F33}"_guid;

struct IovPopupMenu : IUnknown {
    STDMETHOD(BuildPopupMenu)(DWORD flags, IUnknown* builder) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovPopupMenu> = "{B9EEAAFF-A33E-45B0-A3EA-48CC642B2204}"_guid;

struct IovToolbar : IUnknown {
    STDMETHOD(BuildToolbar)(DWORD flags, IUnknown* builder) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovToolbar> = "{797AC146-D70B-4CFB-A3E6-3901DBF5EA94}"_guid;

struct IovStatusbar : IUnknown {
    STDMETHOD(BuildStatusbar)(DWORD flags, IUnknown* statusbar) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovStatusbar> = "{FBB9203C-506F-4CE6-9377-AC30D74B7216}"_guid;

struct IovCommand : IUnknown {
    STDMETHOD(Execute)(GUID command, long param) noexcept = 0;
    STDMETHOD(Update)(OvkCmdUI* ui) noexcept = 0;
    STDMETHOD(GetCommandState)(GUID command, long param, DWORD* state) noexcept = 0;
    STDMETHOD(SetCommandState)(GUID command, long param, long newState, DWORD* oldState) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovCommand> = "{89F2A0A9-2E9A-42DC-8C72-6203687E283E}"_guid;

struct IovCommand2 : IovCommand {
    STDMETHOD(Method7)(long argument) noexcept = 0;
    STDMETHOD(Method8)(long argument) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovCommand2> = "{44480842-4C1A-4431-B745-7BC9677D6ED5}"_guid;

// The same for a selection of several items; the provider answers these.

struct IovBatchMenu : IUnknown {
    STDMETHOD(AddMenuEntries)(DWORD flags, IUnknown* sink, IEnumVLIM* selection) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovBatchMenu> = "{A36AA3F2-36E0-4427-8EE1-244A33FF4BA8}"_guid; // chosen here

struct IovBatchPopupMenu : IUnknown {
    STDMETHOD(AddPopupMenuEntries)(DWORD flags, IUnknown* sink, IEnumVLIM* selection) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovBatchPopupMenu> = "{95A5AD41-66E4-43D7-AAC2-1D6CC59B7867}"_guid; // chosen here

struct IovBatchToolbar : IUnknown {
    STDMETHOD(AddToolbarButtons)(DWORD flags, IUnknown* sink, IEnumVLIM* selection) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovBatchToolbar> = "{6FBA806C-4C58-4F76-95C7-77B5A3EB1B4D}"_guid; // chosen here

struct IovBatchCommand : IUnknown {
    STDMETHOD(Execute)(GUID command, long param, long selection) noexcept = 0;
    STDMETHOD(Update)(OvkCmdUI* ui, long selection) noexcept = 0;
    STDMETHOD(Method5)(OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(Method6)(OvkWord, OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovBatchCommand> = "{EED9F6B0-4896-4E6F-9B07-E1ECEDBF8BBF}"_guid; // chosen here
