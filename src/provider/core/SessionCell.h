#pragma once

#include "support/Lock.h"
#include "surroundings/driver/Sessions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

/// The place of one driver session. Items keep the cell, not the session: the provider's shutdown closes it under
/// them, and from then on they get an error. Whoever works with the session, on any thread, holds a use of it for as
/// long as the work lasts, and no longer.
class SessionCell {
public:
    explicit SessionCell(UniqueDriverSession session);

    /// Null when the status holds an error, which it does afterwards when the cell is closed. A shutdown that closes
    /// the cell meanwhile neither waits for the use to end nor gives the session back under it: the last of the two to
    /// let go does.
    SessionUse use(tStatus2& status) const noexcept;

    void close() noexcept;
    /// Forgets the session without calling the driver.
    void abandon() noexcept;

private:
    // So that they can mark their locks as taken before this one.
    friend class LocalSession;
    friend struct SessionCache;

    mutable Brindle::CvlCS m_lock; ///< the last of any locks held at once: nothing is taken under it
    std::shared_ptr<UniqueDriverSession> m_session GUARDED_BY(m_lock); ///< shared with the uses; null once closed
};

using SharedSessionCell = std::shared_ptr<SessionCell>;

/// A use of a cell that may be missing.
SessionUse useSession(const SharedSessionCell& cell, tStatus2& status) noexcept;

/// A new session of a machine; the empty name is the local one. Null when the status ends as an error.
SharedSessionCell openSession(const std::wstring& machine, tStatus2& status);

/// Changes each time a claim is closed.
using SessionCacheEra = std::uint32_t;

/// One provider's part in the cache that keeps the one session of each machine, which all providers share. A claim is
/// given sessions while it is open: from its making until it is closed, and again once it is reopened. Failures are
/// not cached. The object is the claim's identity; its state is the cache's.
class SessionClaim {
public:
    SessionClaim();
    /// Leaves the sessions that it was given to the cache, for the next claim that is closed.
    ~SessionClaim();
    SessionClaim(const SessionClaim&) = delete;
    SessionClaim& operator=(const SessionClaim&) = delete;

    void reopen() noexcept;
    /// From now on gives no session.
    void stop() noexcept;
    /// Stops it, and closes every cached session that no other open claim has been given.
    void close() noexcept;
    bool isOpen() const noexcept;
    SessionCacheEra era() const noexcept;

    /// The session of a machine; the empty name is the local one. Null, with an error, once the claim is closed, also
    /// when it is closed while the session opens. A caller on another thread that began its work `since` an era that
    /// a closing has ended meanwhile gets a session of its own instead, which ends with its last use.
    SharedSessionCell session(const std::wstring& machine, tStatus2& status,
                              std::optional<SessionCacheEra> since = std::nullopt) const;
};

/// Closes every cached session, whichever claims were given it.
void closeCachedSessions() noexcept;
