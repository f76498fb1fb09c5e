#include "provider/core/SessionCell.h"

#include "surroundings/driver/Status.h"
#include "surroundings/store/MachineNames.h"

#include <map>
#include <set>

struct SessionCache {
    // Reached with sessions in it only when the explorer never shut us down. The driver may be gone by then.
    ~SessionCache()
    {
        for (const auto& [machine, entry] : entries)
            entry.cell->abandon();
    }

    /// A cached session and the open claims that it has been given.
    struct Entry {
        SharedSessionCell cell;
        std::set<const SessionClaim*> claims; ///< open ones only: a claim leaves every entry as it closes
    };

    struct ClaimState {
        bool open = true;
        SessionCacheEra closings = 0;
    };

    Brindle::CvlCS lock ACQUIRED_BEFORE(SessionCell::m_lock); ///< held while the cells are closed
    std::map<std::wstring, Entry> entries GUARDED_BY(lock);   ///< by upper-cased machine name
    std::map<const SessionClaim*, ClaimState> claims GUARDED_BY(lock);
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

SessionClaim::SessionClaim()
{
    const ScopedLock lock(g_cache.lock);
    g_cache.claims.try_emplace(this);
}

SessionClaim::~SessionClaim()
{
    const ScopedLock lock(g_cache.lock);
    for (auto& [machine, entry] : g_cache.entries)
        entry.claims.erase(this);
    g_cache.claims.erase(this);
}

void SessionClaim::reopen() noexcept
{
    const ScopedLock lock(g_cache.lock);
    g_cache.claims[this].open = true;
}

void SessionClaim::stop() noexcept
{
    const ScopedLock lock(g_cache.lock);
    SessionCache::ClaimState& state = g_cache.claims[this];
    if (state.open)
        ++state.closings;
    state.open = false;
}

void SessionClaim::close() noexcept
{
    stop();
    const ScopedLock lock(g_cache.lock);
    // An entry whose claims have all been destroyed without a closing goes with the first closing after them.
    for (auto entry = g_cache.entries.begin(); entry != g_cache.entries.end();) {
        entry->second.claims.erase(this);
        if (!entry->second.claims.empty()) {
            ++entry;
            continue;
        }
        entry->second.cell->close();
        entry = g_cache.entries.erase(entry);
    }
}

bool SessionClaim::isOpen() const noexcept
{
    const ScopedLock lock(g_cache.lock);
    return g_cache.claims[this].open;
}

SessionCacheEra SessionClaim::era() const noexcept
{
    const ScopedLock lock(g_cache.lock);
    return g_cache.claims[this].closings;
}

SharedSessionCell SessionClaim::session(const std::wstring& machine, tStatus2& status,
                                        std::optional<SessionCacheEra> since) const
{
    if (status.isError())
        return nullptr;

    const std::wstring key = upperCase(machine);
    SessionCacheEra began = 0;
    {
        const ScopedLock lock(g_cache.lock);
        const SessionCache::ClaimState& state = g_cache.claims[this];
        began = since.value_or(state.closings);
        const bool current = began == state.closings;
        if (!state.open && current) {
            setStatus(status, kStatusNoSession);
            return nullptr;
        }
        if (const auto found = g_cache.entries.find(key); current && found != g_cache.entries.end()) {
            found->second.claims.insert(this);
            return found->second.cell;
        }
    }

    // Reaching a remote machine can take long, so not under the lock. Of two sessions opened at once the first stays.
    SharedSessionCell opened = openSession(machine, status);
    if (!opened)
        return nullptr;
    const ScopedLock lock(g_cache.lock);
    if (const SessionCache::ClaimState& state = g_cache.claims[this]; state.open && began == state.closings) {
        SessionCache::Entry& entry = g_cache.entries.try_emplace(key, SessionCache::Entry{opened, {}}).first->second;
        entry.claims.insert(this);
        return entry.cell;
    }
    // A closing since the caller began has not closed this one. Work that began before it keeps the session to
    // itself, and it ends with the work's last use; a caller that began under the open claim gets none.
    if (since)
        return opened;
    setStatus(status, kStatusNoSession);
    return nullptr;
}

void closeCachedSessions() noexcept
{
    const ScopedLock lock(g_cache.lock);
    for (const auto& [machine, entry] : g_cache.entries)
        entry.cell->close();
    g_cache.entries.clear();
}
