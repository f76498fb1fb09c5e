#pragma once

#include "support/Holders.h"
#include "support/vl/tolk/osdep/WinError.h"

namespace vl::tolk::osdep {

/// An unnamed event. Creating it and waiting for it throw WinError.
class Event {
public:
    Event(bool manualReset, bool signalled) : m_event(CreateEventA(nullptr, manualReset, signalled, nullptr))
    {
        if (!m_event)
            throw WinError(kAtCreation);
    }

    void Set() const noexcept { SetEvent(get()); }

    void Wait() const
    {
        if (WaitForSingleObject(get(), INFINITE) == WAIT_FAILED)
            throw WinError(kAtWait);
    }

    HANDLE get() const noexcept { return m_event.get(); }

private:
    static constexpr SourceLocation kAtCreation{R"(vl\tolk\osdep\Event)", 25};
    static constexpr SourceLocation kAtWait{kAtCreation.file, 57};

    UniqueHandle m_event;
};

} // namespace vl::tolk::osdep
