#include "provider/core/SessionCell.h"

#include "surroundings/driver/Status.h"
#include "surroundings/store/MachineNames.h"

#include <atomic>
#include <map>

struct SessionCache {
    // Reached with sessions in it only when the explorer never shut us down. The driver may be gone by then.
    ~SessionCache()
    {
        for (const auto& [machine, cell] : cells)
            cell->abandon();
    }

    Brindle::CvlCS lock ACQUIRED_BEFORE(SessionCell::m_lock); ///< held while the cells are closed
    std::map<std::wstring, SharedSessionCell> cells GUARDED_BY(lock);
    std::atomic<SessionCacheEra> closings = 0; ///< changed under the lock
};

namespace {

SessionCache g_cache;

} // namespace

SessionCell::SessionCell(UniqueDriverSession session)
    : m_session(std::make_shared<UniqueDriverSession>(std::move(session)))
{}

SessionUse SessionCell::use(tStatus2& status) const noexcept
{
    const ScopedLock lock(m_lock);
    if (!m_session || !*m_session)
        setStatus(status, kStatusNoSession);
    return status.isError() ? nullptr : SessionUse(m_session, m_session->get());
}

void SessionCell::close() noexcept
{
    const ScopedLock lock(m_lock);
    m_session.reset();
}

void SessionCell::abandon() noexcept
{
    const ScopedLock lock(m_lock);
    if (m_session)
        static_cast<void>(m_session->release());
    m_session.reset();
}

SessionUse useSession(const SharedSessionCell& cell, tStatus2& status) noexcept
{
    if (cell)
        return cell->use(status);
    setStatus(status, kStatusNoSession);
    return nullptr;
}

SharedSessionCell openSession(const std::wstring& machine, tStatus2& status)
{
    UniqueDriverSession session(nVLDPAI100::getSession(machine.c_str(), status));
    if (!session)
        setStatus(status, kStatusNoSession);
    return status.isError() ? nullptr : std::make_shared<SessionCell>(std::move(session));
}

SessionCacheEra sessionCacheEra() noexcept
{
    return g_cache.closings;
}

SharedSessionCell cachedSession(const std::wstring& machine, tStatus2& status, std::optional<SessionCacheEra> since)
{
    if (status.isError())
        return nullptr;

    const std::wstring key = upperCase(machine);
    {
        const ScopedLock lock(g_cache.lock);
        if (const auto found = g_cache.cells.find(key); found != g_cache.cells.end())
            return found->second;
        if (!since)
            since = g_cache.closings;
    }

    // Reaching a remote machine can take long, so not under the lock. Of two sessions opened at once the first stays.
    const SharedSessionCell opened = openSession(machine, status);
    if (!opened)
        return nullptr;
    const ScopedLock lock(g_cache.lock);
    // A shutdown since the caller began has not closed this one; it stays the caller's, and ends with its last use.
    if (g_cache.closings != *since)
        return opened;
    return g_cache.cells.try_emplace(key, opened).first->second;
}

void closeCachedSessions() noexcept
{
    const ScopedLock lock(g_cache.lock);
    ++g_cache.closings;
    for (const auto& [machine, cell] : g_cache.cells)
        cell->close();
    g_cache.cells.clear();
}
