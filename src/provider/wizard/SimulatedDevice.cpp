#include "provider/wizard/SimulatedDevice.h"

#include "framework/moniker/StorageMoniker.h"
#include "panels/shared/ModalGX2.h"
#include "provider/ProgressWorker.h"
#include "provider/Provider.h"
#include "resources/ResourceIds.h"
#include "support/Text.h"
#include "support/ui/WinApp.h"
#include "surroundings/driver/Sessions.h"
#include "surroundings/driver/Status.h"
#include "surroundings/errors/ErrorBoxes.h"
#include "surroundings/host/HostServices.h"
#include "surroundings/store/GuidText.h"
#include "surroundings/store/MachineNames.h"

#include <algorithm>

using namespace nVLDPAI100;

namespace {

constexpr char kChoicePanel[] = "ChooseOfflineDevice.gxt";
constexpr std::int32_t kNoPosition = -1;
constexpr tStorageClass kCreatableClasses[] = {kStorageDevice, kStorageZELQChassis, kStorageRelayonDevice,
                                               kStorageFerrow};

struct DeviceChoice {
    GUID deviceClass{};
    bool simulated = false;
    // Nothing when the user's entry could not be read.
    std::optional<std::int32_t> chassis = kNoPosition;
    std::optional<std::int32_t> slot = kNoPosition;
};

/// Builds a device in the driver's memory and saves it to the store.
class tCreateOfflineDeviceThread final : public tProgressWorker {
public:
    tCreateOfflineDeviceThread(const tOvsStorageRef& storage, const DeviceChoice& choice, VLIM& result) noexcept
        : m_storage(storage), m_choice(choice), m_result(result)
    {}

    const tStatus2& status() const noexcept { return m_status; }

private:
    void work() override { CreateInMemoryDevice(); }

    /// A class that the driver keeps in some other way gives no device, and no error either.
    void CreateInMemoryDevice()
    {
        const std::wstring machine = nStorageUtils::getNormalizedMachineName(m_storage.get(), m_status);
        const tStorageClass storageClass = classAttribute(machine, kClassAttrStorageClass);
        if (m_status.isError() || std::ranges::count(kCreatableClasses, storageClass) == 0)
            return;

        const auto device = m_storage.getObject(SaveInMemoryDevice(machine, storageClass), m_status);
        if (!m_status.isError())
            FillVLIMFromStorageObject(&m_result, device.get());
    }

    /// Gives the id of the stored device.
    GUID SaveInMemoryDevice(const std::wstring& machine, tStorageClass storageClass)
    {
        const UniqueConfigUISession session(getConfigUISession(machine.c_str(), kForInMemoryWork, m_status));
        GUID draft{};
        createNewObjectForInMemoryStorageSession(session.get(), m_choice.deviceClass, GUID{}, storageClass,
                                                 m_choice.simulated, 0, &draft, m_status);

        if (const std::int32_t bus = classAttribute(machine, kClassAttrBusKind);
            bus == kBusPXI || bus == kBusPXIExpress) {
            if (!m_choice.chassis || !m_choice.slot) {
                setStatus(m_status, kStatusPanelFailed);
                return {};
            }
            setInMemoryStorageAttributeU32(session.get(), draft, kObjectAttrChassis, *m_choice.chassis, m_status);
            setInMemoryStorageAttributeU32(session.get(), draft, kObjectAttrSlot, *m_choice.slot, m_status);
            if (storageClass != kStorageRelayonDevice)
                setDefaultNameForPXIDevice(session.get(), draft, *m_choice.chassis, *m_choice.slot, m_status);
        }

        GUID stored{};
        saveObjectInSourceStorage(session.get(), draft, &stored, m_status);
        return stored;
    }

    std::int32_t classAttribute(const std::wstring& machine, tAttributeID attribute)
    {
        return getSDCClassAttributeI32(machine.c_str(), m_choice.deviceClass, attribute, m_status);
    }

    const tOvsStorageRef& m_storage;
    const DeviceChoice m_choice;
    VLIM& m_result;
    tStatus2 m_status;
};

HostServicesPtr servicesOf(const CovProvider* provider) noexcept
{
    return provider ? provider->GetHostServices() : nullptr;
}

/// Nothing when the user cancels or the panel does not load.
std::optional<DeviceChoice> ChooseSimulatedDevice(const HostServicesLink& host, const tOvsStorageRef& storage,
                                                  tStatus2& status)
{
    const CWaitCursor waitCursor;
    const std::wstring machine = nStorageUtils::getNormalizedMachineName(storage.get(), status);
    const UniqueConfigUISession session(getConfigUISession(machine.c_str(), kNoInMemoryWork, status));

    const auto services = host.get();
    CModalGX2 modal(kChoicePanel, nullptr, 0, session.get(), host, getMainWindow(services), status);
    if (status.isError()) {
        tTKFuiProviderUtils::showErrorBox(services, IDS_UNABLE_TO_LAUNCH_DIALOG, IDS_TELVO_DEVICE, status);
        return std::nullopt;
    }
    if (modal.RunModal() != IDOK)
        return std::nullopt;

    const Panel panel = modal.controls();
    panel.read(control::kOfflineDevice);
    return DeviceChoice{.deviceClass = GUIDFromString(narrow(panel.read(control::kDeviceClassId).value_or(L""))),
                        .simulated = true,
                        .chassis = panel.read(control::kPxiChassis),
                        .slot = panel.read(control::kPxiSlot)};
}

/// False too when the store cannot say: the driver will then give its own reason.
bool isClassMissing(const tOvsStorageRef& storage, const GUID& deviceClass) noexcept
{
    tStatus2 lookUp;
    nStorageUtils::getItemByGUID(storage, deviceClass, lookUp);
    return lookUp.code() == kStoreNotPresent;
}

void CreateOfflineDevice(const HostServicesPtr& host, const tOvsStorageRef& storage, const DeviceChoice& choice,
                         VLIM& result, tStatus2& status)
{
    tCreateOfflineDeviceThread thread(storage, choice, result);
    const HRESULT outcome = thread.runWithProgress(host, IDS_LOADING, status);
    status.merge(thread.status());
    if (FAILED(outcome))
        setStatus(status, outcome);
}

} // namespace

void CreateSimulatedDevice(const CovProvider* provider, const tOvsStorageRef& storage, const GUID& entry, VLIM& result,
                           tStatus2& status)
{
    if (status.isError())
        return;

    const std::optional<DeviceChoice> choice =
        entry == kEntrySimulatedDevice
            ? ChooseSimulatedDevice(provider ? provider->hostLink() : HostServicesLink(), storage, status)
            : DeviceChoice{.deviceClass = entry};
    if (!choice || hasShutDown(provider))
        return;

    // Asked again, as the provider may have shut down and started again while the user chose.
    const auto host = servicesOf(provider);
    if (isClassMissing(storage, choice->deviceClass))
        showMessageBox(host, IDS_DEVICE_INFORMATION_MISSING, IDS_CREATE_NEW_FAILED, MB_OK);
    else
        CreateOfflineDevice(host, storage, *choice, result, status);
}
