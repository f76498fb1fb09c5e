#pragma once

#include "framework/commands/Command.h"
#include "framework/commands/MenuParts.h"

/// Menus and a toolbar that no extension adds to. Each build gives its handler's result; handlers may throw.
class CovPlainMenus {
public:
    HRESULT BuildMenu(DWORD flags, IUnknown* builder) noexcept { return run(&CovPlainMenus::OnMenu, flags, builder); }

    HRESULT BuildPopupMenu(DWORD flags, IUnknown* builder) noexcept
    {
        return run(&CovPlainMenus::OnPopupMenu, flags, builder);
    }

    HRESULT BuildToolbar(DWORD flags, IUnknown* builder) noexcept
    {
        return run(&CovPlainMenus::OnToolbar, flags, builder);
    }

protected:
    ~CovPlainMenus() = default;

    virtual HRESULT OnMenu(DWORD /*flags*/, IUnknown* /*builder*/, long* /*position*/) { return S_FALSE; }
    virtual HRESULT OnPopupMenu(DWORD /*flags*/, IUnknown* /*builder*/, long* /*position*/) { return S_FALSE; }
    virtual HRESULT OnToolbar(DWORD /*flags*/, IUnknown* /*builder*/, long* /*position*/) { return S_FALSE; }

private:
    HRESULT run(HRESULT (CovPlainMenus::*handler)(DWORD, IUnknown*, long*), DWORD flags, IUnknown* builder) noexcept
    {
        long position = 0;
        return guarded([&] { return (this->*handler)(flags, builder, &position); });
    }
};

/// A command target that is not a tree item: the base of the item views.
class CovItemUISimple : public CovCommand,
                        public CovStatusbar,
                        public IovMenu,
                        public IovPopupMenu,
                        public IovToolbar,
                        protected CovPlainMenus {
public:
    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<IovMenu, IovPopupMenu, IovToolbar, CVLComChain<CovCommand>,
                                  CVLComChain<CovStatusbar>>();
    }

    STDMETHODIMP BuildMenu(DWORD flags, IUnknown* builder) noexcept override
    {
        return CovPlainMenus::BuildMenu(flags, builder);
    }

    STDMETHODIMP BuildPopupMenu(DWORD flags, IUnknown* builder) noexcept override
    {
        return CovPlainMenus::BuildPopupMenu(flags, builder);
    }

    STDMETHODIMP BuildToolbar(DWORD flags, IUnknown* builder) noexcept override
    {
        return CovPlainMenus::BuildToolbar(flags, builder);
    }

protected:
    ~CovItemUISimple() = default;
};
