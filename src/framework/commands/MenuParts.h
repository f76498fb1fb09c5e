#pragma once

// The parts of an item that build its menus, toolbar and status bar. Their handlers may throw.

#include "framework/commands/MenuEntries.h"
#include "framework/commands/Router.h"
#include "framework/provider/Provider.h"
#include "support/com/ComObject.h"

/// What the four parts share: the owner adds its entries first, and each routed extension after it. A build succeeds
/// whatever the owner's part answered: the entries that it added before it failed stay, and the extensions add theirs.
template <class Interface, auto Build>
class CovBuilderPart : public virtual CVLComObjectRoot, public Interface, public CovRouter<Interface> {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<Interface>(); }

protected:
    ~CovBuilderPart() = default;

    template <class AddOwnEntries>
    HRESULT build(DWORD flags, IUnknown* builder, AddOwnEntries&& addOwnEntries) noexcept
    {
        if (!builder)
            return E_POINTER;
        guarded(addOwnEntries);
        for (const auto& route : this->routes())
            (route.get()->*Build)(flags | kBuildRouted, builder);
        return S_OK;
    }
};

/// A part whose owner adds its entries through a MenuWriter.
template <class Interface, auto Build, class Builder>
class CovEntryPart : public CovBuilderPart<Interface, Build> {
public:
    /// Whose texts and icons the entries show, with its reference. Null stands for the current provider.
    virtual CvlComPtr<CovProvider> provider() const noexcept { return nullptr; }

protected:
    ~CovEntryPart() = default;

    template <class Part>
    HRESULT buildEntries(DWORD flags, IUnknown* builder, void (Part::*handler)(MenuWriter&)) noexcept
    {
        return this->build(flags, builder, [&] {
            const CvlComPtr<CovProvider> owner = provider();
            MenuWriter menu(flags, CvlComPtr<Builder>(builder), owner.get());
            (static_cast<Part*>(this)->*handler)(menu);
        });
    }
};

class CovMenu : public CovEntryPart<IovMenu, &IovMenu::BuildMenu, IovMenuBuilder> {
public:
    STDMETHODIMP BuildMenu(DWORD flags, IUnknown* builder) noexcept override
    {
        return buildEntries(flags, builder, &CovMenu::OnMenu);
    }

protected:
    ~CovMenu() = default;
    virtual void OnMenu(MenuWriter& /*menu*/) {}
};

class CovPopupMenu : public CovEntryPart<IovPopupMenu, &IovPopupMenu::BuildPopupMenu, IovMenuBuilder> {
public:
    STDMETHODIMP BuildPopupMenu(DWORD flags, IUnknown* builder) noexcept override
    {
        return buildEntries(flags, builder, &CovPopupMenu::OnPopupMenu);
    }

protected:
    ~CovPopupMenu() = default;
    virtual void OnPopupMenu(MenuWriter& /*menu*/) {}
};

class CovToolbar : public CovEntryPart<IovToolbar, &IovToolbar::BuildToolbar, IovToolbarBuilder> {
public:
    STDMETHODIMP BuildToolbar(DWORD flags, IUnknown* builder) noexcept override
    {
        return buildEntries(flags, builder, &CovToolbar::OnToolbar);
    }

protected:
    ~CovToolbar() = default;
    virtual void OnToolbar(MenuWriter& /*toolbar*/) {}
};

class CovStatusbar : public CovBuilderPart<IovStatusbar, &IovStatusbar::BuildStatusbar> {
public:
    STDMETHODIMP BuildStatusbar(DWORD flags, IUnknown* statusbar) noexcept override
    {
        long position = 0;
        return build(flags, statusbar, [&] { OnStatusbar(flags, statusbar, &position); });
    }

protected:
    ~CovStatusbar() = default;
    virtual HRESULT OnStatusbar(DWORD /*flags*/, IUnknown* /*statusbar*/, long* /*position*/) { return S_FALSE; }
};
