#include "provider/wizard/CreateNewWizard.h"

#include "framework/StorageLoader.h"
#include "framework/provider/Provider.h"
#include "provider/DeviceDiscovery.h"
#include "provider/Provider.h"
#include "provider/wizard/SimulatedDevice.h"
#include "resources/ResourceIds.h"
#include "sdk/explorer/Resources.h"
#include "sdk/explorer/Systems.h"
#include "support/com/TaskMemory.h"
#include "surroundings/driver/Sessions.h"
#include "surroundings/errors/ErrorBoxes.h"
#include "surroundings/host/HostServices.h"
#include "surroundings/host/Targets.h"
#include "surroundings/store/MachineNames.h"

namespace {

constexpr DWORD kStorageOptions = 0x840;
constexpr OvkWord kEntryWord = 1;
/// Marks the entries that do something, as against the group that they stand in.
constexpr DWORD kEntryRunnable = 0x10;

HRESULT reportNoStorage(const HostServicesPtr& host, HRESULT failure)
{
    showMessageBox(host, IDS_CREATE_NEW_NO_STORAGE, IDS_CREATE_NEW_FAILED, MB_OK);
    return failure;
}

bool isDriverCompatible(const std::wstring& machine, tStatus2& status)
{
    const auto storage = GetStorageConfiguration(kStorageOptions, machine.c_str(), nullptr);
    if (!storage)
        return false;
    const std::wstring normalized = nStorageUtils::getNormalizedMachineName(storage.get(), status);
    return nVLDPAI100::isTelvoVersionCompatible(normalized.c_str(), status) != 0;
}

} // namespace

STDMETHODIMP CvlTKFuiCreateNewWizard::Method7(OvkWord, const GUID*, DWORD* first, DWORD* second) noexcept
{
    return clearOutputs(S_OK, first, second);
}

STDMETHODIMP CvlTKFuiCreateNewWizard::RunEntry(const VLIM* target, const GUID* entryId, OvkWord, VLIM* result) noexcept
{
    if (!target || !entryId || !result)
        return E_POINTER;

    return guarded([&] {
        // The explorer may keep the wizard past the shutdown, when the host may be gone; nor is a session to open.
        if (hasShutDown(provider().get()))
            return E_FAIL;
        const auto services = hostServices();
        const std::wstring machine = machineOf(*target);
        HRESULT opened = S_OK;
        const tOvsStorageRef storage(GetStorageConfiguration(kStorageOptions, machine.c_str(), &opened));
        if (!storage)
            return reportNoStorage(services, FAILED(opened) ? opened : E_FAIL);

        tStatus2 status;
        const UniqueConfigHandle config(pvInitialize(storage.get(), status.codeWord()));
        if (status.isError())
            return reportNoStorage(services, E_FAIL);

        if (*entryId == kCmdFindNetworkDevices) {
            const UniqueConfigUISession uiSession(
                nVLDPAI100::getConfigUISession(machine.c_str(), nVLDPAI100::kForInMemoryWork, status));
            if (status.isError())
                return reportNoStorage(services, E_FAIL);
            nProviderUtils::runDeviceDiscovery(hostLink(), config.get(), uiSession.get(),
                                               nProviderUtils::isLocalTarget(*target), status);
        } else {
            CreateSimulatedDevice(provider().get(), storage, *entryId, *result, status);
        }

        if (!status.isError())
            return S_OK;
        tTKFuiProviderUtils::showErrorBox(hostServices(), IDS_CREATE_NEW_FAILED, IDS_CREATE_NEW_DEVICE, status);
        return E_FAIL;
    });
}

STDMETHODIMP CvlTKFuiCreateNewWizard::GetEntriesForItem2(GUID category, const VLIM* target, ULONG* count,
                                                         OvkCreateNewRecord** entries) noexcept
{
    if (FAILED(clearOutputs(S_OK, count, entries)) || !target)
        return E_POINTER;

    return guarded([&] {
        // The explorer may keep the wizard past the shutdown, when the host may be gone.
        if (hasShutDown(provider().get()))
            return S_OK;
        const std::wstring machine = machineOf(*target);
        tStatus2 status;
        if (!isDriverCompatible(machine, status) || (category != kCategoryDevice && category != kCategoryRemoteDevice))
            return CovCreateNewWizard::GetEntriesForItem2(category, target, count, entries);
        if (status.isError())
            return E_FAIL;

        const Entries offered = entriesFor(*target, machine);
        *entries = makeRecords(offered);
        *count = offered.size();
        for (OvkCreateNewRecord& record : std::span(*entries, *count))
            record.secondIcon = record.icon;
        return S_OK;
    });
}

CvlComPtr<IovHost> CvlTKFuiCreateNewWizard::host() const noexcept
{
    const auto owner = provider();
    return owner ? owner->GetHost() : nullptr;
}

std::wstring CvlTKFuiCreateNewWizard::machineOf(const VLIM& target) const
{
    CvlComPtr<IUnknown> item;
    if (const auto explorer = host())
        explorer->GetItemUI(&target, item.put());
    const CvlComPtr<IovSystemItem> systemItem{item};
    if (!systemItem) {
        // An empty name means the local system, where a device that is meant for another one must not end up.
        if (!nProviderUtils::isLocalTarget(target))
            throw E_FAIL;
        return {};
    }

    CvlComPtr<IovRemoteSystem> system;
    CvlBStr name;
    if (FAILED(systemItem->GetSystemObject(system.put())) || (system && FAILED(system->GetMachineName(name.put()))))
        throw E_FAIL;
    return name.str();
}

CovCreateNewWizard::Entries CvlTKFuiCreateNewWizard::entriesFor(const VLIM& target, const std::wstring& machine) const
{
    CvlComPtr<IUnknown> systemItem;
    getTargetSystemItem(host().get(), machine, systemItem);

    Entries entries;
    GUID group{};
    if (!hasSoftwareComponent(systemItem.get(), kTelvoComponent)) {
        throwIfFailed(CoCreateGuid(&group));
        entries.push_back(
            {.textId = IDS_TELVO_DEVICE, .iconId = kExplorerIconDevice, .entry = group, .word = kEntryWord});
    }

    const auto offer = [&](int text, int icon, const GUID& id) {
        entries.push_back({.textId = text,
                           .iconId = icon,
                           .entry = id,
                           .parent = group,
                           .word = kEntryWord,
                           .flags = kEntryRunnable});
    };
    const auto owner = provider();
    if (nProviderUtils::isLocalOrLinuxTarget(owner ? owner->GetHost().get() : nullptr, target))
        offer(IDS_NETWORK_DEVICES, kExplorerIconNetworkDevice, kCmdFindNetworkDevices);
    offer(IDS_SIMULATED_DEVICE, kExplorerIconSimulatedDevice, kEntrySimulatedDevice);
    return entries;
}
