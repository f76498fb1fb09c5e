#include "standins/model/Calls.h"
#include "standins/model/Store.h"
#include "support/com/ComObject.h"
#include "support/com/TaskMemory.h"

using namespace standin;

namespace {

class Discovery : public CVLComObjectRoot, public IovRemoteDiscovery {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovRemoteDiscovery>(); }

    STDMETHODIMP SetAddress(const wchar_t* address, OvkWord, OvkWord, OvkWord, OvkWord) noexcept override
    {
        return serve("IovRemoteDiscovery::SetAddress", [&] { m_address = orEmpty(address); });
    }

    STDMETHODIMP GetRemoteSystem(IUnknown** system) noexcept override
    {
        return serve("IovRemoteDiscovery::GetRemoteSystem", [&] {
            const auto found = m_address.empty() ? nullptr : openSystem(m_address);
            const bool reachable = found && model()->system(m_address).connectionState >= 0;
            return reachable ? handOut(found, system) : E_FAIL;
        });
    }

private:
    std::wstring m_address;
    const Open m_open{"remote discovery"};
};

} // namespace

HRESULT ovrcAttachRSFrameworkObserver(IUnknown* framework, IovRemoteFrameworkObserver* observer)
{
    return serve("ovrcAttachRSFrameworkObserver", [&] {
        if (!framework || !observer)
            return E_POINTER;
        model()->frameworkObservers.push_back({.observer = observer});
        return S_OK;
    });
}

HRESULT ovrcDetachRSFrameworkObserver(IovRemoteFrameworkObserver* observer)
{
    return serveRelease("ovrcDetachRSFrameworkObserver", [&] {
        const auto isTheOne = [&](const FrameworkAdvise& advise) { return advise.observer.get() == observer; };
        return std::erase_if(model()->frameworkObservers, isTheOne) > 0 ? S_OK : E_INVALIDARG;
    });
}

HRESULT ovrcCreateRemoteDiscovery2(OvkWord, IovRemoteDiscovery** discovery)
{
    return serve("ovrcCreateRemoteDiscovery2",
                 [&] { return handOut(CVLComObject<Discovery>::CreateAddRefed(), discovery); });
}
