#include "provider/DeviceDiscovery.h"

#include "panels/shared/ModalGX2.h"
#include "resources/ResourceIds.h"
#include "surroundings/errors/ErrorBoxes.h"
#include "surroundings/host/HostServices.h"

void nProviderUtils::runDeviceDiscovery(const HostServicesLink& host, std::uint32_t configHandle,
                                        std::uint32_t tarvenHandle, bool multipleInterfaces, tStatus2& status)
{
    if (status.isError())
        return;

    const auto services = host.get();
    auto modal = CModalGX2::CModalGX2Discovery(configHandle, tarvenHandle, host, getMainWindow(services), status);
    if (status.isError())
        return tTKFuiProviderUtils::showErrorBox(services, IDS_UNABLE_TO_LAUNCH_DIALOG, IDS_NETWORK_DEVICES, status);

    modal.controls().write(control::kSupportsMultipleNetworkInterfaces, multipleInterfaces);
    modal.RunModal();
}
