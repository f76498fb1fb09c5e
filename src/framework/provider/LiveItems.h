#pragma once

#include "framework/moniker/Monikers.h"
#include "support/Lock.h"
#include "support/com/ComPtr.h"

#include <map>

class CovItemUI;
class CovProvider;

/// Items by moniker, held without references. Any thread may call it.
class CovLiveItemTable {
public:
    void enter(CovItemUI& item);
    bool contains(const VLIM& moniker) const noexcept;
    CvlComPtr<CovItemUI> find(const VLIM& moniker) const noexcept;

private:
    friend class CovLiveItems;

    void erase(const VLIM& moniker, const CovItemUI* only) noexcept;

    mutable Brindle::CvlCS m_lock;
    std::map<VLIM, CovItemUI*, VLIMLess> m_items;
};

/// What a provider shares with its items, so that the explorer may release them in either order.
class CovLiveItems {
public:
    /// Takes the item's entries under the moniker out of both tables in one step. A newer item of the same object may
    /// stand there by now, and its entries stay.
    void remove(const VLIM& moniker, const CovItemUI* only) noexcept;

    CovProvider* provider = nullptr; ///< null once it is gone
    CovLiveItemTable first;          ///< every item
    CovLiveItemTable second;         ///< the items that override no other
};
