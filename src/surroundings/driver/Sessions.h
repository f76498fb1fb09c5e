#pragma once

// Owners of what the driver's libraries open.

#include "sdk/driver/Configuration.h"
#include "sdk/driver/HardwareConfiguration.h"
#include "support/Holders.h"

#include <span>

/// A driver call that is handed an error does nothing, so whatever has to be closed gets a status of its own.
template <class T, void (*Close)(T, tStatus2&)>
void closeWithFreshStatus(T handle) noexcept
{
    tStatus2 dropped;
    Close(handle, dropped);
}

inline void finalizeConfigHandle(std::uint32_t handle) noexcept
{
    std::int32_t dropped = 0;
    pvFinalize(handle, &dropped);
}

template <class T, void (*Close)(T, tStatus2&)>
using UniqueDriverHandle = Unique<T, closeWithFreshStatus<T, Close>>;

using UniqueDriverSession = UniqueDriverHandle<nVLMS100::iStorageSession*, nVLDPAI100::releaseSession>;
using UniqueConfigUISession = UniqueDriverHandle<std::uint32_t, nVLDPAI100::releaseConfigUISession>;
using UniqueSyncSession = UniqueDriverHandle<std::uint32_t, nVLDPAI100::closeZELQSyncSession>;
/// For the handles of pvInitialize and pvInitializeSessionWithURL, not for the one that a driver session lends.
using UniqueConfigHandle = Unique<std::uint32_t, finalizeConfigHandle>;

/// A read operation that lasts until the scope ends. The reader is null when it could not begin.
class [[nodiscard]] tStorageReadGuard {
public:
    tStorageReadGuard(nVLMS100::iStorageSession* session, tStatus2& status)
        : m_reader(nVLDPAI100::beginReadOperation(session, status))
    {}

    nVLDPAI100::tReader* reader() const noexcept { return m_reader.get(); }

private:
    UniqueDriverHandle<nVLDPAI100::tReader*, nVLDPAI100::endReadOperation> m_reader;
};

/// A write operation that lasts until the scope ends. What has not been saved by then is dropped.
class [[nodiscard]] tStorageWriteGuard {
public:
    tStorageWriteGuard(nVLMS100::iStorageSession* session, tStatus2& status)
        : m_writer(nVLDPAI100::beginWriteOperation(session, status))
    {}

    nVLDPAI100::tWriter* writer() const noexcept { return m_writer.get(); }
    /// The driver's writer is also a reader.
    nVLDPAI100::tReader* reader() const noexcept { return reinterpret_cast<nVLDPAI100::tReader*>(writer()); }

private:
    UniqueDriverHandle<nVLDPAI100::tWriter*, nVLDPAI100::endWriteOperation> m_writer;
};

/// Deletes objects by their driver ids, all of them or none.
inline void deleteDriverObjects(nVLMS100::iStorageSession* session, std::span<const GUID> objects, tStatus2& status)
{
    constexpr std::uint32_t kDeleteFlag = 1;
    const tStorageWriteGuard write(session, status);
    for (const GUID& object : objects)
        nVLDPAI100::deleteObject(write.writer(), object, kDeleteFlag, status);
    nVLDPAI100::save(write.writer(), status);
}
