#pragma once

#include "sdk/driver/Status.h"
#include "support/tessik/Status.h"

namespace Tessik {

/// Lends a driver status to functions that report into a record. What they report is merged into the status, with
/// its origin, when the bridge goes.
class StatusBridge {
public:
    explicit StatusBridge(tStatus2& status) noexcept : m_status(status)
    {
        if (const auto* origin = status.origin())
            setStatus(m_record, status.code(), origin->getComponent(), origin->getFile(), origin->getLine());
        else
            m_record.code = status.code();
    }

    StatusBridge(const StatusBridge&) = delete;
    StatusBridge& operator=(const StatusBridge&) = delete;
    ~StatusBridge() { m_status.setCode(m_record.code, m_record.component, m_record.file, m_record.line); }

    StatusRecord& record() noexcept { return m_record; }

private:
    tStatus2& m_status;
    StatusRecord m_record;
};

} // namespace Tessik
