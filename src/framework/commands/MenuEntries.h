#pragma once

// An item describes each entry once and adds it in its OnMenu, OnPopupMenu or OnToolbar:
//
//     constexpr MenuEntry kReserve{.command = kCmdReserve, .text = IDS_RESERVE, .icon = IDI_RESERVE};
//     menu.add(kReserve);
//     MenuWriter help = menu.addSubmenu({.text = IDS_HELP});
//     help.add(kDriverHelp);

#include "sdk/explorer/Commands.h"
#include "support/com/BStr.h"
#include "support/com/ComPtr.h"

#include <optional>
#include <string>

class CovProvider;

/// In place of a resource id: the entry has no such text or icon.
inline constexpr int kNoResource = -1;
/// In place of a text id: the entry has the text, but it is blank. The string table has no string 0.
inline constexpr int kBlankText = 0;

/// A command identity that nothing else has, for a submenu.
OvkCommandID MakeUniqueCommandID();
bool CommandIDsDiffer(const OvkCommandID& a, const OvkCommandID& b) noexcept;

/// Everything that can be said about an entry. Negative ids name the explorer's resources.
struct OvkMenuItemDef {
    static constexpr DWORD kNotWhenRouted = 0x4;

    OvkCommandID command{};
    OvkCommandID parent{}; ///< none for the builder's own level
    int textId = kNoResource;
    int secondTextId = kNoResource;
    int iconId = kNoResource;
    OvkEntryType type = OvkEntryType::Command;
    long position = 0; ///< within a parent; at the builder's own level, an offset to the running position
    DWORD kind = 0;    ///< 0 for an entry without a placement
    DWORD placement = 0;
    DWORD flags = 0;
    // These win over the ids.
    std::wstring text{};
    std::wstring secondText{};
    HICON icon = nullptr;
};

/// The explorer's record, with the owners of the texts that it points to.
struct FilledMenuEntry {
    OvkMenuEntry record;
    CvlBStr text;
    CvlBStr secondText;
};

/// Nothing for an entry that this build leaves out. An entry at the builder's own level advances `position`.
std::optional<FilledMenuEntry> FillMenuEntry(DWORD flags, const OvkMenuItemDef& def, long& position,
                                             CovProvider* provider);
void AddMenuEntry(DWORD flags, const OvkMenuItemDef& def, IovEntryBuilder& builder, long& position,
                  CovProvider* provider);

/// The usual entry or button, as a constant.
struct MenuEntry {
    GUID command{};
    int text = kNoResource;
    int status = kNoResource; ///< the status-bar or tool-tip text
    int icon = kNoResource;
    DWORD placement = 0; ///< 0 leaves the place to the explorer
    GUID parent{};       ///< one of the explorer's own menus or toolbar groups

    /// The same entry for another menu or for the toolbar.
    constexpr MenuEntry placedAt(DWORD otherPlacement) const noexcept
    {
        MenuEntry moved = *this;
        moved.placement = otherPlacement;
        return moved;
    }
};

/// Adds entries to one level of a menu or toolbar, and numbers them from 0.
class MenuWriter {
public:
    /// Without a builder, entries go nowhere.
    MenuWriter(DWORD flags, CvlComPtr<IovEntryBuilder> builder, CovProvider* provider) noexcept
        : m_flags(flags), m_builder(std::move(builder)), m_provider(provider)
    {}

    void add(const MenuEntry& entry);
    /// Adds a submenu, whose `command` is not read, and gives the writer of its entries.
    [[nodiscard]] MenuWriter addSubmenu(const MenuEntry& entry);
    void addSeparator(DWORD placement);
    /// For what a MenuEntry cannot say, such as a text that is not a resource.
    void addDefinition(OvkMenuItemDef def);

private:
    DWORD m_flags;
    CvlComPtr<IovEntryBuilder> m_builder;
    CovProvider* m_provider;
    OvkCommandID m_parent;
    long m_position = 0;
};
