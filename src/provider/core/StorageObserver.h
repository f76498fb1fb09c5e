#pragma once

#include "sdk/driver/Status.h"
#include "sdk/explorer/Store.h"
#include "support/com/ComPtr.h"

class CovProvider;
class CvlTKFStorageObserver;

/// For as long as it exists, tells the provider's host which items the changes in one machine's store concern.
class StorageWatch {
public:
    /// Advises an observer on the store. On an error in the status, it is to be thrown away.
    StorageWatch(CovProvider& provider, IovsStorage* storage, tStatus2& status);
    StorageWatch(StorageWatch&& other) noexcept;
    ~StorageWatch();

private:
    CvlComPtr<IovsStorage> m_storage;
    CvlComPtr<CvlTKFStorageObserver> m_observer;
    ULONG m_advises = 0;
};
