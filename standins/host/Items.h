#pragma once

#include "sdk/explorer/Provider.h"
#include "standins/model/Model.h"
#include "support/com/ComObject.h"

namespace standin {

/// A device folder or a network folder: every system has them, under the same ids.
bool isSystemFolder(const GUID& id);
const wchar_t* systemFolderName(const GUID& id);

/// T as an object that passes the interfaces it lacks on to T::queryParts.
template <class T>
class Composite final : public T {
public:
    using T::T;

    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override
    {
        const HRESULT own = T::template InternalQueryInterface<T>(this, iid, result);
        return own == E_NOINTERFACE ? this->queryParts(iid, result) : own;
    }

    STDMETHODIMP_(ULONG) AddRef() noexcept override { return this->InternalAddRef(); }

    [[gnu::noinline]] STDMETHODIMP_(ULONG) Release() noexcept override
    {
        const ULONG count = this->InternalRelease();
        if (count == 0) {
            this->PinForDestruction();
            delete this;
        }
        return count;
    }
};

/// One item of the explorer's tree. It aggregates the provider's item, where there is one, over a plain item of the
/// explorer's own, which has the object's name and, for a device, its property bag.
class Node : public CVLComObjectRoot, public IovSystemItem {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovSystemItem>(); }
    static CvlComPtr<Node> create(const VLIM& moniker);

    explicit Node(const VLIM& moniker);

    /// Asks the provider for its item: first one that it makes by itself, then one that overrides the plain item.
    void bind(IovProvider2& provider, const VLIM& moniker);

    STDMETHODIMP GetSystemObject(IovRemoteSystem** system) noexcept override;

protected:
    HRESULT queryParts(REFIID iid, void** result) noexcept;

private:
    const std::wstring m_machine;
    const CvlComPtr<IUnknown> m_plain;
    CvlComPtr<IUnknown> m_provided;
    const Open m_open{"explorer item"};
};

} // namespace standin
