#pragma once

#include "sdk/SystemApi.h"
#include "support/ModuleUse.h"
#include "support/com/ComObject.h"

namespace sysapicpp {

/// Passes the framework's notifications on to the iNotificationCallback that was registered with it.
class CovNotificationHandler : public CVLComObjectRoot, public IovSysNotificationHandler {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovSysNotificationHandler>(); }

    STDMETHODIMP Notify(void* callback, ULONG value, IovSysEnumString* texts) noexcept override;

private:
    const ModuleUse m_use; ///< the framework may call the handler, and release it, on a thread of its own
};

} // namespace sysapicpp
