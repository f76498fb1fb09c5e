#pragma once

#include "framework/provider/HostServicesLink.h"
#include "sdk/Platform.h"
#include "sdk/driver/Status.h"
#include "surroundings/host/HostServices.h"

/// Both the network folder's command and the create-new entry that open the discovery panel.
inline constexpr GUID kCmdFindNetworkDevices = "{81187BF0-D406-11DC-95FF-0800200C9A66}"_guid;

namespace nProviderUtils {

/// Runs the panel that searches the network for devices, over the window of the host that `host` leads to. One that
/// does not load is reported to the user, and leaves its error in the status.
void runDeviceDiscovery(const HostServicesLink& host, std::uint32_t configHandle, std::uint32_t tarvenHandle,
                        bool multipleInterfaces, tStatus2& status);

} // namespace nProviderUtils
