#pragma once

#include "provider/shared/driver/Sessions.h"
#include "support/Lock.h"

#include <memory>
#include <string>

/// The place of one driver session. Items keep the cell, not the session: the provider's shutdown closes it under
/// them, and from then on they get an error.
class SessionCell {
public:
    explicit SessionCell(UniqueDriverSession session) noexcept : m_session(std::move(session)) {}

    /// Null when the status holds an error, which it does afterwards when the cell is empty.
    nVLMS100::iStorageSession* session(tStatus2& status) const noexcept;

    void close() noexcept;
    /// Forgets the session without calling the driver.
    void abandon() noexcept;

private:
    mutable Brindle::CvlCS m_lock;
    UniqueDriverSession m_session;
};

using SharedSessionCell = std::shared_ptr<SessionCell>;

/// The same for a cell that may be missing.
nVLMS100::iStorageSession* sessionOf(const SharedSessionCell& cell, tStatus2& status) noexcept;

/// A new session of a machine; the empty name is the local one. Null when the status ends as an error.
SharedSessionCell openSession(const std::wstring& machine, tStatus2& status);

/// The one session of a machine that all providers and items share, opened on first use. Failures are not cached.
SharedSessionCell cachedSession(const std::wstring& machine, tStatus2& status);
void closeCachedSessions() noexcept;
