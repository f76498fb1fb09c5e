/*
 * Plays the explorer's side for one provider: it connects it, makes and caches items through it,
 * holds or runs its jobs, and logs what it reports. Calls from the provider go through serve(),
 * which first checks whether the part that they reach is gone. Changes in the model arrive in
 * passOn(), which tells the sinks and then drops the removed items. m_lock guards the cache, the
 * queues and the log, and m_lifeLock the reference counts. Jobs, sinks and dropped items are taken
 * out under m_lock and called after its release.
 */
#include "standins/host/Host.h"

#include "sdk/driver/TelvoInterfaces.h"
#include "standins/host/ExplorerView.h"
#include "standins/host/IconCache.h"
#include "standins/host/Items.h"
#include "standins/model/Calls.h"
#include "standins/model/Store.h"
#include "support/com/Moniker.h"
#include "support/com/TaskMemory.h"

namespace standin {
namespace {

class RemoteSystemsFramework : public CVLComObjectRoot, public IUnknown {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IUnknown>(); }

private:
    const Open m_open{"remote-systems framework"};
};

std::wstring machineOf(const VLIM& moniker)
{
    return std::wstring(orEmpty(moniker.machine));
}

// Gives the outer key of m_items. The machine counts for system folders only, so a device that is
// asked for once with a machine name and once with null is found in the same place.
std::wstring shelfOf(const GUID& id, const wchar_t* machine)
{
    return isSystemFolder(id) ? std::wstring(orEmpty(machine)) : L"";
}

// Execute() decides through the flag whether Complete() follows, on the same thread and even after
// a failure. The flag starts as FALSE, so a job that leaves it alone is not completed.
HRESULT run(IovAsyncJob& job)
{
    BOOL wantComplete = FALSE;
    const HRESULT result = job.Execute(&wantComplete);
    if (wantComplete)
        job.Complete();
    return result;
}

// setItem() accepts any object, so one without IovItemUI3 is passed over here and merely released
// by the caller.
void detach(const CvlComPtr<IUnknown>& item)
{
    if (const CvlComPtr<IovItemUI3> detachable{item})
        detachable->Detach();
}

} // namespace

std::optional<VLIM> monikerOf(const GUID& id, const wchar_t* machine)
{
    // The lock is held to the end of the function, because system and object point into the model.
    const auto locked = model();
    if (isSystemFolder(id)) {
        const System* system = locked->findSystem(orEmpty(machine));
        return system ? std::optional(makeMoniker(system->name.c_str(), id, kKindFolder)) : std::nullopt;
    }

    const Object* object = locked->findObject(id);
    if (!object)
        return std::nullopt;
    // Having properties is what makes a stored object a device here. One without them becomes a
    // storage object, whose moniker also carries the lineage of its class as its path.
    if (!object->properties.empty())
        return makeMoniker(object->machine.c_str(), id, kKindDevice);
    VLIM moniker = makeMoniker(object->machine.c_str(), id, kKindStorageObject);
    throwIfFailed(setMonikerPath(moniker, locked->lineage(object->classId)));
    return moniker;
}

Host::Host()
{
    model()->listener = [this](const Changes& changes) { passOn(changes); };
}

Host::~Host()
{
    // Disconnecting first gives the provider its chance to release the host, so what is still
    // counted afterwards was left over. One reference to the host part and two to the services are
    // reported as 3. The listener holds a bare this pointer and must be cleared before the members
    // go.
    disconnect();
    model()->listener = nullptr;
    if (const ULONG left = references(); left != 0)
        complain("references to the host were left: " + std::to_string(left));
}

HRESULT Host::connect(IovProvider* provider)
{
    {
        // The flags are reset before Initialize(), since the provider may take references during
        // that call, and after an earlier disconnect() those would be reported as reaching a host
        // that is gone.
        const ScopedLock lock(m_lifeLock);
        m_letGo = m_hostLife.gone = m_servicesLife.gone = false;
    }
    m_provider = provider;
    // The casts choose which of the two counts a reference goes to: IovHost leads to m_hostLife,
    // IovHostServices to m_servicesLife.
    return provider->Initialize(static_cast<IovHost*>(this), 0, static_cast<IovHostServices*>(this), 0);
}

HRESULT Host::disconnect()
{
    // The order matters. Jobs finish and items are detached while the provider is still
    // initialized. m_provider is emptied before Uninitialize(), so an item that is asked for
    // during that call is not built through the provider. A second disconnect() finds no provider
    // and gives S_OK.
    runJobs();
    waitForJobs();
    dropItems();
    const auto provider = std::exchange(m_provider, nullptr);
    const HRESULT result = provider ? provider->Uninitialize() : S_OK;
    letGo();
    return result;
}

void Host::letGo()
{
    const ScopedLock lock(m_lifeLock);
    m_letGo = true;
    // A part without references has no last release to wait for, so it is gone at once. With
    // counts of 0 and 2, the host part goes now and the services go in releaseReference() after
    // two more releases.
    for (Life* life : {&m_hostLife, &m_servicesLife})
        life->gone = life->references == 0;
}

ULONG Host::references() const noexcept
{
    const ScopedLock lock(m_lifeLock);
    return static_cast<ULONG>(m_hostLife.references + m_servicesLife.references);
}

void Host::checkIsThere(std::string_view call) const noexcept
{
    // The colons matter: "IovHostServices::AddRef" does not start with "IovHost::", so it counts
    // as a call to the services, as do calls to the remaining interfaces.
    const bool toHost = call.starts_with("IovHost::");
    // The lock ends with this if statement, so complain() runs without it. The call is only
    // reported, not stopped.
    if (const ScopedLock lock(m_lifeLock); !(toHost ? m_hostLife : m_servicesLife).gone)
        return;
    const char* const what =
        toHost ? " reached the host after its last release" : " reached the host services after their last release";
    complain(std::string(call) + what);
}

CvlComPtr<IUnknown> Host::item(const VLIM& moniker)
{
    const std::wstring shelf = shelfOf(moniker.objectId, moniker.machine);
    {
        const ScopedLock lock(m_lock);
        if (const auto found = m_items[shelf].find(moniker.objectId); found != m_items[shelf].end())
            return found->second;
    }

    // The model is asked after m_lock has been released. Threads other than the one that
    // constructed the host get cached items only.
    const auto whole = monikerOf(moniker.objectId, moniker.machine);
    if (!whole || GetCurrentThreadId() != m_thread)
        return nullptr;

    const auto node = Node::create(*whole);
    // The node is cached before it is bound, so a request for the same item that comes back during
    // bind() finds this node instead of making a second one.
    setItem(whole->objectId, node.get(), moniker.machine);
    if (const CvlComPtr<IovProvider2> provider{m_provider})
        node->bind(*provider, *whole);
    return node;
}

CvlComPtr<IovItemUI5> Host::item(const GUID& id, const wchar_t* machine)
{
    return CvlComPtr<IovItemUI5>(item(makeMoniker(machine, id)));
}

CvlComPtr<IovItemUI5> Host::globalItem()
{
    return CvlComPtr<IovItemUI5>(providersOwn(kKindGlobalItem));
}

CvlComPtr<IovCreateNewWizard5> Host::wizard(const GUID& category)
{
    return CvlComPtr<IovCreateNewWizard5>(providersOwn(category));
}

// Asks the provider for an object that belongs to no stored item: the moniker pairs the provider's
// own id with the wanted kind. The result is not cached, and the code from CreateItemUIs() is not
// passed on, so callers have to test for null.
CvlComPtr<IUnknown> Host::providersOwn(const GUID& kind)
{
    const CvlComPtr<IovProvider2> provider(m_provider);
    CvlComPtr<IUnknown> provided;
    if (OvkProviderInfo info; provider && SUCCEEDED(provider->GetProviderInfo(&info))) {
        const VLIM moniker = makeMoniker(nullptr, info.providerId, kind);
        provider->CreateItemUIs(&moniker, nullptr, provided.put());
    }
    return provided;
}

void Host::setItem(const GUID& id, IUnknown* item, const wchar_t* machine)
{
    const ScopedLock lock(m_lock);
    m_items[shelfOf(id, machine)][id] = item;
}

void Host::dropItem(const GUID& id, const wchar_t* machine)
{
    // Extracting moves the entry out under the lock, and Detach() then runs with the lock free. An
    // id that was not cached gives an empty handle, and nothing happens.
    const auto taken = [&] {
        const ScopedLock lock(m_lock);
        return m_items[shelfOf(id, machine)].extract(id);
    }();
    if (taken)
        detach(taken.mapped());
}

void Host::dropItems()
{
    const auto taken = [&] {
        const ScopedLock lock(m_lock);
        return std::exchange(m_items, {});
    }();
    for (const auto& [machine, items] : taken) {
        for (const auto& [id, item] : items)
            detach(item);
    }
}

HRESULT Host::deleteItems(std::vector<VLIM> monikers)
{
    for (VLIM& moniker : monikers) {
        record(&HostLog::deletionRequests, moniker.objectId);
        // Callers may give just an id and a machine, so the rest is filled in from the model. A
        // moniker that the model does not know stays as it came.
        if (auto whole = monikerOf(moniker.objectId, moniker.machine))
            moniker = std::move(*whole);
    }

    const CvlComPtr<IovObjectDeleter> deleter(m_provider);
    if (!deleter)
        return S_OK;
    HRESULT result = deleter->DeleteObjects(0, monikers.data(), monikers.size());
    // Objects that the provider has already removed give no item here. The first failure ends the
    // deleting: if the second of three items fails, the third is not asked, and that failure is
    // returned.
    for (const VLIM& left : monikers) {
        if (const CvlComPtr<IovItemUI2> deletable{item(left)}; deletable && SUCCEEDED(result))
            result = deletable->Delete(TRUE);
    }
    return result;
}

CvlComPtr<IovChangeNotify> Host::lastSink() const
{
    const ScopedLock lock(m_lock);
    return m_sinks.empty() ? nullptr : m_sinks.back().sink;
}

HRESULT Host::runJobs()
{
    HRESULT firstFailure = S_OK;
    // The queue is swapped out first, so a job that queues another does not disturb the loop, and
    // the new one waits for the next run. All jobs run even after a failure: S_OK, E_FAIL, E_ABORT
    // gives E_FAIL.
    const auto jobs = [&] {
        const ScopedLock lock(m_lock);
        return std::exchange(m_jobs, {});
    }();
    for (const auto& job : jobs) {
        if (const HRESULT result = run(*job); FAILED(result) && SUCCEEDED(firstFailure))
            firstFailure = result;
    }
    return firstFailure;
}

void Host::runJobsOnThreads()
{
    // QueueJob() calls this with m_lock already held, so the lock has to be re-entrant.
    const ScopedLock lock(m_lock);
    m_jobsOnThreads = true;
    // The lambda's copy of the pointer keeps the job alive until its thread is done with it.
    for (const auto& job : std::exchange(m_jobs, {}))
        m_jobThreads.emplace_back([job] { run(*job); });
}

void Host::waitForJobs()
{
    // Declared before the lock so that it is destroyed after it: the threads are joined once
    // m_lock is free. Joining under the lock would deadlock with a job that calls the host.
    std::vector<std::jthread> joinedOnReturn;
    const ScopedLock lock(m_lock);
    joinedOnReturn.swap(m_jobThreads);
}

void Host::holdJobs()
{
    const ScopedLock lock(m_lock);
    m_jobsOnThreads = false;
}

HostLog Host::log() const
{
    const ScopedLock lock(m_lock);
    return m_log;
}

void Host::clearLog()
{
    const ScopedLock lock(m_lock);
    m_log = {};
}

void Host::answerWith(std::initializer_list<int> answers)
{
    const ScopedLock lock(m_lock);
    m_answers = answers;
}

void Host::withhold(const IID& iid)
{
    m_withheld.insert(iid);
}

HWND Host::mainWindow()
{
    const ScopedLock lock(m_lock);
    // The window is made on first use and belongs to the thread that asks first. Windows given to
    // setWindows() beforehand keep it from being made.
    if (!m_mainWindow) {
        m_ownWindow.reset(CreateWindowExA(0, "STATIC", "Orvikan", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 100, 100, 900,
                                          650, nullptr, nullptr, nullptr, nullptr));
        m_mainWindow = m_viewParent = m_ownWindow.get();
    }
    return m_mainWindow;
}

void Host::setWindows(HWND mainWindow, HWND viewParent)
{
    const ScopedLock lock(m_lock);
    m_mainWindow = mainWindow;
    m_viewParent = viewParent;
}

// type_identity_t keeps the entry out of type deduction, so Entry comes from the list alone and
// callers can pass a braced list such as {source, command, param, state}.
template <class Entry>
void Host::record(std::vector<Entry> HostLog::*list, const std::type_identity_t<Entry>& entry)
{
    const ScopedLock lock(m_lock);
    (m_log.*list).push_back(entry);
}

HRESULT Host::notify(const Notification& notification)
{
    record(&HostLog::notifications, notification);
    if (onNotification)
        onNotification(notification);
    return S_OK;
}

HRESULT Host::handOutItem(const VLIM& moniker, IUnknown** result)
{
    handOut(item(moniker), result);
    return *result ? S_OK : kStoreNotPresent;
}

void Host::passOn(const Changes& changes)
{
    std::vector<std::pair<CvlComPtr<IovChangeNotify>, GUID>> sinks;
    {
        const ScopedLock lock(m_lock);
        // Copying the pointers keeps each sink alive and lets it unadvise itself during the calls
        // below without upsetting the loop.
        for (const Sink& advised : m_sinks)
            sinks.emplace_back(advised.sink, advised.filter);
    }
    for (const auto& [sink, filter] : sinks) {
        sink->BeginAggregate(0);
        for (const auto& [id, attributes] : changes.changed) {
            // A null filter hears of everything, any other only of its own id. If A and B change,
            // a sink with filter A gets BeginAggregate, A and EndAggregate; a sink without a match
            // still gets the empty pair.
            if (isNull(filter) || filter == id)
                sink->NotifyItemAttributeChange(0, id, attributes.size(), attributes.data());
        }
        for (const GUID& id : changes.removed) {
            if (isNull(filter) || filter == id)
                sink->NotifyRemoveItem(0, id, 0);
        }
        sink->EndAggregate(0);
    }
    // What follows may close a view, which waits for its sink to be released.
    sinks.clear();

    // Removed items leave the cache only now, so sinks could still reach them while they were
    // being told.
    for (const GUID& id : changes.removed)
        dropItem(id);
    if (onChanges)
        onChanges(changes);
}

HRESULT Host::queryPart(REFIID iid, void** result) noexcept
{
    if (m_withheld.contains(iid)) {
        *result = nullptr;
        // COM requires a null result along with E_NOINTERFACE. All parts of the host share this
        // method, so a withheld interface is denied whichever part is asked.
        return E_NOINTERFACE;
    }
    return CVLComObjectRootBase::InternalQueryInterface(this, iid, result);
}

ULONG Host::addReference(bool toHostPart) noexcept
{
    // The hook runs before the check and outside m_lifeLock, so while it holds this thread up,
    // others can still add and release references.
    if (!toHostPart && beforeServicesReference)
        beforeServicesReference();
    checkIsThere(toHostPart ? "IovHost::AddRef" : "IovHostServices::AddRef");
    const ScopedLock lock(m_lifeLock);
    return ++(toHostPart ? m_hostLife : m_servicesLife).references;
}

ULONG Host::releaseReference(bool toHostPart) noexcept
{
    checkIsThere(toHostPart ? "IovHost::Release" : "IovHostServices::Release");
    const ScopedLock lock(m_lifeLock);
    Life& life = toHostPart ? m_hostLife : m_servicesLife;
    // Before letGo() the count may drop to zero and rise again without consequence. Reaching zero
    // deletes nothing, as references do not own the host.
    if (--life.references == 0 && m_letGo)
        life.gone = true;
    return life.references;
}

HRESULT Host::GetClassExtension(GUID id, IUnknown** extension) noexcept
{
    return serve("IovHost::GetClassExtension", [&] { return handOutItem(makeMoniker(nullptr, id), extension); });
}

HRESULT Host::AdviseChangeNotify(IovChangeNotify* sink, GUID filter, DWORD mask) noexcept
{
    return serve("IovHost::AdviseChangeNotify", [&] {
        if (!sink || mask != kChangeNotifyAll)
            return E_INVALIDARG;
        const ScopedLock lock(m_lock);
        m_sinks.push_back({.sink = sink, .filter = filter});
        return S_OK;
    });
}

HRESULT Host::UnadviseChangeNotify(IovChangeNotify* sink) noexcept
{
    return serveRelease("IovHost::UnadviseChangeNotify", [&] {
        const ScopedLock lock(m_lock);
        // Sinks are compared by pointer, so the caller must pass the very one that it advised. A
        // sink advised twice with different filters loses both entries in one call, and an unknown
        // one gives E_INVALIDARG.
        const auto isTheOne = [&](const Sink& advised) { return advised.sink.get() == sink; };
        return std::erase_if(m_sinks, isTheOne) > 0 ? S_OK : E_INVALIDARG;
    });
}

HRESULT Host::GetRemoteSystemsFramework(IUnknown** framework) noexcept
{
    return serve("IovHost::GetRemoteSystemsFramework",
                 [&] { return handOut(CVLComObject<RemoteSystemsFramework>::CreateAddRefed(), framework); });
}

HRESULT Host::GetStorageObject(GUID id, IovsObject** object) noexcept
{
    return serve("IovHost::GetStorageObject", [&] {
        handOut(openObject(id), object);
        return *object ? S_OK : kStoreNotPresent;
    });
}

HRESULT Host::GetItemUI(const VLIM* moniker, IUnknown** found) noexcept
{
    return serve("IovHost::GetItemUI", [&] { return handOutItem(*moniker, found); });
}

HRESULT Host::NotifyObjectCreated(const VLIM* moniker) noexcept
{
    return serve("IovHost::NotifyObjectCreated", [&] { record(&HostLog::createdObjects, moniker->objectId); });
}

HRESULT Host::CheckItem(const VLIM* moniker) noexcept
{
    return serve("IovHost::CheckItem",
                 [&] { return monikerOf(moniker->objectId, moniker->machine) ? S_OK : kStoreNotPresent; });
}

HRESULT Host::GetIconCache(IovIconCache** cache) noexcept
{
    return serve("IovHost::GetIconCache", [&] {
        if (!m_icons)
            m_icons = createIconCache();
        return handOut(m_icons, cache);
    });
}

HRESULT Host::QueueJob(IovAsyncJob* job, OvkWord, const char* name) noexcept
{
    return serve("IovHost::QueueJob", [&] {
        const ScopedLock lock(m_lock);
        // The name must not be null, as a std::string is built from it.
        m_log.jobNames.emplace_back(name);
        m_jobs.emplace_back(job);
        // This starts the job just queued, since it takes everything that is in m_jobs.
        if (m_jobsOnThreads)
            runJobsOnThreads();
    });
}

HRESULT Host::NotifyObject(GUID object, DWORD flags, OvkWord, OvkWord) noexcept
{
    return serve("IovHostServices::NotifyObject", [&] { return notify({L"", object, flags}); });
}

HRESULT Host::NotifyItem(const VLIM* moniker, DWORD flags, OvkWord, OvkWord, OvkWord) noexcept
{
    return serve("IovHostServices::NotifyItem", [&] {
        return notify({machineOf(*moniker), moniker->objectId, flags});
    });
}

HRESULT Host::CommandStateChanged(GUID source, GUID command, long param, DWORD state) noexcept
{
    return serve("IovHostServices::CommandStateChanged", [&] {
        record(&HostLog::commandStates, {source, command, param, state});
    });
}

HRESULT Host::ShowPopupMenu(IovPopupMenu* menu, int x, int y) noexcept
{
    return serve("IovHostServices::ShowPopupMenu", [&] {
        if (onPopupMenu)
            onPopupMenu(menu, {x, y});
    });
}

HRESULT Host::GetMainWindow(HWND* window) noexcept
{
    return serve("IovHostServices::GetMainWindow", [&] { return handOutValue(mainWindow(), window); });
}

HRESULT Host::GetViewParentWindow(HWND* window) noexcept
{
    return serve("IovHostServices::GetViewParentWindow", [&] {
        // Called for its side effect: if no window has been set, it creates one and fills in
        // m_viewParent as well.
        mainWindow();
        const ScopedLock lock(m_lock);
        return handOutValue(m_viewParent, window);
    });
}

HRESULT Host::MessageBox(const wchar_t* text, const wchar_t* caption, UINT type, int* answer) noexcept
{
    return serve("IovHostServices::MessageBox", [&] {
        const ShownMessage message{std::wstring(orEmpty(text)), std::wstring(orEmpty(caption)), type};
        record(&HostLog::messages, message);

        // The mask strips icon and button flags: MB_YESNO | MB_ICONQUESTION is 0x24, which masks
        // to 4, so the default is IDYES. A handler in onMessageBox comes first and leaves the
        // prepared answers unused.
        int given = (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
        if (onMessageBox) {
            given = onMessageBox(message);
        } else if (const ScopedLock lock(m_lock); !m_answers.empty()) {
            given = m_answers.front();
            m_answers.pop_front();
        }
        if (answer)
            *answer = given;
    });
}

HRESULT Host::DeleteItems(IEnumVLIM* monikers) noexcept
{
    return serve("IovHostServices::DeleteItems", [&] {
        std::vector<VLIM> list;
        // Next() gives S_FALSE at the end of the list, which stops the loop, while a failure is
        // thrown.
        for (VLIM next; throwIfFailed(monikers->Next(1, &next, nullptr)) == S_OK;)
            list.push_back(copyOf(next));
        // A refusal gives S_FALSE before deleteItems() is entered, so it leaves nothing in
        // deletionRequests.
        return confirmDeletion && !confirmDeletion(list.size()) ? S_FALSE : deleteItems(std::move(list));
    });
}

HRESULT Host::CreateNew(const VLIM* parent, GUID category, GUID kind, OvkWord) noexcept
{
    return serve("IovHostServices::CreateNew", [&] {
        const CreateNewRequest request{machineOf(*parent), parent->objectId, category, kind};
        record(&HostLog::createNewRequests, request);
        if (onCreateNew)
            onCreateNew(request);
    });
}

HRESULT Host::ReportJobResult(const VLIM* moniker, OvkWord, OvkWord, DWORD resultType, OvkWord,
                              const void* result) noexcept
{
    return serve("IovHostServices::ReportJobResult", [&] {
        const auto& job = *static_cast<const tTelvoAsyncJobResult*>(result);
        // The type is tested before the size, so the size field is read only when the caller says
        // that the pointer leads to this structure.
        if (resultType != kTelvoAsyncJobResultType || job.size != sizeof job)
            return E_INVALIDARG;
        const auto text = [](BSTR given) { return std::wstring(orEmpty(given)); };
        record(&HostLog::jobResults,
               {moniker->objectId, job.jobId, text(job.resultText), job.code, text(job.description), text(job.report)});
        return S_OK;
    });
}

HRESULT Host::CreateItemView(GUID viewId, IovItemUI*, BSTR caption, HICON icon, DWORD orderWord,
                             IovItemView** view) noexcept
{
    return serve("IovHostServices::CreateItemView",
                 [&] { return handOut(createExplorerView(viewId, orEmpty(caption), icon, orderWord), view); });
}

HRESULT Host::GetItemExtension(const VLIM* moniker, IUnknown** extension) noexcept
{
    // Gives the same item as GetItemUI(), but by its prefix the call counts as one to the
    // services.
    return serve("IovItemExtensions::GetItemExtension", [&] { return handOutItem(*moniker, extension); });
}

HRESULT Host::GetComponentName(IovItemUI*, BSTR* name) noexcept
{
    return serve("IovComponentInfo::GetComponentName", [&] { return handOut(L"VL-Telvo", name); });
}

HRESULT Host::PreTranslateMessage(MSG* message) noexcept
{
    return serve("IovHostKeyboard::PreTranslateMessage", [&] {
        // The message is copied into the log, so the entry does not depend on the caller's MSG.
        record(&HostLog::keys, *message);
        return keyAnswer;
    });
}

HRESULT Host::WantsSystemKeys() noexcept
{
    return serve("IovHostSystemKeys::WantsSystemKeys", [&] { return systemKeyAnswer; });
}

} // namespace standin
