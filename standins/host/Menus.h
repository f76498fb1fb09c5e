#pragma once

// The explorer's side of menus, toolbars and the lists that an item hands out. A failure gives an empty list; a caller
// who wants to know passes `answer`.

#include "sdk/explorer/Item.h"
#include "sdk/explorer/View.h"
#include "sdk/explorer/Wizard.h"
#include "support/com/ComObject.h"

#include <string>
#include <vector>

namespace standin {

/// An OvkMenuEntry with texts of its own.
struct MenuItem {
    DWORD sizeAndFields = 0;
    OvkEntryType type = OvkEntryType::Command;
    OvkCommandID command;
    OvkCommandID parent;
    std::wstring text;
    std::wstring secondText;
    HICON icon = nullptr;
    DWORD state = 0;
    long position = 0;
    DWORD kind = 0;
    DWORD placement = 0;
    OvkCommandID target; ///< the builder's command target when the entry was added
};
using Menu = std::vector<MenuItem>;

/// Collects the entries that are added to it.
template <class Interface>
class Builder : public CVLComObjectRoot, public Interface {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<Interface>(); }

    STDMETHODIMP AddEntry(const OvkMenuEntry* entry) noexcept override;
    STDMETHODIMP ExchangeCommandTarget(OvkCommandID newTarget, OvkCommandID* previous) noexcept override;

    Menu entries;
    OvkCommandID target;
};
using MenuBuilder = CVLComObject<Builder<IovMenuBuilder>>;
using ToolbarBuilder = CVLComObject<Builder<IovToolbarBuilder>>;

// The entries of an item, or of anything else that has the menu interfaces, in the order in which they were added.
Menu menuBarOf(IUnknown* owner, DWORD flags = 0, HRESULT* answer = nullptr);
Menu popupMenuOf(IUnknown* owner, DWORD flags = 0, HRESULT* answer = nullptr);
Menu toolbarOf(IUnknown* owner, DWORD flags = 0, HRESULT* answer = nullptr);

/// A separator is "-".
std::vector<std::wstring> textsOf(const Menu& menu);

/// Asks as the explorer does before it shows an entry: a command is enabled unless its update says otherwise.
bool isEnabled(IovItemUI* item, const OvkCommandID& command);

/// Empty when the item fails to give it.
std::wstring nameOf(IovItemUI* item);
std::wstring nameOf(IovItemView* view);
std::vector<CvlComPtr<IovItemView3>> viewsOf(IovItemUI2* item, DWORD flags = 0, HRESULT* answer = nullptr);
/// The ids of the item's child objects.
std::vector<GUID> childrenOf(IovItemUI2* item, HRESULT* answer = nullptr);

/// An OvkCreateNewRecord with a name of its own.
struct WizardEntry {
    std::wstring name;
    HICON icon = nullptr;
    HICON secondIcon = nullptr;
    GUID id{};
    GUID parent{};
    OvkWord word = 0;
    DWORD flags = 0;
};

std::vector<WizardEntry> entriesOf(IovCreateNewWizard4* wizard, const GUID& category, const VLIM& target,
                                   HRESULT* answer = nullptr);

} // namespace standin
