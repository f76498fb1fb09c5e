#pragma once

#include "sdk/SystemApi.h"
#include "support/com/ComObject.h"

namespace sysapicpp {

/// Passes the framework's notifications on to the iNotificationCallback that was registered with it.
class CovNotificationHandler : public CVLComObjectRoot, public IovSysNotificationHandler {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovSysNotificationHandler>(); }

    STDMETHODIMP Notify(void* callback, ULONG value, IovSysEnumString* texts) noexcept override;
};

} // namespace sysapicpp
