#include "standins/model/Calls.h"
#include "standins/vlsysapi/PropertyBag.h"
#include "standins/vlsysapi/SystemApi.h"
#include "support/com/TaskMemory.h"

using namespace standin;

namespace {

HRESULT applyReservationRequest(const Property& request, Properties& device)
{
    const auto state = device.find(kTagReservationState);
    const bool heldByAnother = state != device.end() && state->second == Property(kReservedByAnotherSystem);

    switch (std::get<ULONG>(request)) {
    case kRequestRelease:
        if (!heldByAnother)
            device[kTagReservationState] = kNotReserved;
        return S_OK;
    case kRequestReserve:
        if (heldByAnother)
            return kSysErrReservedByAnotherSystem;
        [[fallthrough]];
    case kRequestOverride:
        device[kTagReservationState] = kReservedByThisSystem;
        return S_OK;
    default:
        return E_INVALIDARG;
    }
}

class Framework : public CVLComObjectRoot, public IovSysFramework {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovSysFramework>(); }

    explicit Framework(std::wstring_view machine) : m_machine(machine) {}

    STDMETHODIMP Persist(IovSysPropertyBag* bag, BOOL, BOOL* answer, BSTR* details) noexcept override
    {
        if (!bag || !answer || !details)
            return E_POINTER;
        *answer = FALSE;
        *details = nullptr;

        const HRESULT result =
            serve("IovSysFramework::Persist", [&] { return apply(*QueryInterfaceOrThrow<PropertyBag>(bag)); });
        const auto locked = model();
        if (const System* system = locked->findSystem(m_machine);
            FAILED(result) && system && !system->persistDetails.empty())
            handOut(system->persistDetails, details);
        return result;
    }

    // The module never asks these of a framework.
    STDMETHODIMP GetBagsByValue(OvkWord, IovSysEnumObject**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetBagsByThreeValues(OvkWord, OvkWord, OvkWord, IovSysEnumObject**) noexcept override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP GetTextsByValue(OvkWord, IovSysEnumString**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetBagByText(LPCWSTR, IUnknown**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetObjectsByText(LPCWSTR, IovSysEnumObject**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP RegisterForNotifications(LPCWSTR, IovSysNotificationHandler*, void*) noexcept override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP SendBagAndValues(IovSysPropertyBag*, ULONG, const OvkWord*, BOOL) noexcept override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP CreatePropertyBag(IUnknown**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SendTextAndValue(LPCWSTR, OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetValue(OvkWord*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetTwoTextsByTwoTexts(LPCWSTR, LPCWSTR, BSTR*, BSTR*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SendThreeTexts(LPCWSTR, LPCWSTR, LPCWSTR) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetBag(IUnknown**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SendTextAndFlag(LPCWSTR, BOOL) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetTextByTextAndTwoValues(LPCWSTR, OvkWord, OvkWord, BSTR*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetValueByThreeTextsAndFlag(LPCWSTR, LPCWSTR, BOOL, LPCWSTR, OvkWord*) noexcept override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP SendThreeTextsAndFlag(LPCWSTR, LPCWSTR, BOOL, LPCWSTR) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SendTwoTexts(LPCWSTR, LPCWSTR) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetValueWithDetails(LPCWSTR, OvkWord, OvkWord*, BSTR*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SendFlag(BYTE) noexcept override { return E_NOTIMPL; }

private:
    HRESULT apply(PropertyBag& bag) const
    {
        const auto locked = model();
        Object& device = locked->object(bag.device());
        if (locked->findSystem(device.machine) != locked->findSystem(m_machine))
            return E_INVALIDARG;

        const Properties& wanted = bag.properties(locked);
        const auto request = wanted.find(kTagReservationRequest);
        return request == wanted.end() ? S_OK : applyReservationRequest(request->second, device.properties);
    }

    const std::wstring m_machine;
    const Open m_open{"system framework"};
};

class Collection : public CVLComObjectRoot, public IovSysPropertyBagCollection {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovSysPropertyBagCollection>(); }

    std::size_t size() const noexcept { return m_bags.size(); }

    STDMETHODIMP Add(IovSysPropertyBag* bag) noexcept override
    {
        return serve("IovSysPropertyBagCollection::Add", [&] { m_bags.emplace_back(bag); });
    }

private:
    std::vector<CvlComPtr<IovSysPropertyBag>> m_bags;
    const Open m_open{"property-bag collection"};
};

} // namespace

CvlComPtr<IovSysFramework> standin::openFramework(std::wstring_view machine) noexcept
{
    return guarded(CvlComPtr<IovSysFramework>(), [&] { return CVLComObject<Framework>::CreateAddRefed(machine); });
}

std::size_t standin::sizeOfCollection(IovSysPropertyBagCollection& collection) noexcept
{
    return static_cast<Collection&>(collection).size();
}

HRESULT vlsysInstantiateFramework2(OvkWord first, OvkWord second, IovSysFramework** framework) noexcept
{
    return serve("vlsysInstantiateFramework2", [&] {
        if (first != 1 || second != 0)
            return E_INVALIDARG;
        return handOut(CVLComObject<Framework>::CreateAddRefed(L""), framework);
    });
}

HRESULT vlsysCreatePropertyBagCollection(IovSysPropertyBagCollection** collection) noexcept
{
    return serve("vlsysCreatePropertyBagCollection",
                 [&] { return handOut(CVLComObject<Collection>::CreateAddRefed(), collection); });
}
