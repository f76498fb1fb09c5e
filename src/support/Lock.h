#pragma once

#include "support/ThreadSafety.h"
#include "support/vl/tolk/osdep/CriticalSection.h"

namespace Brindle {

class CAPABILITY("lock") CvlSyncObject {
public:
    static constexpr std::int32_t kInfinite = -1;

    virtual ~CvlSyncObject() = default;
    virtual bool SetFlag(bool flag) noexcept { return m_flag = flag; }
    /// Says whether the lock is now held.
    virtual bool Lock(std::int32_t timeout) noexcept ACQUIRE() = 0;
    virtual void Unlock() noexcept RELEASE() = 0;

private:
    bool m_flag = false;
};

/// The lock behind every shared table. Its owner may take it again, and it ignores the time-out.
class CAPABILITY("lock") CvlCS : public CvlSyncObject {
public:
    // The analysis follows this object, not the section inside it, which only these two touch.
    bool Lock(std::int32_t) noexcept override ACQUIRE() NO_THREAD_SAFETY_ANALYSIS
    {
        m_section.Enter();
        return true;
    }

    void Unlock() noexcept override RELEASE() NO_THREAD_SAFETY_ANALYSIS { m_section.Leave(); }

private:
    vl::tolk::osdep::CriticalSection m_section;
};

} // namespace Brindle

/// Holds a lock until the scope ends. The analysis counts the lock as held from here on: it is taken with an infinite
/// wait, which does not fail, and the flag only keeps a lock that was not taken from being released.
class [[nodiscard]] SCOPED_CAPABILITY ScopedLock {
public:
    explicit ScopedLock(Brindle::CvlSyncObject& lock) noexcept ACQUIRE(lock)
        : m_lock(lock), m_held(lock.Lock(Brindle::CvlSyncObject::kInfinite))
    {}
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    ~ScopedLock() RELEASE()
    {
        if (m_held)
            m_lock.Unlock();
    }

private:
    Brindle::CvlSyncObject& m_lock;
    const bool m_held;
};
