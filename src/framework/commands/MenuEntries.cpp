#include "framework/commands/MenuEntries.h"

#include "framework/provider/Resources.h"
#include "support/vl/tolk/Guid.h"

namespace {

/// The explorer's kind for an entry that comes with a placement.
constexpr DWORD kPlacedEntryKind = 3;

bool namesSomething(const OvkCommandID& id) noexcept
{
    return CommandIDsDiffer(id, {});
}

OvkMenuItemDef define(const MenuEntry& entry)
{
    return {.command = {entry.command},
            .parent = {entry.parent},
            .textId = entry.text,
            .secondTextId = entry.status,
            .iconId = entry.icon,
            .kind = entry.placement ? kPlacedEntryKind : 0,
            .placement = entry.placement};
}

} // namespace

OvkCommandID MakeUniqueCommandID()
{
    return {vl::tolk::osdep::MakeGUID()};
}

bool CommandIDsDiffer(const OvkCommandID& a, const OvkCommandID& b) noexcept
{
    return a.guid != b.guid || a.param != b.param;
}

std::optional<FilledMenuEntry> FillMenuEntry(DWORD flags, const OvkMenuItemDef& def, long& position,
                                             CovProvider* provider)
{
    if ((flags & kBuildRouted) && (def.flags & OvkMenuItemDef::kNotWhenRouted))
        return std::nullopt;

    FilledMenuEntry filled;
    OvkMenuEntry& record = filled.record;
    record = {.sizeAndFields = sizeof record, .command = def.command, .type = def.type, .parent = def.parent};

    // A text that was asked for counts as present even when no module has it.
    const auto loadText = [&](const std::wstring& text, int id, DWORD field) {
        if (text.empty() && id == kNoResource)
            return CvlBStr();
        record.sizeAndFields |= field;
        return text.empty() ? LoadResourceString(id, provider) : CvlBStr(text);
    };
    filled.text = loadText(def.text, def.textId, kEntryHasText);
    filled.secondText = loadText(def.secondText, def.secondTextId, kEntryHasSecondText);
    record.text = filled.text.get();
    record.secondText = filled.secondText.get();

    if (namesSomething(def.command)) {
        record.sizeAndFields |= kEntryHasCommand;
        record.state = kCommandEnabled;
    }
    if (def.icon || def.iconId != kNoResource) {
        record.sizeAndFields |= kEntryHasIcon;
        record.icon = def.icon ? def.icon : LoadResourceIcon(provider, def.iconId);
    }
    if (namesSomething(def.parent)) {
        record.sizeAndFields |= kEntryHasFixedPosition;
        record.position = def.position;
    } else {
        record.position = def.position + position++;
    }
    if (def.kind != 0) {
        record.sizeAndFields |= kEntryHasPlacement;
        record.kind = def.kind;
        record.placement = def.placement;
    }
    return filled;
}

void AddMenuEntry(DWORD flags, const OvkMenuItemDef& def, IovEntryBuilder& builder, long& position,
                  CovProvider* provider)
{
    if (const auto filled = FillMenuEntry(flags, def, position, provider))
        builder.AddEntry(&filled->record);
}

void MenuWriter::add(const MenuEntry& entry)
{
    addDefinition(define(entry));
}

MenuWriter MenuWriter::addSubmenu(const MenuEntry& entry)
{
    MenuWriter inside(m_flags, m_builder, m_provider);
    inside.m_parent = MakeUniqueCommandID();

    OvkMenuItemDef def = define(entry);
    def.command = inside.m_parent;
    def.type = OvkEntryType::Submenu;
    addDefinition(std::move(def));
    return inside;
}

void MenuWriter::addSeparator(DWORD placement)
{
    OvkMenuItemDef def = define({.placement = placement});
    def.type = OvkEntryType::Separator;
    addDefinition(std::move(def));
}

void MenuWriter::addDefinition(OvkMenuItemDef def)
{
    if (!m_builder)
        return;
    if (!namesSomething(def.parent))
        def.parent = m_parent;
    // FillMenuEntry numbers only the entries that have no parent.
    if (namesSomething(def.parent))
        def.position += m_position++;
    AddMenuEntry(m_flags, def, *m_builder, m_position, m_provider);
}
