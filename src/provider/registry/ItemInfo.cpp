#include "provider/registry/ItemInfo.h"

#include "framework/moniker/Monikers.h"
#include "sdk/SystemApi.h"

namespace {

CvlComPtr<IovsObject> findStorageObject(const CovProvider& provider, const GUID& id) noexcept
{
    CvlComPtr<IovsObject> object;
    const auto host = provider.GetHost();
    return host && SUCCEEDED(host->GetStorageObject(id, object.put())) ? object : nullptr;
}

/// The index of the owner entry with this name, letter case aside.
std::optional<ULONG> findOwnerEntry(IovSysPropertyBag4& bag, std::wstring_view name)
{
    long count = 0;
    if (name.empty() || FAILED(bag.GetLong(kTagOwnerCount, &count)))
        return std::nullopt;
    for (long index = 0; index < count; ++index) {
        CvlBStr owner;
        if (SUCCEEDED(bag.GetString(kTagOwnerName + index, owner.put())) && equalsNoCase(owner.view(), name))
            return index;
    }
    return std::nullopt;
}

bool bind(const ItemRequest& request, const GUID& objectId, bool lookUp, CovItemUI& item)
{
    CvlComPtr<IovsObject> object;
    CvlComPtr<IovsStorage> storage;
    if (lookUp) {
        object = findStorageObject(request.provider, objectId);
        if (!object)
            return false;
        object->GetStorage(storage.put());
    }
    item.SetOverriddenItem(request.object);
    return SUCCEEDED(item.Bind(objectId, object.get(), CvlComPtr<IovsStorage2>(storage).get(), &request.provider));
}

} // namespace

std::optional<GUID> CovpBindableItemInfo::Match(const ItemRequest& request) const
{
    const VLIM& moniker = request.moniker;
    const bool matches = (!m_rule.predicate || (request.provider.*m_rule.predicate)(moniker)) &&
                         matchesMachine(moniker.machine) &&
                         (isNull(m_rule.requiredObjectId) || m_rule.requiredObjectId == moniker.objectId);
    return matches ? std::optional(moniker.objectId) : std::nullopt;
}

bool CovpBindableItemInfo::matchesMachine(const wchar_t* machine) const noexcept
{
    // Only a null name equals the empty filter; a name that is there but empty does not.
    if (m_rule.machineFilter.empty())
        return !machine || !(m_rule.filterFlags & kMachineMustEqual);
    const bool equal = orEmpty(machine) == m_rule.machineFilter;
    return !(m_rule.filterFlags & (equal ? kMachineMustDiffer : kMachineMustEqual));
}

bool CovpBindableItemInfo::CanCreateOnRequest(const ItemRequest& request, ULONG) const
{
    if (m_rule.autoCreate || !Match(request))
        return false;
    if (isNull(m_rule.interfaceId))
        return true;

    VLIM ownMoniker;
    const CvlComPtr<IovItemUI3> item(request.object);
    if (item && SUCCEEDED(item->GetVLIM(&ownMoniker)) && CompareVLIM(ownMoniker, request.moniker) != 0)
        return false;
    CvlComPtr<IUnknown> wanted;
    return request.object &&
           SUCCEEDED(request.object->QueryInterface(m_rule.interfaceId, reinterpret_cast<void**>(wanted.put())));
}

HRESULT CovpBindableItemInfo::CreateItem(const ItemRequest& request, IUnknown* outer, IUnknown** item) noexcept
{
    return guarded([&] {
        const auto objectId = Match(request);
        if (!objectId)
            return S_FALSE;
        const auto created = Instantiate(request, *objectId, outer);
        return created ? handOut(created, item) : E_FAIL;
    });
}

bool CovpBindableItemInfo::meetsCondition(const ItemRequest& request, ItemConditionTest condition) const
{
    if (!condition)
        return true;
    const auto object = findStorageObject(request.provider, request.moniker.objectId);
    return object && (request.provider.*condition)(object.get(), ItemCondition::StoredObject);
}

bool CovpBindableItemInfo::bindToStorage(const ItemRequest& request, const GUID& objectId, bool lookUpFirst,
                                         CovItemUI& item)
{
    if (!bind(request, objectId, lookUpFirst, item))
        return false;
    if (request.object)
        item.SetBindingInfo(this);
    else
        request.provider.EnterInSecondTable(item);
    request.provider.EnterInFirstTable(item);
    return true;
}

bool CovpBindableItemInfo::bindAsOverride(const ItemRequest& request, const GUID& objectId, const wchar_t* owner,
                                          CovItemUI& item)
{
    if (!bind(request, objectId, !isNull(objectId), item))
        return false;
    item.SetBindingInfo(this);
    item.SetOverrideName(owner);
    request.provider.EnterInFirstTable(item);
    return true;
}

std::optional<GUID> DeviceRule::findOwnerObject(const ItemRequest& request) const
{
    const CvlComPtr<IovSysPropertyBag4> bag(request.object);
    if (!bag)
        return std::nullopt;
    const auto entry = findOwnerEntry(*bag, orEmpty(ownerName));
    if (!entry && !orEmpty(ownerName).empty())
        return std::nullopt;
    if (isNull(deviceClass))
        return GUID{};

    GUID id{};
    const ULONG tag = ownerTag == 0 && entry ? kTagOwnerObjectId + *entry : ownerTag;
    if (tag == 0 || FAILED(bag->GetGUID(tag, &id)))
        return std::nullopt;
    const auto object = findStorageObject(request.provider, id);
    if (!object || object->IsOfClass(kOvsIncludeBaseClasses, deviceClass) != S_OK)
        return std::nullopt;
    if (condition && !(request.provider.*condition)(object.get(), ItemCondition::DeviceOverride))
        return std::nullopt;
    return id;
}
