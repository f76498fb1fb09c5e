#pragma once

// Owners of what the driver's libraries open.

#include "sdk/driver/Configuration.h"
#include "sdk/driver/HardwareConfiguration.h"
#include "support/Holders.h"

#include <memory>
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
/// A driver session that stays open for as long as this is kept, even when its owner closes it meanwhile: whichever of
/// the two lets go last gives it back. Work holds one for as long as it runs, and keeps no raw session past a call.
using SessionUse = std::shared_ptr<nVLMS100::iStorageSession>;
using UniqueConfigUISession = UniqueDriverHandle<std::uint32_t, nVLDPAI100::releaseConfigUISession>;
using UniqueSyncSession = UniqueDriverHandle<std::uint32_t, nVLDPAI100::closeZELQSyncSession>;
/// For the handles of pvInitialize and pvInitializeSessionWithURL, not for the one that a driver session lends.
using UniqueConfigHandle = Unique<std::uint32_t, finalizeConfigHandle>;

/// A read operation that lasts until the scope ends, and keeps its session open as long. The reader is null when it
/// could not begin.
class [[nodiscard]] tStorageReadGuard {
public:
    tStorageReadGuard(SessionUse session, tStatus2& status)
        : m_session(std::move(session)), m_reader(nVLDPAI100::beginReadOperation(m_session.get(), status))
    {}

    nVLDPAI100::tReader* reader() const noexcept { return m_reader.get(); }

private:
    SessionUse m_session; ///< let go of after the reader
    UniqueDriverHandle<nVLDPAI100::tReader*, nVLDPAI100::endReadOperation> m_reader;
};

/// A write operation that lasts until the scope ends, and keeps its session open as long. What has not been saved by
/// then is dropped.
class [[nodiscard]] tStorageWriteGuard {
public:
    tStorageWriteGuard(SessionUse session, tStatus2& status)
        : m_session(std::move(session)), m_writer(nVLDPAI100::beginWriteOperation(m_session.get(), status))
    {}

    nVLDPAI100::tWriter* writer() const noexcept { return m_writer.get(); }
    /// The driver's writer is also a reader.
    nVLDPAI100::tReader* reader() const noexcept { return reinterpret_cast<nVLDPAI100::tReader*>(writer()); }

private:
    SessionUse m_session; ///< let go of after the writer
    UniqueDriverHandle<nVLDPAI100::tWriter*, nVLDPAI100::endWriteOperation> m_writer;
};

/// Deletes objects by their driver ids, all of them or none.
inline void deleteDriverObjects(SessionUse session, std::span<const GUID> objects, tStatus2& status)
{
    constexpr std::uint32_t kDeleteFlag = 1;
    const tStorageWriteGuard write(std::move(session), status);
    for (const GUID& object : objects)
        nVLDPAI100::deleteObject(write.writer(), object, kDeleteFlag, status);
    nVLDPAI100::save(write.writer(), status);
}
