#include "provider/Provider.h"

#include "framework/AsyncJobBase.h"
#include "framework/provider/Resources.h"
#include "framework/wizard/Categories.h"
#include "panels/Broker.h"
#include "provider/assistant/HiddenWindow.h"
#include "provider/registry/ItemInfoRegistry.h"
#include "sdk/Exports.h"
#include "support/ModuleUse.h"
#include "surroundings/driver/Status.h"
#include "surroundings/host/Targets.h"
#include "surroundings/installation/Language.h"
#include "surroundings/store/MachineNames.h"
#include "surroundings/store/StoreRefs.h"

#include <array>

namespace {

// The explorer asks about every pairing of these; what they stand for is its own affair.
constexpr GUID kQuestionableParents[] = {
    "{90986C50-AF09-4792-95C0-16AD567B5BB5}"_guid,
    "{F76147E6-83B2-4854-9912-04A0DA03E3A9}"_guid,
};
constexpr GUID kQuestionableChildren[] = {
    kDataThirdId, kRemoteDataFolder, kDeviceThirdId, kRemoteDeviceFolder, kScaleThirdId, kRemoteScaleFolder,
};

struct TypeName {
    GUID type;
    int textId;
    const wchar_t* text; ///< wins over the id
};

// The module has no types of its own to name or describe.
constexpr std::array<TypeName, 0> kTypeNames;
const std::vector<CovTypeDescription> kTypeDescriptions;

/// The id by which the driver knows a channel, a task or a scale; nothing for any other object.
std::optional<GUID> findDriverObjectId(nVLMS100::iStorageSession* session, const GUID& shownId, tStatus2& status)
{
    const tOvsStorageRef storage(nVLDPAI100::getIovStoragePtrForSession(session, status));
    const GUID classId = tOvsObjectRef(storage.getObject(shownId, status)).getClassID(status);

    if (nVLMHWCF100::isType(classId, kClassChannel, status) || nVLMHWCF100::isType(classId, kClassTask, status)) {
        GUID id{};
        nVLDPAI100::translateGUIBlobIDToObjectIDForSession(session, shownId, &id, status);
        return id;
    }
    return nVLMHWCF100::isType(classId, kClassScale, status) ? std::optional(shownId) : std::nullopt;
}

bool targetHasSoftwareComponent(IovHost* host, const std::wstring& target, const wchar_t* component)
{
    CvlComPtr<IUnknown> systemItem;
    getTargetSystemItem(host, target, systemItem);
    return hasSoftwareComponent(systemItem.get(), component);
}

} // namespace

/// Opens the local session on one of the host's threads, so that the explorer starts without waiting for the driver.
class CvlTKFuiProvider::CvlTKFDelayedInitializer : public CVLComObjectRoot, public CovAsyncJobBase {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovAsyncJob>(); }

    explicit CvlTKFDelayedInitializer(std::shared_ptr<LocalSession> session) : m_session(std::move(session)) {}
    // A host that refuses the job, or drops it unrun, must not leave anybody waiting.
    ~CvlTKFDelayedInitializer() override { m_session->stopWaiting(); }

    STDMETHODIMP Execute(BOOL* wantComplete) noexcept override
    {
        if (wantComplete)
            *wantComplete = FALSE;
        return m_session->OpenLocalSession();
    }

private:
    const ModuleUse m_use; ///< the host runs the job, and releases it, on a thread of its own
    const std::shared_ptr<LocalSession> m_session;
};

CvlTKFuiProvider::~CvlTKFuiProvider()
{
    // Each start made a local session of its own, and only the last one can still be open. From now on the mark that
    // they share counts for none of them, also for a job that is still opening one.
    if (m_localSession)
        m_localSession->close();
    m_loaded->withdraw();
    nProviderUtils::stopUsingHiddenWindow(m_mainWindow);
}

CvlComPtr<CvlTKFuiProvider> CvlTKFuiProvider::current() noexcept
{
    const ScopedLock lock(s_lock);
    return dynamic_cast<CvlTKFuiProvider*>(s_pCurrent);
}

STDMETHODIMP CvlTKFuiProvider::Initialize(IUnknown* host, OvkWord second, IUnknown* hostServices,
                                          OvkWord fourth) noexcept
{
    return guarded([&] {
        m_sessions.reopen();
        tStatus2 status;
        tTKFuiProviderUtils::initLanguage(status);
        if (status.isError())
            return E_FAIL;

        throwIfFailed(CovProvider::Initialize(host, second, hostServices, fourth));
        HWND mainWindow = nullptr;
        if (const CvlComPtr<IovHostServices> services = GetHostServices())
            services->GetMainWindow(&mainWindow);
        nProviderUtils::useHiddenWindow(mainWindow);
        nProviderUtils::stopUsingHiddenWindow(std::exchange(m_mainWindow, mainWindow));
        CompletePanelWindowOptions();
        if (!GetHost())
            return E_NOINTERFACE;

        const auto session = std::make_shared<LocalSession>(m_loaded);
        const auto job = CVLComObject<CvlTKFDelayedInitializer>::CreateAddRefed(session);
        {
            const ScopedLock lock(m_lock);
            m_localSession = session;
            m_watching = true;
        }
        return GetHost()->QueueJob(job.get(), 0, "CvlTKFuiProvider::Initialize");
    });
}

STDMETHODIMP CvlTKFuiProvider::Uninitialize() noexcept
{
    // First, since the rest pumps the explorer's messages, in which it may bind items or run commands.
    m_sessions.stop();
    HWND mainWindow = nullptr;
    if (const CvlComPtr<IovHostServices> services = GetHostServices())
        services->GetMainWindow(&mainWindow);
    if (const auto session = localSession()) {
        guarded([&] { session->wait(); });
        session->close();
    }
    UnadviseStorageObservers();
    // The sessions that another provider still uses stay open for it, and so does the hidden window.
    m_sessions.close();
    nProviderUtils::stopUsingHiddenWindow(std::exchange(m_mainWindow, nullptr));
    nProviderUtils::destroyHiddenWindows(mainWindow);
    const HRESULT result = CovProvider::Uninitialize();
    // Until the host services were gone, another thread could still post.
    nProviderUtils::destroyHiddenWindows(mainWindow);
    return result;
}

std::shared_ptr<LocalSession> CvlTKFuiProvider::localSession() const noexcept
{
    const ScopedLock lock(m_lock);
    return m_localSession;
}

SharedSessionCell CvlTKFuiProvider::GetLocalSession() const
{
    const auto session = localSession();
    return session ? session->wait() : nullptr;
}

SharedSessionCell CvlTKFuiProvider::GetSessionForMachine(const std::wstring& machine, tStatus2& status) const
{
    return m_sessions.session(machine, status);
}

SharedSessionCell CvlTKFuiProvider::GetSessionForObject(IovsStorage* storage, tStatus2& status,
                                                        std::optional<SessionCacheEra> since) const
{
    return m_sessions.session(nStorageUtils::getNormalizedMachineName(storage, status), status, since);
}

bool hasShutDown(const CovProvider* provider) noexcept
{
    const auto* ours = dynamic_cast<const CvlTKFuiProvider*>(provider);
    return !ours || ours->HasShutDown();
}

SharedSessionCell sessionForMachine(const CovProvider* provider, const std::wstring& machine, tStatus2& status)
{
    if (const auto* ours = dynamic_cast<const CvlTKFuiProvider*>(provider))
        return ours->GetSessionForMachine(machine, status);
    setStatus(status, kStatusNoSession);
    return nullptr;
}

void CvlTKFuiProvider::AdviseStorageObserver(IovsStorage* storage, tStatus2& status)
{
    GetLocalSession();
    const std::wstring machine = nStorageUtils::getNormalizedMachineName(storage, status);
    // Without a host there is nobody to tell, and no shutdown to come that would take the observer off again.
    if (status.isError() || !GetHostServices())
        return;
    if (const ScopedLock lock(m_lock); !m_watching || m_watches.contains(machine))
        return;

    // When the advise fails part-way, another thread's was quicker, or the shutdown has begun meanwhile, this one is
    // undone as it goes out of scope.
    StorageWatch watch(*this, storage, status);
    if (const ScopedLock lock(m_lock); !status.isError() && m_watching)
        m_watches.try_emplace(machine, std::move(watch));
}

void CvlTKFuiProvider::UnadviseStorageObservers() noexcept
{
    decltype(m_watches) watches;
    {
        const ScopedLock lock(m_lock);
        m_watching = false;
        watches.swap(m_watches);
    }
    while (!watches.empty())
        watches.erase(watches.begin());
}

STDMETHODIMP CvlTKFuiProvider::DeleteObjects(OvkWord, VLIM* items, ULONG count) noexcept
{
    if (!items && count != 0)
        return E_POINTER;

    return guarded(E_FAIL, [&] {
        /// The objects of one session, which is held from the first look-up to the save.
        struct Deletions {
            SessionUse session;
            std::vector<GUID> ids;
        };

        tStatus2 status;
        std::map<SharedSessionCell, Deletions> deletions;
        for (VLIM& moniker : std::span(items, count)) {
            if (moniker.kind != kKindStorageObject)
                continue;
            const SharedSessionCell cell =
                moniker.machine
                    ? GetSessionForMachine(nStorageUtils::normalizeMachineName(moniker.machine, status), status)
                    : GetLocalSession();
            Deletions& ofCell = deletions[cell];
            if (!ofCell.session)
                ofCell.session = useSession(cell, status);
            if (status.isError())
                return E_FAIL;

            // What is left in the array the explorer deletes by other means.
            if (const auto id = findDriverObjectId(ofCell.session.get(), moniker.objectId, status)) {
                ofCell.ids.push_back(*id);
                moniker.Clear();
            }
        }

        for (auto& [cell, ofCell] : deletions) {
            if (!ofCell.ids.empty())
                deleteDriverObjects(std::move(ofCell.session), ofCell.ids, status);
        }
        return status.isError() ? E_FAIL : S_OK;
    });
}

bool CvlTKFuiProvider::IsDeviceHandled(IovsObject* object, ItemCondition mode) const
{
    tStatus2 status;
    const tOvsObjectRef device(object);
    const std::wstring machine = nStorageUtils::getNormalizedMachineName(device.getStorage(status).get(), status);
    const GUID classId = device.getClassID(status);
    if (status.isError() || mode != ItemCondition::DeviceOverride)
        return false;

    // A driver that cannot say does not exclude the device.
    tStatus2 query;
    if (nVLDPAI100::getSDCClassAttributeBool(machine.c_str(), classId, kClassAttrExcluded, query) && !query.isError())
        return false;
    return targetHasSoftwareComponent(GetHost().get(), machine, kTelvoComponent);
}

HRESULT CvlTKFuiProvider::OnCreateItemUIs(const VLIM& moniker, IUnknown* outer, IUnknown** item)
{
    // An item made now would call a host that may already be gone, and hold sessions that nothing closes.
    if (HasShutDown())
        return E_UNEXPECTED;
    return m_registry().CreateItems({moniker, nullptr, *this}, outer, item);
}

HRESULT CvlTKFuiProvider::OnCreateItemUIByIndex(const VLIM& moniker, IUnknown* object, ULONG index, IUnknown* outer,
                                                IUnknown** item)
{
    if (HasShutDown())
        return E_UNEXPECTED;
    return m_registry().CreateNthItem({moniker, object, *this}, index, outer, item);
}

HRESULT CvlTKFuiProvider::UnbindItem(CovItemInfo* info, const VLIM* moniker, IUnknown* object)
{
    if (!info)
        return S_FALSE;
    if (!moniker)
        return E_POINTER;
    return static_cast<CovpBindableItemInfo*>(info)->CanCreateOnRequest({*moniker, object, *this}, 0) ? S_OK : S_FALSE;
}

void CvlTKFuiProvider::GetItemClassList(std::vector<GUID>& classes)
{
    for (const auto& [key, record] : m_registry().records()) {
        if (!isNull(key) || isNull(record->rule().interfaceId))
            classes.push_back(key);
    }
}

void CvlTKFuiProvider::GetItemInterfaceList(std::vector<GUID>& interfaces)
{
    for (const auto& [key, record] : m_registry().records()) {
        if (!isNull(record->rule().interfaceId))
            interfaces.push_back(record->rule().interfaceId);
    }
}

HRESULT CvlTKFuiProvider::OnGetQuestionableItems(std::vector<GUID>& parents, std::vector<CvlBStr>& children)
{
    for (const GUID& parent : kQuestionableParents) {
        for (const GUID& child : kQuestionableChildren) {
            parents.push_back(parent);
            children.emplace_back(GUIDToString(child));
        }
    }
    return S_OK;
}

HRESULT CvlTKFuiProvider::OnGetTypeName(const GUID& type, BSTR* name)
{
    const auto found = std::ranges::find(kTypeNames, type, &TypeName::type);
    if (found == kTypeNames.end())
        return E_FAIL;
    *name = (found->text ? CvlBStr(found->text) : LoadResourceString(found->textId, this)).Detach();
    return *name ? S_OK : E_FAIL;
}

void CvlTKFuiProvider::GetTypeDescriptorList(std::vector<CovTypeDescription>& types)
{
    types.insert(types.end(), kTypeDescriptions.begin(), kTypeDescriptions.end());
}

GUID CvlTKFuiProvider::GetProviderGUID() const noexcept
{
    return kTelvoProviderId;
}
