#pragma once

#include "provider/registry/ItemInfo.h"

#include <map>
#include <memory>

/// The item-info records by class. Records of one class stand in the order in which they were entered.
class ItemInfoRegistry {
public:
    using Records = std::multimap<GUID, std::unique_ptr<CovpBindableItemInfo>, GUIDLess>;

    template <class Record, class... Arguments>
    void enter(const GUID& key, const ItemRule& rule, const Arguments&... arguments)
    {
        m_records.emplace(key, std::make_unique<Record>(rule, arguments...));
    }

    const Records& records() const noexcept { return m_records; }

    // Both go on past a record that fails. They give S_OK for an item, else the result of the last record tried,
    // and S_FALSE when none was.

    /// The first item that an auto-create record makes, trying the most derived class first.
    HRESULT CreateItems(const ItemRequest& request, IUnknown* outer, IUnknown** item) const;
    /// The first item made on request once `index` records that apply have been passed over.
    HRESULT CreateNthItem(const ItemRequest& request, ULONG index, IUnknown* outer, IUnknown** item) const;

private:
    /// The records for a moniker's kind and then for each class of its path; every record when it has no kind.
    std::vector<CovpBindableItemInfo*> candidates(const VLIM& moniker, bool withClassless) const;

    Records m_records;
};
