#pragma once

#include "framework/item/ItemUI.h"
#include "provider/Provider.h"

/// An item whose changes in the store reach the tree through the storage observer. It keeps its provider alive.
class CvlTKFuiObservedItem : public CovItemUI {
protected:
    ~CvlTKFuiObservedItem() = default;

    /// An override calls its base first.
    void OnBind() override { m_provider = dynamic_cast<CvlTKFuiProvider*>(provider().get()); }

    /// Does nothing for an item without a storage.
    void adviseStorageObserver(tStatus2& status) const
    {
        if (m_provider && storage())
            m_provider->AdviseStorageObserver(storage(), status);
    }

private:
    CvlComPtr<CvlTKFuiProvider> m_provider; ///< null under a provider of another class
};
