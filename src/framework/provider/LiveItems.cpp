/*
 * Keeps bare item pointers in maps ordered by moniker, each guarded by its own table's lock. Items
 * are entered and looked up in one table at a time, while removal covers both and drops an entry
 * only if it still points to the given item.
 */
#include "framework/provider/LiveItems.h"

#include "framework/item/ItemUI.h"

void CovLiveItemTable::enter(CovItemUI& item)
{
    // The path takes no part in the order, so the key does without it.
    const VLIM& moniker = item.moniker();
    VLIM key = makeMoniker(moniker.machine, moniker.objectId, moniker.kind);
    key.qualifier = moniker.qualifier;

    const ScopedLock lock(m_lock);
    m_items.insert_or_assign(std::move(key), &item);
}

bool CovLiveItemTable::contains(const VLIM& moniker) const noexcept
{
    const ScopedLock lock(m_lock);
    return m_items.contains(moniker);
}

CvlComPtr<CovItemUI> CovLiveItemTable::find(const VLIM& moniker) const noexcept
{
    const ScopedLock lock(m_lock);
    const auto entry = m_items.find(moniker);
    // The reference is taken while the return value is built, before `lock` is destroyed.
    return entry == m_items.end() ? nullptr : entry->second;
}

void CovLiveItemTable::erase(const VLIM& moniker, const CovItemUI* only) noexcept
{
    const ScopedLock lock(m_lock);
    const auto entry = m_items.find(moniker);
    if (entry != m_items.end() && entry->second == only)
        m_items.erase(entry);
}

void CovLiveItems::remove(const VLIM& moniker, const CovItemUI* only) noexcept
{
    const ScopedLock lock(first.m_lock);
    // erase() takes this lock again, so its owner must be able to.
    first.erase(moniker, only);
    second.erase(moniker, only);
}
