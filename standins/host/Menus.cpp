/*
 * Plays the explorer towards an item: it calls the item's methods and turns what comes back into
 * plain vectors. For menus and toolbars it passes in a Builder, which the item fills through
 * AddEntry, and then reads the builder's entries. Views, children and wizard entries come as task
 * memory arrays, which are freed here once their contents have been taken over.
 */
#include "standins/host/Menus.h"

#include "standins/model/Calls.h"
#include "standins/model/Store.h"
#include "support/com/TaskMemory.h"

namespace standin {
namespace {

// Stores the result even when it is a failure. Callers that skip the call for a null item leave
// the answer as it was, so it needs a starting value.
bool succeeded(HRESULT result, HRESULT* answer)
{
    if (answer)
        *answer = result;
    return SUCCEEDED(result);
}

/// An item is asked through its own interface, where it may decide to add nothing.
template <class BuilderObject, class Part>
Menu build(IUnknown* owner, DWORD flags, HRESULT* answer, decltype(&IovItemUI::BuildMenu) ofItem,
           HRESULT (STDMETHODCALLTYPE Part::*ofPart)(DWORD, IUnknown*) noexcept)
{
    const auto builder = BuilderObject::CreateAddRefed();
    // An owner with IovItemUI is asked only through that, even if it has the separate menu
    // interface as well. An owner with neither gives an empty menu and leaves the answer alone.
    if (const CvlComPtr<IovItemUI> item{owner})
        succeeded((*item.*ofItem)(flags, builder.get()), answer);
    else if (const CvlComPtr<Part> part{owner})
        succeeded((*part.*ofPart)(flags, builder.get()), answer);
    return builder->entries;
}

template <class Named>
std::wstring readName(Named* named)
{
    CvlBStr name;
    return named && SUCCEEDED(named->GetName(name.put())) ? name.str() : L"";
}

} // namespace

template <class Interface>
HRESULT Builder<Interface>::AddEntry(const OvkMenuEntry* entry) noexcept
{
    return serve("IovEntryBuilder::AddEntry", [&] {
        // Copies both texts, as the pointers belong to the caller, and turns null into an empty
        // text. The entry keeps the target of this moment: added under target A, it still has A
        // after an exchange to B.
        entries.push_back({entry->sizeAndFields, entry->type, entry->command, entry->parent,
                           std::wstring(orEmpty(entry->text)), std::wstring(orEmpty(entry->secondText)), entry->icon,
                           entry->state, entry->position, entry->kind, entry->placement, target});
    });
}

template <class Interface>
HRESULT Builder<Interface>::ExchangeCommandTarget(OvkCommandID newTarget, OvkCommandID* previous) noexcept
{
    return serve("IovEntryBuilder::ExchangeCommandTarget", [&] {
        const OvkCommandID old = std::exchange(target, newTarget);
        if (previous)
            *previous = old;
    });
}

// The members are defined in this file, so other files can link only against the instances named
// here. A builder for another interface needs its own line.
template class Builder<IovMenuBuilder>;
template class Builder<IovToolbarBuilder>;

Menu menuBarOf(IUnknown* owner, DWORD flags, HRESULT* answer)
{
    return build<MenuBuilder>(owner, flags, answer, &IovItemUI::BuildMenu, &IovMenu::BuildMenu);
}

Menu popupMenuOf(IUnknown* owner, DWORD flags, HRESULT* answer)
{
    return build<MenuBuilder>(owner, flags, answer, &IovItemUI::BuildPopupMenu, &IovPopupMenu::BuildPopupMenu);
}

Menu toolbarOf(IUnknown* owner, DWORD flags, HRESULT* answer)
{
    return build<ToolbarBuilder>(owner, flags, answer, &IovItemUI::BuildToolbar, &IovToolbar::BuildToolbar);
}

std::vector<std::wstring> textsOf(const Menu& menu)
{
    std::vector<std::wstring> texts;
    for (const MenuItem& entry : menu)
        texts.push_back(entry.type == OvkEntryType::Separator ? L"-" : entry.text);
    return texts;
}

bool isEnabled(IovItemUI* item, const OvkCommandID& command)
{
    // The flag is set beforehand and the result of UpdateCommand is not looked at, so a command
    // counts as disabled only if the item clears the flag.
    OvkCmdUI ui{.command = command.guid, .param = command.param, .flags = kCommandEnabled};
    item->UpdateCommand(&ui);
    return (ui.flags & kCommandEnabled) != 0;
}

std::wstring nameOf(IovItemUI* item)
{
    return readName(item);
}

std::wstring nameOf(IovItemView* view)
{
    return readName(view);
}

std::vector<CvlComPtr<IovItemView3>> viewsOf(IovItemUI2* item, DWORD flags, HRESULT* answer)
{
    UniqueTaskMemory<IovItemView*> array;
    ULONG count = 0;
    std::vector<CvlComPtr<IovItemView3>> views;
    if (item && succeeded(item->GetViews(flags, array.put(), &count), answer)) {
        // Each pointer in the array carries a reference, which attach takes over without adding
        // one. The holder of the array frees only the array itself.
        for (IovItemView* view : std::span(array.get(), count))
            views.emplace_back(CvlComPtr<IovItemView>::attach(view));
    }
    return views;
}

std::vector<GUID> childrenOf(IovItemUI2* item, HRESULT* answer)
{
    UniqueTaskMemory<IUnknown*> array;
    ULONG count = 0;
    std::vector<GUID> ids;
    if (item && succeeded(item->GetChildObjects(array.put(), &count), answer)) {
        // The temporary pointer keeps the child alive until its id has been read, then releases
        // it.
        for (IUnknown* child : std::span(array.get(), count))
            ids.push_back(idOfObject(CvlComPtr<IUnknown>::attach(child).get()));
    }
    return ids;
}

std::vector<WizardEntry> entriesOf(IovCreateNewWizard4* wizard, const GUID& category, const VLIM& target,
                                   HRESULT* answer)
{
    UniqueTaskMemory<OvkCreateNewRecord> array;
    ULONG count = 0;
    std::vector<WizardEntry> entries;
    if (wizard && succeeded(wizard->GetEntriesForItem2(category, &target, &count, array.put()), answer)) {
        // The names become strings of their own, so the entries outlive the array.
        for (const OvkCreateNewRecord& record : std::span(array.get(), count))
            entries.push_back({CvlBStr(record.name, true).str(), record.icon, record.secondIcon, record.entry,
                               record.parent, record.word, record.flags});
    }
    return entries;
}

} // namespace standin
