#pragma once

#include "framework/moniker/Monikers.h"
#include "framework/provider/Provider.h"
#include "support/Lock.h"
#include "support/com/ComPtr.h"

#include <map>

class CovItemUI;

/// Items by moniker, held without references. Any thread may call it.
class CovLiveItemTable {
public:
    void enter(CovItemUI& item);
    bool contains(const VLIM& moniker) const noexcept;
    CvlComPtr<CovItemUI> find(const VLIM& moniker) const noexcept;

private:
    friend class CovLiveItems;

    void erase(const VLIM& moniker, const CovItemUI* only) noexcept;

    mutable Brindle::CvlCS m_lock ACQUIRED_AFTER(CovProvider::s_lock);
    std::map<VLIM, CovItemUI*, VLIMLess> m_items GUARDED_BY(m_lock);
};

/// What a provider shares with its items, so that the explorer may release them in either order.
// Where more than one of these locks is held, they are taken in one order: CovProvider::s_lock, the first table's,
// the second's, so nothing that holds a table's lock may ask for the provider. The tables' locks are marked to come
// after CovProvider::s_lock; between the two tables the marks cannot say, since their locks are the same member of two
// objects, and a test races the two.
class CovLiveItems {
public:
    /// Takes the item's entries under the moniker out of both tables in one step. A newer item of the same object may
    /// stand there by now, and its entries stay.
    void remove(const VLIM& moniker, const CovItemUI* only) noexcept;

    /// Lets an item's count fall, and takes its entries out when it reaches 0, before any part of the item goes. The
    /// count falls with both tables locked, and a look-up adds its reference under its table's lock, so it finds a
    /// live item or none. `fall` lowers the count and gives the new one.
    template <class Fall>
    ULONG release(const VLIM& moniker, const CovItemUI* item, Fall&& fall) noexcept
    {
        const ScopedLock firstLock(first.m_lock);
        const ScopedLock secondLock(second.m_lock);
        const ULONG count = fall();
        if (count == 0)
            remove(moniker, item);
        return count;
    }

    CovProvider* provider GUARDED_BY(CovProvider::s_lock) = nullptr; ///< null once it is gone
    CovLiveItemTable first;                                          ///< every item
    CovLiveItemTable second;                                         ///< the items that override no other
};
