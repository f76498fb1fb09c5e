/*
 * Turns the flat entry lists that items and the wizard supply into trees of Command, and gives new
 * objects their names. Both kinds of list name an entry's parent by GUID, so the trees are built
 * by recursing from the entry without a parent. Nothing is executed while a list is built: each
 * action is a closure with copies of what it needs, because it runs long after the lists are gone.
 * createObject stands apart and works on the model directly.
 */
#include "standins/explorer/Commands.h"

#include "support/com/Moniker.h"

#include <algorithm>

using namespace standin;

namespace explorer {
namespace {

/// The entries under one parent, the highest placement first.
Commands arrange(const Menu& menu, const GUID& parent, const CvlComPtr<IovItemUI5>& item)
{
    Menu entries;
    std::ranges::copy_if(menu, std::back_inserter(entries),
                         [&](const MenuItem& entry) { return entry.parent.guid == parent; });
    // The sort is stable, so entries with equal placement keep the order in which the menu lists
    // them.
    std::ranges::stable_sort(entries, std::greater(), &MenuItem::placement);

    Commands commands;
    Commands group;
    for (const MenuItem& entry : entries) {
        if (entry.type == OvkEntryType::Separator) {
            // Separators only close the current group. As appendGroup skips empty groups, leading,
            // trailing and doubled separators vanish: separator, A, separator, separator, B
            // becomes A, separator, B.
            appendGroup(commands, std::exchange(group, {}));
            continue;
        }
        Command& command = group.emplace_back(Command{.text = entry.text, .icon = entry.icon, .tip = entry.secondText});
        if (entry.type == OvkEntryType::Submenu) {
            // The children are the entries whose parent is this entry's command GUID. The
            // recursion ends where no entry names the GUID as its parent, so parents must not form
            // a cycle.
            command.submenu = arrange(menu, entry.command.guid, item);
            command.enabled = !command.submenu.empty();
        } else {
            // Submenus get no action, and the views tell the two apart by that.
            command.run = [item, id = entry.command] { item->Execute(id.guid, id.param); };
            command.enabled = isEnabled(item.get(), entry.command);
        }
    }
    appendGroup(commands, group);
    return commands;
}

bool isNameInUse(const std::wstring& machine, const std::wstring& name)
{
    // Kept in a variable so that what model() returns lives until the search is over.
    const auto locked = model();
    return std::ranges::any_of(locked->objects, [&](const auto& entry) {
        return entry.second.machine == machine && equalsNoCase(entry.second.name(), name);
    });
}

} // namespace

std::wstring Command::plainText() const
{
    std::wstring plain = text;
    std::erase(plain, L'&');
    return plain;
}

void appendGroup(Commands& commands, const Commands& group)
{
    // A default Command has no text, which makes it the separator.
    if (!commands.empty() && !group.empty())
        commands.emplace_back();
    commands.insert(commands.end(), group.begin(), group.end());
}

Commands moduleMenusOf(const Outline& outline)
{
    const auto item = outline.host().globalItem();
    // If menuBarOf leaves the answer alone, check gets a failure here. The context menu and the
    // toolbar start from S_OK instead, so there the same case counts as success.
    HRESULT answer = E_NOINTERFACE;
    const Menu menu = menuBarOf(item.get(), 0, &answer);
    outline.check(answer, "menu bar", Outline::roots().front());
    return {{.text = L"&Tools", .submenu = arrange(menu, kExplorerToolsMenu, item)},
            {.text = L"&Help", .submenu = arrange(menu, kExplorerHelpMenu, item)}};
}

Commands contextMenuOf(const Outline& outline, const Place& place)
{
    const auto item = outline.itemOf(place);
    HRESULT answer = S_OK;
    const Menu menu = popupMenuOf(item.get(), 0, &answer);
    outline.check(answer, "context menu", place);
    return arrange(menu, {}, item);
}

Commands toolbarOf(const Outline& outline, const Place& place)
{
    const auto item = outline.itemOf(place);
    HRESULT answer = S_OK;
    const Menu menu = standin::toolbarOf(item.get(), 0, &answer);
    outline.check(answer, "toolbar", place);
    Commands buttons = arrange(menu, {}, item);
    // Entries below kExplorerNetworkToolbar are not reached from the empty parent, so they are
    // fetched on their own and follow as a second group.
    appendGroup(buttons, arrange(menu, kExplorerNetworkToolbar, item));
    return buttons;
}

Commands createNewListOf(const Outline& outline, const Place& place, const std::function<void(const Place&)>& onCreated)
{
    if (place != deviceFolderOf(place.machine) || !isOnline(place.machine))
        return {};
    const GUID category = place.machine.empty() ? kCategoryDevice : kCategoryRemoteDevice;
    // A function rather than a value: the moniker is built afresh for the listing and again
    // whenever an action runs.
    const auto target = [place] { return makeMoniker(place.machine.c_str(), place.id, kKindFolder); };
    const auto wizard = outline.host().wizard(category);
    HRESULT answer = E_NOINTERFACE;
    const auto entries = entriesOf(wizard.get(), category, target(), &answer);
    outline.check(answer, "create-new list", place);

    // A std::function because the lambda has to call itself. It captures by reference, so it must
    // not outlive this call.
    const std::function<Commands(const GUID&)> entriesUnder = [&](const GUID& parent) {
        Commands commands;
        for (const WizardEntry& entry : entries) {
            if (entry.parent != parent)
                continue;
            Command& command = commands.emplace_back(
                Command{.text = entry.name, .icon = entry.icon, .submenu = entriesUnder(entry.id)});
            // An entry with children only opens its submenu and gets no action.
            if (!command.submenu.empty())
                continue;
            // Copies the wizard, the entry, the place and the callback. Only S_OK counts as
            // created, so other success codes do not reach onCreated. The callback may be null as
            // long as no action is run.
            command.run = [=] {
                const VLIM folder = target();
                if (VLIM created; wizard->RunEntry2(&folder, &entry.id, entry.word, &created) == S_OK)
                    onCreated({place.machine, created.objectId});
            };
        }
        return commands;
    };
    return entriesUnder({});
}

std::optional<Place> createObject(const CreateNewRequest& request)
{
    struct Kind {
        GUID id;
        const wchar_t* stem;
        GUID (*add)(const std::wstring&, std::wstring_view);
    };
    static const Kind kinds[] = {{kCreateKindTask, L"Task", addTask},
                                 {kCreateKindChannel, L"Channel", addChannel},
                                 {kCreateKindScale, L"Scale", addScale}};

    const auto* kind = std::ranges::find(kinds, request.kind, &Kind::id);
    if (kind == std::end(kinds))
        return std::nullopt;
    const std::wstring machine = model()->system(request.machine).name;
    // Takes the lowest free number, ignoring case: with Task1 and task3 present, the next task is
    // Task2.
    for (int number = 1;; ++number) {
        if (const std::wstring name = kind->stem + std::to_wstring(number); !isNameInUse(machine, name))
            return Place{machine, kind->add(name, machine)};
    }
}

} // namespace explorer
