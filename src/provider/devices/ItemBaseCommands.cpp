// The commands that every device has: reserving, releasing and reconnecting a network device, and help.

#include "framework/provider/Resources.h"
#include "panels/shared/ModalGX2.h"
#include "provider/Provider.h"
#include "provider/devices/ItemBase.h"
#include "provider/devices/PersistWorker.h"
#include "resources/ResourceIds.h"
#include "surroundings/driver/Status.h"
#include "surroundings/errors/ErrorBoxes.h"
#include "surroundings/host/HostServices.h"
#include "surroundings/host/ResourceTexts.h"
#include "surroundings/host/Targets.h"
#include "surroundings/installation/Help.h"

#include <optional>

using nSysApiUtils::PersistOutcome;
using tTKFuiProviderUtils::showErrorBox;

namespace {

constexpr MenuEntry kReserve{.command = "{693B7EDC-C718-42CF-9CF3-DF83071B2966}"_guid,
                             .text = IDS_RESERVE_NETWORK_DEVICE,
                             .status = IDS_RESERVE_NETWORK_DEVICE_TIP,
                             .icon = IDI_RESERVE,
                             .placement = 0x6080};
constexpr MenuEntry kUnreserve{.command = "{F3F8FD72-B534-4E17-B143-AD4C0C4D25DB}"_guid,
                               .text = IDS_UNRESERVE_NETWORK_DEVICE,
                               .status = IDS_UNRESERVE_NETWORK_DEVICE_TIP,
                               .icon = IDI_UNRESERVE,
                               .placement = 0x6070};
constexpr MenuEntry kReconnect{.command = "{9485389E-B8C9-4AA7-B389-7A20354ABA9D}"_guid,
                               .text = IDS_RECONNECT_NETWORK_DEVICE,
                               .status = IDS_RECONNECT_NETWORK_DEVICE_TIP,
                               .icon = IDI_RECONNECT,
                               .placement = 0x6050};
constexpr MenuEntry kHelpMenu{.text = IDS_HELP, .placement = 0x3080};
constexpr MenuEntry kDriverHelp{.command = "{0D383C41-6B23-4714-ACDE-605AAA33C34A}"_guid,
                                .text = IDS_DRIVER_HELP,
                                .status = kBlankText,
                                .placement = 0x3050};
constexpr MenuEntry kTelvoHelp{
    .command = kCmdTelvoHelp, .text = IDS_TELVO_HELP, .status = kBlankText, .placement = 0x3050};
constexpr DWORD kReservationButtonPlacement = 0x1A01;

constexpr char kReconnectPanel[] = "ReconnectNetworkDevice.gxt";

/// Null for a state in which the device can be neither reserved nor released.
const MenuEntry* reservationEntry(ULONG state) noexcept
{
    if (state == kReservedByThisSystem)
        return &kUnreserve;
    return state == kNotReserved || state == kReservedByAnotherSystem ? &kReserve : nullptr;
}

/// An override aborts another system's tasks, so a question that could not be shown counts as No.
bool userAllowsOverride(const HostServicesPtr& host)
{
    const int answer = askUser(host, IDS_ASK_OVERRIDE_RESERVATION, IDS_OVERRIDE_RESERVATION, MB_YESNO);
    return answer != 0 && answer != IDNO;
}

struct RequestOutcome : PersistOutcome {
    bool persisted = false; ///< only then can the result say that another system holds the device
};

RequestOutcome sendRequest(const HostServicesPtr& host, const nSysApiUtils::Framework& framework,
                           const sysapicpp::PropertyBagHandle& bag, ULONG request, int titleId) noexcept
{
    std::optional<sysapicpp::PropertyBagHandle> changed;
    const HRESULT written = guarded([&] {
        changed.emplace(bag.Clone());
        changed->SetReservationRequest(request);
    });
    if (FAILED(written))
        return {{.result = written}, false};

    PersistOutcome persisted;
    persisted.result = guarded([&] {
        persisted = nSysApiUtils::persistWithProgress(host, framework, *changed, titleId);
        return persisted.result;
    });
    return {std::move(persisted), true};
}

bool isHeldByAnotherSystem(const RequestOutcome& outcome) noexcept
{
    return outcome.persisted && outcome.result == kSysErrReservedByAnotherSystem;
}

void showMissingBagError(const HostServicesPtr& host, int sourceId)
{
    tStatus2 status;
    setStatus(status, kStatusResourceUnavailable);
    showErrorBox(host, IDS_RESERVATION_FAILED, sourceId, status);
}

void ShowNetworkDeviceError(const HostServicesPtr& host, const PersistOutcome& outcome, int sourceId)
{
    if (outcome.result == S_OK)
        return;
    if (outcome.result == kSysErrDeviceNotResponding)
        showMessageBox(host, IDS_NETWORK_DEVICE_NOT_RESPONDING, IDS_ERROR, MB_ICONERROR);
    else if (!outcome.errorText.empty())
        tTKFuiProviderUtils::showReserveErrorBox(host, sourceId, outcome.errorText);
    else
        showMessageBox(host, formatResourceText(IDS_UNEXPECTED_ERROR, outcome.result), LoadProviderString(IDS_ERROR),
                       MB_ICONERROR);
}

} // namespace

void CvlTKFuiItemBase::RegisterCommands(CommandTables& commands)
{
    commands.add(kTelvoHelp.command, &CvlTKFuiItemBase::OnTelvoHelp);
    commands.add(kDriverHelp.command, &CvlTKFuiItemBase::OnDriverHelp);
    commands.add(kReserve.command, &CvlTKFuiItemBase::OnReserveNetworkDevice);
    commands.add(kUnreserve.command, &CvlTKFuiItemBase::OnUnreserveNetworkDevice);
    commands.add(kReconnect.command, &CvlTKFuiItemBase::OnReconnectNetworkDevice,
                 &CvlTKFuiItemBase::OnUpdateReconnectNetworkDevice);
}

STDMETHODIMP CvlTKFuiItemBase::BuildPopupMenu(DWORD flags, IUnknown* builder) noexcept
{
    if (offersCommands())
        CovItemUI::BuildPopupMenu(flags, builder);
    return S_OK;
}

STDMETHODIMP CvlTKFuiItemBase::BuildToolbar(DWORD flags, IUnknown* builder) noexcept
{
    if (offersCommands())
        CovItemUI::BuildToolbar(flags, builder);
    return S_OK;
}

bool CvlTKFuiItemBase::offersNetworkCommands() const noexcept
{
    return m_networkDevice && !m_simulated && nProviderUtils::isLocalOrLinuxTarget(host().get(), moniker());
}

void CvlTKFuiItemBase::OnPopupMenu(MenuWriter& menu)
{
    CovItemUI::OnPopupMenu(menu);
    if (offersNetworkCommands()) {
        if (const MenuEntry* entry = reservationEntry(reservationState()))
            menu.add(*entry);
        menu.add(kReconnect);
    }

    MenuWriter help = menu.addSubmenu(kHelpMenu);
    if (!m_driverHelpFile.empty())
        help.add(kDriverHelp);
    if (HasTelvoHelp())
        help.add(kTelvoHelp);
}

void CvlTKFuiItemBase::OnToolbar(MenuWriter& toolbar)
{
    CovItemUI::OnToolbar(toolbar);
    if (const MenuEntry* entry = offersNetworkCommands() ? reservationEntry(reservationState()) : nullptr)
        toolbar.add(entry->placedAt(kReservationButtonPlacement));
}

void CvlTKFuiItemBase::OnReserveNetworkDevice()
{
    const auto bag = GetDevicePropertyBag();
    if (!bag)
        return showMissingBagError(hostServices(), kReserve.text);

    // The bag may not know yet that another system has taken the device; then the plain request brings it to light.
    const bool heldElsewhere = reservationState() == kReservedByAnotherSystem;
    RequestOutcome outcome;
    if (!heldElsewhere)
        outcome = sendRequest(hostServices(), m_framework, *bag, kRequestReserve, kReserve.text);
    if (heldElsewhere || isHeldByAnotherSystem(outcome)) {
        // The explorer may have shut us down while the user was asked.
        if (!userAllowsOverride(hostServices()) || hasShutDown(provider().get()))
            return;
        outcome = sendRequest(hostServices(), m_framework, *bag, kRequestOverride, kReserve.text);
    }
    ShowNetworkDeviceError(hostServices(), outcome, kReserve.text);
    notifyItem(hostServices(), moniker(), kNotifyAllChanged);
}

void CvlTKFuiItemBase::OnUnreserveNetworkDevice()
{
    const auto bag = GetDevicePropertyBag();
    if (!bag)
        return showMissingBagError(hostServices(), kUnreserve.text);

    // The services are asked for again once the request, whose progress dialog pumps, is done.
    const auto outcome = sendRequest(hostServices(), m_framework, *bag, kRequestRelease, kUnreserve.text);
    ShowNetworkDeviceError(hostServices(), outcome, kUnreserve.text);
    notifyItem(hostServices(), moniker(), kNotifyAllChanged);
}

void CvlTKFuiItemBase::OnReconnectNetworkDevice()
{
    tStatus2 status;
    const UniqueConfigHandle session(pvInitializeSessionWithURL(narrow(m_targetHost).c_str(), status.codeWord()));
    if (status.isError())
        return;

    const auto services = hostServices();
    CModalGX2 modal(kReconnectPanel, storageObject(), session.get(), 0, hostLink(), getMainWindow(services), status);
    if (status.isError())
        return showErrorBox(services, IDS_UNABLE_TO_LAUNCH_DIALOG, kReconnect.text, status);
    modal.RunModal();
    notifyItem(hostServices(), moniker(), kNotifyAllChanged);
}

void CvlTKFuiItemBase::OnUpdateReconnectNetworkDevice(OvkCmdUI* ui)
{
    const auto bag = GetDevicePropertyBag();
    LONG blocked = 0;
    enableCommand(ui, bag && bag->HasTag(kTagReconnectBlocked) &&
                          SUCCEEDED(bag->ReadI32(kTagReconnectBlocked, blocked)) && blocked == 0);
}

void CvlTKFuiItemBase::OnTelvoHelp()
{
    nProviderUtils::openHelpFile(hostServices(), nProviderUtils::getLegacyDriverHelpFile());
}

void CvlTKFuiItemBase::OnDriverHelp()
{
    nProviderUtils::openHelpFile(hostServices(), m_driverHelpFile);
}
