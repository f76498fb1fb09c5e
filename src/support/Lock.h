#pragma once

#include "support/vl/tolk/osdep/CriticalSection.h"

namespace Brindle {

class CvlSyncObject {
public:
    static constexpr std::int32_t kInfinite = -1;

    virtual ~CvlSyncObject() = default;
    virtual bool SetFlag(bool flag) noexcept { return m_flag = flag; }
    /// Says whether the lock is now held.
    virtual bool Lock(std::int32_t timeout) noexcept = 0;
    virtual void Unlock() noexcept = 0;

private:
    bool m_flag = false;
};

/// The lock behind every shared table. Its owner may take it again, and it ignores the time-out.
class CvlCS : public CvlSyncObject {
public:
    bool Lock(std::int32_t) noexcept override
    {
        m_section.Enter();
        return true;
    }

    void Unlock() noexcept override { m_section.Leave(); }

private:
    vl::tolk::osdep::CriticalSection m_section;
};

} // namespace Brindle

/// Holds a lock until the scope ends.
class [[nodiscard]] ScopedLock {
public:
    explicit ScopedLock(Brindle::CvlSyncObject& lock) noexcept
        : m_lock(lock), m_held(lock.Lock(Brindle::CvlSyncObject::kInfinite))
    {}
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    ~ScopedLock()
    {
        if (m_held)
            m_lock.Unlock();
    }

private:
    Brindle::CvlSyncObject& m_lock;
    const bool m_held;
};
