#include "provider/DeviceDiscovery.h"

#include "panels/shared/ModalGX2.h"
#include "resources/ResourceIds.h"
#include "surroundings/errors/ErrorBoxes.h"
#include "surroundings/host/HostServices.h"

void nProviderUtils::runDeviceDiscovery(const HostServicesPtr& host, std::uint32_t configHandle,
                                        std::uint32_t tarvenHandle, bool multipleInterfaces, tStatus2& status)
{
    if (status.isError())
        return;

    auto modal = CModalGX2::CModalGX2Discovery(configHandle, tarvenHandle, host, getMainWindow(host), status);
    if (status.isError())
        return tTKFuiProviderUtils::showErrorBox(host, IDS_UNABLE_TO_LAUNCH_DIALOG, IDS_NETWORK_DEVICES, status);

    modal.controls().write(control::kSupportsMultipleNetworkInterfaces, multipleInterfaces);
    modal.RunModal();
}
