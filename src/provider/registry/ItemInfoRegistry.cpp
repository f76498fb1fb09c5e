#include "provider/registry/ItemInfoRegistry.h"

std::vector<CovpBindableItemInfo*> ItemInfoRegistry::candidates(const VLIM& moniker, bool withClassless) const
{
    std::vector<CovpBindableItemInfo*> found;
    const auto append = [&](std::pair<Records::const_iterator, Records::const_iterator> range) {
        for (; range.first != range.second; ++range.first)
            found.push_back(range.first->second.get());
    };

    if (isNull(moniker.kind)) {
        append({m_records.begin(), m_records.end()});
        return found;
    }
    if (withClassless)
        append(m_records.equal_range(GUID{}));
    append(m_records.equal_range(moniker.kind));
    for (const GUID& classId : moniker.Path())
        append(m_records.equal_range(classId));
    return found;
}

HRESULT ItemInfoRegistry::CreateItems(const ItemRequest& request, IUnknown* outer, IUnknown** item) const
{
    const VLIM& moniker = request.moniker;
    HRESULT result = S_FALSE;
    for (CovpBindableItemInfo* record : candidates(moniker, false)) {
        // A record that cannot tell whether it applies does not apply.
        const bool applies = isNull(moniker.kind) ? guarded(false, [&] { return record->MatchesUnclassified(moniker); })
                                                  : record->rule().autoCreate;
        if (!applies)
            continue;
        result = record->CreateItem(request, outer, item);
        if (result == S_OK)
            break;
    }
    return result;
}

HRESULT ItemInfoRegistry::CreateNthItem(const ItemRequest& request, ULONG index, IUnknown* outer, IUnknown** item) const
{
    HRESULT result = S_FALSE;
    ULONG applicable = 0;
    for (CovpBindableItemInfo* record : candidates(request.moniker, true)) {
        // A record that cannot tell whether it applies does not apply.
        const bool applies = guarded(false, [&] { return record->CanCreateOnRequest(request, index); });
        if (!applies || applicable++ < index)
            continue;
        result = record->CreateItem(request, outer, item);
        if (result == S_OK)
            break;
    }
    return result;
}
