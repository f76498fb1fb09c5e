#include "framework/attributes/RowItems.h"

#include "framework/moniker/Monikers.h"
#include "framework/moniker/StorageMoniker.h"

VLIM monikerOfRow(const OvkAttributeRow& row)
{
    VLIM moniker;
    moniker.objectId = row.objectId;
    throwIfFailed(SetLocalOrRemoteMachine(row.machine.get(), &moniker));
    return moniker;
}

void pointRowAt(OvkAttributeRow& row, IovsObject& object)
{
    throwIfFailed(object.GetID(&row.objectId));
    if (const std::wstring machine = GetObjectMachineName(&object); !isLocalMachine(machine))
        row.machine = CvlBStr(machine);
}

CvlComPtr<IovItemUI> GetRowItem(const CovItemUI& owner, const OvkAttributeRow& row)
{
    const VLIM moniker = monikerOfRow(row);
    CvlComPtr<IUnknown> item;
    if (const auto host = owner.host())
        host->GetItemUI(&moniker, item.put());
    return CvlComPtr<IovItemUI>(item);
}

CvlComPtr<IUnknown> GetRowExtensionItem(const CovItemUI& owner, const OvkAttributeRow& row)
{
    const auto host = owner.host();
    CvlComPtr<IUnknown> item;
    if (const CvlComPtr<IovItemExtensions> extensions{host}) {
        const VLIM moniker = monikerOfRow(row);
        extensions->GetItemExtension(&moniker, item.put());
    } else if (host) {
        host->GetClassExtension(row.objectId, item.put());
    }
    return item;
}

CvlComPtr<IovItemUI> GetItemForObject(const CovItemUI& owner, IovsObject* object)
{
    if (!object)
        return nullptr;
    OvkAttributeRow row;
    pointRowAt(row, *object);
    return GetRowItem(owner, row);
}

CvlComPtr<IovIconCache> iconCacheOf(const CovItemUI& owner)
{
    CvlComPtr<IovIconCache> cache;
    if (const auto host = owner.host())
        throwIfFailed(host->GetIconCache(cache.put()));
    if (!cache)
        throw E_FAIL;
    return cache;
}
