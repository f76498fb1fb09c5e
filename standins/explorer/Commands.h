#pragma once

// What the module offers to do, in the order and the state in which the user sees it.

#include "standins/explorer/Outline.h"

namespace explorer {

/// An entry of a menu or a toolbar. One without a text is a separator; one without an action is a submenu.
struct Command {
    std::wstring text{};
    std::function<void()> run{};
    bool enabled = true;
    HICON icon = nullptr;
    std::wstring tip{};
    std::vector<Command> submenu{};

    bool isSeparator() const { return text.empty(); }
    /// Without the mark of its access key.
    std::wstring plainText() const;
};
using Commands = std::vector<Command>;

/// Adds a group behind a separator, which is left out when there is nothing to separate.
void appendGroup(Commands& commands, const Commands& group);

/// The menus of the menu bar that the module adds to.
Commands moduleMenusOf(const Outline& outline);
Commands contextMenuOf(const Outline& outline, const Place& place);
Commands toolbarOf(const Outline& outline, const Place& place);
/// The wizard's entries; only a device folder has any.
Commands createNewListOf(const Outline& outline, const Place& place,
                         const std::function<void(const Place&)>& onCreated);

/// The explorer's own part of creating a task, a channel or a scale. Gives nothing for any other kind.
std::optional<Place> createObject(const standin::CreateNewRequest& request);

} // namespace explorer
