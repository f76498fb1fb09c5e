#pragma once

#include "sdk/driver/Status.h"
#include "surroundings/host/HostServices.h"

#include <string>

namespace tTKFuiProviderUtils {

/// The standard error box, over the window of that host. An id that the string table lacks stands for an empty text.
void showErrorBox(const HostServicesPtr& host, int textId, int sourceId, const tStatus2& status);

/// Says that a network device could not be reserved, and why. The box does not name its source.
void showReserveErrorBox(const HostServicesPtr& host, int sourceId, const std::wstring& message);

} // namespace tTKFuiProviderUtils
