#include "provider/core/StorageObserver.h"

#include "framework/item/ItemUI.h"
#include "framework/moniker/StorageMoniker.h"
#include "provider/Provider.h"
#include "provider/devices/ItemBase.h"
#include "surroundings/driver/ItemAdders.h"
#include "surroundings/host/Targets.h"
#include "surroundings/store/MachineNames.h"
#include "surroundings/store/StoreRefs.h"

#include <set>

namespace {

constexpr GUID kWatchedClasses[] = {kClassConfigurationObject, kClassDriverChannel, kClassDriverTask, kClassContainer};

bool isEither(const GUID& classId, const GUID& first, const GUID& second, tStatus2& status)
{
    return nVLMHWCF100::isType(classId, first, status) || nVLMHWCF100::isType(classId, second, status);
}

/// The id under which the tree shows one of the driver's tasks or channels; GUID_NULL when it does not show it.
GUID findShownId(const SessionUse& session, const GUID& driverId, tStatus2& status)
{
    tStorageClass storageClass = kStorageNone;
    tWCharItemAdder name;
    {
        const tStorageReadGuard read(session, status);
        storageClass = nVLDPAI100::getStorageClassForObject(read.reader(), driverId, status);
        nVLDPAI100::getObjectName(read.reader(), driverId, name, status);
    }
    return nVLDPAI100::getGUIBlobIDForSession(session.get(), storageClass, name.text().c_str(), status);
}

} // namespace

/// The store may call it on any thread, and on several at once. It never holds its lock while it calls outside.
class CvlTKFStorageObserver : public CVLComObjectRoot, public IovsStorageObserver {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovsStorageObserver>(); }

    explicit CvlTKFStorageObserver(CovProvider& provider)
        : m_liveItems(provider.liveItems()), m_host(provider.GetHost()), m_services(provider.GetHostServices())
    {}

    /// Lets go of the host and of the items, even if the store should keep the observer.
    void disconnect() noexcept
    {
        CvlComPtr<IovHost> host;
        CvlComPtr<IovHostServices> services;
        Pending pending;
        const ScopedLock lock(m_lock);
        std::swap(host, m_host);
        std::swap(services, m_services);
        std::swap(pending, m_pending);
    }

    STDMETHODIMP BeginChangeBatch(IovsStorage*) noexcept override
    {
        const ScopedLock lock(m_lock);
        ++m_batchDepth;
        return S_OK;
    }

    STDMETHODIMP EndChangeBatch(IovsStorage*) noexcept override
    {
        Pending pending;
        if (const ScopedLock lock(m_lock); m_batchDepth > 0 && --m_batchDepth == 0)
            std::swap(pending, m_pending);
        if (const Audience told = audience(); told.provider)
            guarded([&] { send(pending, told); });
        return S_OK;
    }

    STDMETHODIMP OnObjectChanged(IovsStorage* storage, IovsObject* object, ULONG count,
                                 const DWORD* attributes) noexcept override
    {
        const Audience told = audience();
        if (!told.provider)
            return S_OK;
        // The store can do nothing about a notification that could not be built.
        return guarded(S_OK, [&] {
            return objectChanged(told, storage, object, {attributes, attributes ? count : 0});
        });
    }

    STDMETHODIMP OnObjectNotification(IovsStorage*, IovsObject*) noexcept override { return S_OK; }
    STDMETHODIMP Method5(OvkWord) noexcept override { return S_OK; }
    STDMETHODIMP Method7(OvkWord, OvkWord, OvkWord, OvkWord, OvkWord, OvkWord) noexcept override { return S_OK; }
    STDMETHODIMP Method9(OvkWord, OvkWord, OvkWord, OvkWord, OvkWord, OvkWord) noexcept override { return S_OK; }

private:
    /// Whom a notification tells, held for as long as it runs. The shutdown does not wait for it, and the explorer may
    /// let go of its host meanwhile, so it reaches the host only through this reference, never through the provider.
    struct Audience {
        CvlComPtr<CovProvider> provider;
        CvlComPtr<IovHost> host;
        CvlComPtr<IovHostServices> services;
        SessionCacheEra sessions = 0; ///< the provider's, read before the host's interfaces

        void notify(const VLIM& moniker, DWORD flags) const { services->NotifyItem(&moniker, flags, 0, 0, 0); }
    };

    using Items = std::map<CovItemUI*, CvlComPtr<CovItemUI>>;

    /// What waits for the end of the outermost batch.
    struct Pending {
        Items withNewChildren;
        Items referring; ///< to a task or a channel that has changed
        std::set<std::wstring> machines;
    };

    /// Has no provider when there is nobody left to tell.
    Audience audience() const noexcept
    {
        const auto provider = CovProvider::ownerOf(*m_liveItems);
        const auto* ours = dynamic_cast<const CvlTKFuiProvider*>(provider.get());
        // Read before the host's interfaces: a shutdown that comes between the two finds this notification begun.
        const SessionCacheEra sessions = ours ? ours->SessionEra() : 0;
        const ScopedLock lock(m_lock);
        return m_services && ours ? Audience{provider, m_host, m_services, sessions} : Audience{};
    }

    void collect(Items Pending::*items, const CvlComPtr<CovItemUI>& item)
    {
        if (const ScopedLock lock(m_lock); item && m_services)
            (m_pending.*items).try_emplace(item.get(), item);
    }

    HRESULT objectChanged(const Audience& told, IovsStorage* storage, IovsObject* changed,
                          std::span<const DWORD> attributes)
    {
        tStatus2 status;
        tOvsObjectRef object(changed);
        // The device folder hears only of a change whose class could be read.
        const auto objectClass = object.getClass(status);
        const tOvsStorageRef home(object.getStorage(status));
        const std::wstring machine = nStorageUtils::getNormalizedMachineName(home.get(), status);
        if (const ScopedLock lock(m_lock); !status.isError())
            m_pending.machines.insert(machine);

        GUID classId = tOvsObjectRef::getClassID(objectClass.get(), status);
        if (isEither(classId, kClassDriverChannel, kClassDriverTask, status)) {
            // The shutdown may close the cell while the store still calls; the session lasts as long as this use.
            const SharedSessionCell cell = static_cast<const CvlTKFuiProvider&>(*told.provider)
                                               .GetSessionForObject(storage, status, told.sessions);
            const SessionUse session = useSession(cell, status);
            if (status.isError())
                return E_FAIL;
            const GUID shownId = findShownId(session, object.getID(status), status);
            if (isNull(shownId) || status.isError())
                return S_OK;
            object = tOvsObjectRef(home.getObject(shownId, status));
            classId = object.getClassID(status);
        }
        if (object)
            shownObjectChanged(told, home, object, classId, attributes, status);
        return S_OK;
    }

    void shownObjectChanged(const Audience& told, const tOvsStorageRef& home, const tOvsObjectRef& object,
                            const GUID& classId, std::span<const DWORD> attributes, tStatus2& status)
    {
        VLIM moniker;
        FillVLIMFromStorageObject(&moniker, object.get());
        const auto item = told.provider->FindItemUI(told.host.get(), moniker);
        if (item)
            told.notify(moniker, kNotifyObjectChanged);
        if (auto* device = dynamic_cast<CvlTKFuiItemBase*>(item.get())) {
            // A device that cannot be read keeps that to itself: the tree is still to hear of its children.
            tStatus2 dropped;
            device->RefreshDeviceState(dropped);
        }

        if (isEither(classId, kClassChannel, kClassTask, status)) {
            told.notify(moniker, kNotifyAllChanged);
            for (const auto& parent : object.getReferenceArray(kAttrParents, status)) {
                VLIM parentMoniker;
                if (SUCCEEDED(FillVLIMFromSession(&parentMoniker, home.get(), tOvsObjectRef(parent).getID(status))))
                    collect(&Pending::referring, told.provider->FindItemUI(told.host.get(), parentMoniker));
            }
        } else if (nVLMHWCF100::isType(classId, kClassContainer, status)) {
            for (const DWORD attribute : attributes) {
                if (attribute == kAttrChildren)
                    collect(&Pending::withNewChildren, item);
                else if (attribute == kAttrState)
                    told.notify(moniker, kNotifyStateChanged);
            }
        }
    }

    static void send(const Pending& pending, const Audience& told)
    {
        for (const auto& [address, item] : pending.withNewChildren)
            told.notify(item->moniker(), kNotifyChildrenChanged);
        for (const auto& [address, item] : pending.referring)
            told.notify(item->moniker(), kNotifyStateChanged);

        for (const std::wstring& machine : pending.machines) {
            const VLIM folder = deviceFolderOf(machine);
            if (machine.empty() || (told.host && SUCCEEDED(told.host->CheckItem(&folder))))
                told.notify(folder, kNotifyChildrenChanged);
        }
    }

    const std::shared_ptr<CovLiveItems> m_liveItems; ///< the way to the provider, which owns the observer
    /// Guards the host's two interfaces, which the observer holds from its advise to the shutdown, what waits for the
    /// end of the outermost batch, and the depth.
    mutable Brindle::CvlCS m_lock;
    CvlComPtr<IovHost> m_host GUARDED_BY(m_lock);
    CvlComPtr<IovHostServices> m_services GUARDED_BY(m_lock);
    Pending m_pending GUARDED_BY(m_lock);
    unsigned m_batchDepth GUARDED_BY(m_lock) = 0;
};

StorageWatch::StorageWatch(CovProvider& provider, IovsStorage* storage, tStatus2& status)
    : m_storage(storage), m_observer(CVLComObject<CvlTKFStorageObserver>::CreateAddRefed(provider))
{
    if (!m_storage)
        setStatus(status, kStatusMissingObject);
    for (const GUID& classId : kWatchedClasses) {
        if (status.isError())
            return;
        setStoreResult(status, m_storage->AdviseObserver(kOvsAdviseByClass, classId, m_observer.get()));
        m_advises += status.isError() ? 0 : 1;
    }
}

StorageWatch::StorageWatch(StorageWatch&& other) noexcept = default;

StorageWatch::~StorageWatch()
{
    if (!m_observer)
        return;
    // A failure does not end the loop: an advise that stayed would call into the module after it has been unloaded.
    if (const CvlComPtr<IovsStorageNotify> notify{m_storage}) {
        for (ULONG i = 0; i < m_advises; ++i)
            notify->RemoveObserver(m_observer.get(), 1);
    }
    m_observer->disconnect();
}
