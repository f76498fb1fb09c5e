#pragma once

#include "sdk/Platform.h"
#include "support/ThreadSafety.h"

namespace vl::tolk::osdep {

/// A lock that its owning thread may take again.
class CAPABILITY("lock") CriticalSection {
public:
    CriticalSection() noexcept { InitializeCriticalSection(&m_section); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    ~CriticalSection() { DeleteCriticalSection(&m_section); }

    void Enter() noexcept ACQUIRE() { EnterCriticalSection(&m_section); }
    void Leave() noexcept RELEASE() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section{};
};

} // namespace vl::tolk::osdep
