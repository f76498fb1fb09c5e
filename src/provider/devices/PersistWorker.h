#pragma once

#include "support/sysapicpp/FrameworkHandle.h"
#include "surroundings/host/HostServices.h"

namespace nSysApiUtils {

using Framework = sysapicpp::FrameworkHandle<sysapicpp::PropertyBagHandle>;

struct PersistOutcome {
    HRESULT result = S_OK;
    std::wstring errorText{}; ///< the system API's own words for a failure, when it has any
};

/// Persists a device's changed bag behind the progress dialog, since a network device can take long to answer.
PersistOutcome persistWithProgress(const HostServicesPtr& host, const Framework& framework,
                                   const sysapicpp::PropertyBagHandle& bag, int titleId);

} // namespace nSysApiUtils
