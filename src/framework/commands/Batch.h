#pragma once

// What a provider contributes when several items are selected. The owning object supplies IUnknown.

#include "sdk/explorer/Commands.h"
#include "support/Boundary.h"

/// The body that the three builders share: `add` gets the address of a flag that starts out clear.
template <class Add>
HRESULT addBatchEntries(IUnknown* sink, Add&& add) noexcept
{
    BOOL added = FALSE;
    return sink ? guarded([&] { return add(&added); }) : E_POINTER;
}

class CovBatchMenu : public IovBatchMenu {
public:
    STDMETHODIMP AddMenuEntries(DWORD flags, IUnknown* sink, IEnumVLIM* selection) noexcept override
    {
        return addBatchEntries(sink, [&](BOOL* added) { return OnAddMenuEntries(flags, sink, selection, added); });
    }

protected:
    virtual ~CovBatchMenu() = default;
    virtual HRESULT OnAddMenuEntries(DWORD, IUnknown*, IEnumVLIM*, BOOL*) { return S_FALSE; }
};

class CovBatchPopupMenu : public IovBatchPopupMenu {
public:
    STDMETHODIMP AddPopupMenuEntries(DWORD flags, IUnknown* sink, IEnumVLIM* selection) noexcept override
    {
        return addBatchEntries(sink, [&](BOOL* added) { return OnAddPopupMenuEntries(flags, sink, selection, added); });
    }

protected:
    virtual ~CovBatchPopupMenu() = default;
    virtual HRESULT OnAddPopupMenuEntries(DWORD, IUnknown*, IEnumVLIM*, BOOL*) { return S_FALSE; }
};

class CovBatchToolbar : public IovBatchToolbar {
public:
    STDMETHODIMP AddToolbarButtons(DWORD flags, IUnknown* sink, IEnumVLIM* selection) noexcept override
    {
        return addBatchEntries(sink, [&](BOOL* added) { return OnAddToolbarButtons(flags, sink, selection, added); });
    }

protected:
    virtual ~CovBatchToolbar() = default;
    virtual HRESULT OnAddToolbarButtons(DWORD, IUnknown*, IEnumVLIM*, BOOL*) { return S_FALSE; }
};

class CovBatchCommand : public IovBatchCommand {
public:
    STDMETHODIMP Execute(GUID command, long param, long selection) noexcept override
    {
        return guarded([&] { return OnExecute(command, param, selection); });
    }

    STDMETHODIMP Update(OvkCmdUI* ui, long selection) noexcept override
    {
        return ui ? guarded([&] { return OnUpdate(ui, selection); }) : E_POINTER;
    }

    STDMETHODIMP Method5(OvkWord first, OvkWord second) noexcept override
    {
        return guarded([&] { return OnMethod5(first, second); });
    }

    STDMETHODIMP Method6(OvkWord first, OvkWord second) noexcept override
    {
        return guarded([&] { return OnMethod6(first, second); });
    }

protected:
    virtual ~CovBatchCommand() = default;
    virtual HRESULT OnExecute(const GUID&, long, long) { return S_FALSE; }
    virtual HRESULT OnUpdate(OvkCmdUI*, long) { return S_FALSE; }
    virtual HRESULT OnMethod5(OvkWord, OvkWord) { return S_FALSE; }
    virtual HRESULT OnMethod6(OvkWord, OvkWord) { return S_FALSE; }
};
