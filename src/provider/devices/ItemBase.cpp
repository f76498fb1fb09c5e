#include "provider/devices/ItemBase.h"

#include "framework/StorageLoader.h"
#include "framework/provider/Resources.h"
#include "sdk/explorer/Resources.h"
#include "sdk/explorer/Systems.h"
#include "surroundings/driver/ClassAttributes.h"
#include "surroundings/driver/ItemAdders.h"
#include "surroundings/driver/Report.h"
#include "surroundings/driver/Status.h"
#include "surroundings/host/HostServices.h"
#include "surroundings/host/Targets.h"
#include "surroundings/installation/Help.h"

using sysapicpp::PropertyBagHandle;

namespace {

constexpr wchar_t kDriverStorageName[] = L"Telvo";
constexpr DWORD kDriverStorageOptions = 0x1840;

constexpr std::int32_t kStatusNoLocalStorage = -229771;
constexpr std::int32_t kStatusNoRemoteStorage = -201192;
// The driver has one code for a target that it cannot use, and a more telling one for a remote target.
constexpr std::int32_t kStatusTargetUnusable = -201233;
constexpr std::int32_t kStatusRemoteTargetUnusable = -201474;

constexpr wchar_t kDeviceHelpPage[] = L"Telvo_Device.html";
constexpr wchar_t kNetworkDeviceHelpPage[] = L"Telvo_NetworkBasics.html";

/// Runs `read` and gives the status code for what it throws, which short of memory is the system API's failure.
template <class Read>
std::int32_t failureOf(Read&& read) noexcept
{
    const HRESULT result = guarded(read);
    if (SUCCEEDED(result))
        return 0;
    return result == E_OUTOFMEMORY ? kStatusOutOfMemory : kStatusResourceUnavailable;
}

bool listsAnySoftware(IUnknown* systemItem) noexcept
{
    const CvlComPtr<IovEnumSoftwareComponents> components(systemItem);
    if (!components)
        return false;
    components->Reset();
    CvlComPtr<IovSoftwareComponent> first;
    ULONG fetched = 0;
    return components->Next(1, first.put(), &fetched) == S_OK;
}

std::optional<ULONG> findDriverEntry(const PropertyBagHandle& bag)
{
    const LONG count = std::min<LONG>(bag.GetIndexedEntryCount(), kTagIndexLimit);
    for (LONG index = 0; index < count; ++index) {
        if (bag.GetIndexedEntryName(index) == kTelvoComponent)
            return index;
    }
    return std::nullopt;
}

} // namespace

void CvlTKFuiItemBase::OnBind()
{
    CvlTKFuiObservedItem::OnBind();
    m_targetHost = nProviderUtils::getTargetHostName(moniker());
    tStatus2& status = statusWhileBinding();
    if (!storage())
        openStorage(status);

    setStatus(status, failureOf([&] { LoadFromStorage(status); }));
    if (status.code() == kStatusTargetUnusable && !m_targetHost.empty()) {
        status.clear();
        setStatus(status, kStatusRemoteTargetUnusable);
    }
}

tStatus2& CvlTKFuiItemBase::statusWhileBinding() noexcept
{
    return m_status;
}

void CvlTKFuiItemBase::openStorage(tStatus2& status)
{
    const bool remote = !m_targetHost.empty();
    const OvsConfigurationRequest request{.flags = kOvsRequestNamedStorage | (remote ? kOvsRequestOnMachine : 0),
                                          .machine = remote ? m_targetHost.c_str() : nullptr,
                                          .options = kDriverStorageOptions,
                                          .storageName = kDriverStorageName};
    setStorage(GetStorageConfigurationEx(&request, nullptr));
    if (!storage())
        setStatus(status, remote ? kStatusNoRemoteStorage : kStatusNoLocalStorage);
}

void CvlTKFuiItemBase::LoadFromStorage(tStatus2& status)
{
    if (status.isError())
        return;

    const wchar_t* target = m_targetHost.c_str();
    m_driverCompatible = nVLDPAI100::isTelvoVersionCompatible(target, status) != 0;
    m_hardwareSession.reset(pvInitialize(storage(), status.codeWord()));
    setStatus(status, failureOf([&] { adoptTargetFramework(status); }));
    m_session = sessionForMachine(provider().get(), m_targetHost, status);
    if (const SessionUse session = driverSession(status))
        m_configHandle = nVLDPAI100::getMHWConfigHandleForSession(session.get(), status);
    setStatus(status, failureOf([&] { readIdentity(status); }));

    tStatus2 dropped;
    m_networkDevice =
        nVLDPAI100::getSDCClassAttributeI32(target, m_deviceClass, kClassAttrBusKind, dropped) == kBusNetwork;
    readHelpTopics(status);
    tWCharArrayItemAdder viewNames(m_viewNames);
    nVLDPAI100::getSDCClassAttribute1DString(target, m_deviceClass, kClassAttrViews, viewNames, status);

    m_flags &= ~kItemDeletable;
    RefreshDeviceState(status);
}

void CvlTKFuiItemBase::adoptTargetFramework(tStatus2& status)
{
    CvlComPtr<IUnknown> folder;
    getTargetSystemItem(host().get(), m_targetHost, folder);
    const CvlComPtr<IovSystemFrameworkSource> source(listsAnySoftware(folder.get()) ? folder.get() : nullptr);
    if (!source)
        return setStatus(status, kStatusResourceUnavailable);

    const sysapicpp::FrameworkHandle<PropertyBag> framework(source.get());
    if (!isSameObject(framework.get(), m_framework.get()))
        m_framework = framework;
}

void CvlTKFuiItemBase::readIdentity(tStatus2& status)
{
    const auto bag = GetDevicePropertyBag();
    if (!bag)
        return setStatus(status, kStatusResourceUnavailable);

    const auto entry = findDriverEntry(*bag);
    if (!entry)
        setStatus(status, kStatusResourceUnavailable);
    m_driverObjectId = bag->GetIndexedEntryGUID(entry.value_or(0));
    bag->TryGetClassGUID(m_deviceClass);
}

void CvlTKFuiItemBase::readHelpTopics(tStatus2& status)
{
    using namespace tTKFuiProviderUtils;

    const wchar_t* fallback = m_networkDevice ? kNetworkDeviceHelpPage : kDeviceHelpPage;
    m_helpTexts.front().text = nProviderUtils::getSDCHelpURL(m_targetHost, m_deviceClass, fallback);
    m_driverHelpFile =
        resolveHelpTopic(qualifyHelpTopic(getSDCHelpTopic(m_targetHost, m_deviceClass, kClassAttrDriverHelp, status)));
}

void CvlTKFuiItemBase::RefreshDeviceState(tStatus2& status) noexcept
{
    const std::int32_t failure = failureOf([this] {
        if (const auto bag = GetDevicePropertyBag()) {
            m_simulated = bag->GetBool(kTagSimulated);
            m_present = bag->GetI32(kTagPresent) != 0 &&
                        (!bag->HasTag(kTagPresenceState) || bag->GetU32(kTagPresenceState) == kPresenceConfirmed);
        }
        m_refreshFailure = 0;
        UpdateStateIcons();
    });
    if (failure != 0) {
        m_refreshFailure = failure;
        setStatus(status, failure);
    }
}

bool CvlTKFuiItemBase::UpdateStateIcons()
{
    ULONG state = 0;
    if (itemStatus().isError())
        state = kDeviceStateFailed;
    else if (const auto bag = GetDevicePropertyBag(); bag && bag->HasTag(kTagDeviceState))
        state = bag->GetU32(kTagDeviceState);

    const ULONG reservation = state == kDeviceStateFailed ? 0 : reservationState();
    if (state == kDeviceStateFailed || reservation == kNotReserved || reservation == kReservedByAnotherSystem) {
        setStateIcons(kExplorerIconError);
        return true;
    }
    setStateIcons(state == kDeviceStateWarning ? kExplorerIconWarning : kNoResource);
    return false;
}

void CvlTKFuiItemBase::OnRefresh(long argument)
{
    // The explorer may let go of the item when it hears of the refresh.
    const CvlComPtr<CovItemUI> keepAlive(this);
    CovItemUI::OnRefresh(argument);
    notifyItem(hostServices(), moniker(), kNotifyRefreshed);
    if (tStatus2 dropped; !isSystemOffline())
        RefreshDeviceState(dropped);
}

bool CvlTKFuiItemBase::isSystemOffline()
{
    CvlComPtr<IovRemoteSystem> system;
    if (const CvlComPtr<IovSystemItem> link{this})
        link->GetSystemObject(system.put());
    LONG state = 0;
    return system && SUCCEEDED(system->GetConnectionState(1, 0, 1, &state)) && state != kRemoteOnline;
}

STDMETHODIMP CvlTKFuiItemBase::Advise() noexcept
{
    // Not itemStatus(): a failed refresh must neither become lasting nor keep away the observer that would end it.
    tStatus2 status = [this] {
        const ScopedLock lock(m_statusLock);
        return m_status;
    }();
    setStatus(status, failureOf([&] { adviseStorageObserver(status); }));
    const ScopedLock lock(m_statusLock);
    m_status.merge(status);
    return S_OK;
}

STDMETHODIMP CvlTKFuiItemBase::GetIcon(long state, HICON* icon) noexcept
{
    if (!icon)
        return E_POINTER;
    if (m_traits.rereadsStateForIcon)
        guarded([this] { CvlTKFuiItemBase::UpdateStateIcons(); });

    if (isOverlay(state)) {
        // The icon ids belong to this thread, so the state icon gets there only now.
        m_iconIds[state] = itemStatus().isError() ? kExplorerIconError : m_stateIcon.load();
        return CovItemUI::GetIcon(state, icon);
    }
    const auto& icons = m_traits.icons;
    if (!icons)
        return clearOutputs(E_NOTIMPL, icon);
    const int physical = m_present ? icons->present : icons->missing;
    return LoadResourceIcon(provider().get(), m_simulated ? icons->simulated : physical, icon);
}

STDMETHODIMP CvlTKFuiItemBase::SetName(BSTR name) noexcept
{
    // The name is the store's, but a device of a provider that has shut down changes nothing any more.
    return hasShutDown(provider()) ? E_FAIL : CovItemUI::SetName(name);
}

STDMETHODIMP CvlTKFuiItemBase::GetEditName(BSTR* name) noexcept
{
    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, name));
        tStatus2 status;
        throwIfFailed(handOut(ReadDeviceName(status), name));
        return status.isError() ? E_FAIL : S_OK;
    });
}

STDMETHODIMP CvlTKFuiItemBase::WriteReport(const wchar_t* machine, OvkWord, OvkWord, IovReportWriter* writer) noexcept
{
    if (m_traits.reportClass == kStorageNone)
        return E_NOTIMPL;
    if (!writer)
        return E_POINTER;
    return guarded([&] {
        // One device that the driver cannot describe is not to end the report on the whole system.
        tStatus2 dropped;
        tTKFuiProviderUtils::writeObjectReport(machine, itemGuid(), m_traits.reportClass, *writer, dropped);
    });
}

STDMETHODIMP CvlTKFuiItemBase::GetSDCClassAttributeBool(GUID classId, std::uint32_t attribute, BOOL* value,
                                                        tTelvoCallerStatus* status) noexcept
{
    return nTelvoSDCAttrib::getSDCClassAttributeBool(m_targetHost, value, status, classId, attribute);
}

STDMETHODIMP CvlTKFuiItemBase::GetHelpTopicPath(const wchar_t* topic, BSTR* path, tTelvoCallerStatus* status) noexcept
{
    return nTelvoHelpUtils::getHelpTopicPath(topic, path, status);
}

STDMETHODIMP CvlTKFuiItemBase::ShowHelpTopic(const wchar_t* topic, tTelvoCallerStatus* status) noexcept
{
    return nTelvoHelpUtils::showHelpTopic(hostServices(), topic, status);
}

tStatus2 CvlTKFuiItemBase::itemStatus() const noexcept
{
    const ScopedLock lock(m_statusLock);
    tStatus2 status = m_status;
    setStatus(status, m_refreshFailure);
    return status;
}

SessionUse CvlTKFuiItemBase::driverSession(tStatus2& status) const noexcept
{
    if (hasShutDown(provider()))
        setStatus(status, kStatusNoSession);
    return useSession(m_session, status);
}

std::uint32_t CvlTKFuiItemBase::GetConfigUISession(tStatus2& status)
{
    if (hasShutDown(provider())) {
        setStatus(status, kStatusNoSession);
        return 0;
    }
    if (!m_uiSession)
        m_uiSession.reset(nVLDPAI100::getConfigUISession(m_targetHost.c_str(), nVLDPAI100::kNoInMemoryWork, status));
    return m_uiSession.get();
}

std::uint32_t CvlTKFuiItemBase::GetMHWConfigHandle(tStatus2& status) const noexcept
{
    // The handle is the driver session's, and closes with it at the shutdown. An item whose load failed may still
    // have it, for its error view.
    tStatus2 ofSession;
    const bool open = driverSession(ofSession) != nullptr;
    status.merge(itemStatus());
    status.merge(ofSession);
    return open ? m_configHandle : 0;
}

GUID CvlTKFuiItemBase::GetDriverObjectID(const tStatus2& status) const noexcept
{
    return status.isError() ? GUID{} : m_driverObjectId;
}

std::optional<PropertyBagHandle> CvlTKFuiItemBase::GetDevicePropertyBag() const
{
    const auto bag = CvlComPtr<IovSysPropertyBag>::query(CvlComPtr<IovSysPropertyBag4>(overriddenItem()).get());
    return bag ? std::optional(PropertyBag(bag.get())) : std::nullopt;
}

std::wstring CvlTKFuiItemBase::ReadDeviceName(tStatus2& status) const
{
    std::wstring name;
    if (const auto bag = GetDevicePropertyBag())
        bag->TryGetStringTag0101F000(name);
    else
        setStatus(status, kStatusResourceUnavailable);
    return name;
}

ULONG CvlTKFuiItemBase::reservationState() const
{
    ULONG state = 0;
    if (const auto bag = GetDevicePropertyBag())
        bag->TryGetReservationState(state);
    return state;
}

bool CvlTKFuiItemBase::HasTelvoHelp() const
{
    tStatus2 dropped;
    return nVLDPAI100::getSDCClassAttributeU32(m_targetHost.c_str(), m_deviceClass, kClassAttrTelvoHelp, dropped) > 0;
}
