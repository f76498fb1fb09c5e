#pragma once

#include "sdk/explorer/Host.h"
#include "sdk/explorer/Item.h"
#include "sdk/explorer/Provider.h"
#include "sdk/explorer/Wizard.h"
#include "standins/model/Calls.h"
#include "standins/model/Model.h"
#include "support/com/BStr.h"
#include "support/com/ComObject.h"

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <thread>

namespace standin {

struct Notification {
    std::wstring machine;
    GUID objectId{};
    DWORD flags = 0;
    bool operator==(const Notification&) const = default;
};

struct ShownMessage {
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
    bool operator==(const ShownMessage&) const = default;
};

struct CommandStateChange {
    GUID source{};
    GUID command{};
    long param = 0;
    DWORD state = 0;
    bool operator==(const CommandStateChange&) const = default;
};

struct CreateNewRequest {
    std::wstring machine;
    GUID parent{};
    GUID category{};
    GUID kind{};
    bool operator==(const CreateNewRequest&) const = default;
};

struct JobResult {
    GUID item{};
    GUID job{};
    std::wstring text;
    std::int32_t code = 0;
    std::wstring description;
    std::wstring report;
};

/// What a host has been told and asked to do, in order.
struct HostLog {
    std::vector<Notification> notifications; ///< from NotifyItem and NotifyObject
    std::vector<ShownMessage> messages;
    std::vector<CommandStateChange> commandStates;
    std::vector<CreateNewRequest> createNewRequests;
    std::vector<GUID> createdObjects;
    std::vector<GUID> deletionRequests;
    std::vector<std::string> jobNames;
    std::vector<JobResult> jobResults;
    std::vector<MSG> keys;
};

/// One of the host's interfaces. The host counts the references to its IovHost part apart from those to the rest, the
/// host services, as the explorer's host and its services are objects of their own: a provider keeps the host without
/// a reference and the services with one.
template <class Interface, bool kHostPart = false>
class HostInterface : public Interface {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept final { return queryPart(iid, result); }
    STDMETHODIMP_(ULONG) AddRef() noexcept final { return addReference(kHostPart); }
    STDMETHODIMP_(ULONG) Release() noexcept final { return releaseReference(kHostPart); }

protected:
    virtual HRESULT queryPart(REFIID iid, void** result) noexcept = 0;
    virtual ULONG addReference(bool toHostPart) noexcept = 0;
    virtual ULONG releaseReference(bool toHostPart) noexcept = 0;
};

/// The explorer as a provider sees it, for the tests and the stand-in explorer alike. It passes the model's changes
/// on to its sinks and builds its items through the provider. Its references are counted, but they do not own it.
/// Once the explorer has let go of it, each of its two objects is gone with its own last reference: a call or a
/// reference that reaches one after that is a failure.
class Host : public HostInterface<IovHost2, true>,
             public HostInterface<IovHostServices2>,
             public HostInterface<IovItemExtensions>,
             public HostInterface<IovComponentInfo>,
             public HostInterface<IovHostKeyboard>,
             public HostInterface<IovHostSystemKeys> {
public:
    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<IovHost, IovHost2, IovHostServices, IovHostServices2, IovItemExtensions,
                                  IovComponentInfo, IovHostKeyboard, IovHostSystemKeys>();
    }

    Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    virtual ~Host();

    /// Calls the provider's Initialize, and makes items through it from now on. The host is there again.
    HRESULT connect(IovProvider* provider);
    /// Runs the jobs that are left, drops every item, calls Uninitialize and lets go of the host.
    HRESULT disconnect();
    /// What the explorer does after Uninitialize: from the last release of the IovHost part on, that part is gone, and
    /// so are the host services from their own last release.
    void letGo();
    /// To every part of the host.
    ULONG references() const noexcept;

    /// The explorer's item: the provider's, aggregated and advised, or else a plain one. Only the machine and the
    /// object id of the moniker count. Null for what does not exist. Only the host's own thread makes new items.
    CvlComPtr<IUnknown> item(const VLIM& moniker);
    CvlComPtr<IovItemUI5> item(const GUID& id, const wchar_t* machine = nullptr);
    /// The provider's item for the menu bar. Each call makes a new one; null when the provider gives none.
    CvlComPtr<IovItemUI5> globalItem();
    /// The same for its wizard of a category.
    CvlComPtr<IovCreateNewWizard5> wizard(const GUID& category);
    /// Puts any object in an item's place.
    void setItem(const GUID& id, IUnknown* item, const wchar_t* machine = nullptr);
    /// Detaches and releases.
    void dropItem(const GUID& id, const wchar_t* machine = nullptr);
    void dropItems();

    /// Asks the provider to delete stored objects, and the items of those that it leaves.
    HRESULT deleteItems(std::vector<VLIM> monikers);

    /// The most recent of the advised change sinks, or null.
    CvlComPtr<IovChangeNotify> lastSink() const;

    /// Runs the waiting jobs on this thread, and gives the first failure.
    HRESULT runJobs();
    /// From now on each job, also each waiting one, runs on a thread of its own.
    void runJobsOnThreads();
    void waitForJobs();
    /// From now on jobs wait for runJobs(), as they do at first.
    void holdJobs();

    HostLog log() const;
    void clearLog();

    /// The answers to the next message boxes. After them a question gets IDYES, any other box IDOK.
    void answerWith(std::initializer_list<int> answers);
    /// Makes QueryInterface deny one of the optional interfaces.
    void withhold(const IID& iid);

    /// A hidden window of the host's own, unless one was set.
    HWND mainWindow();
    void setWindows(HWND mainWindow, HWND viewParent);

    // Set these before the provider is connected. They run on the calling thread, with no lock held.
    std::function<int(const ShownMessage&)> onMessageBox;
    std::function<void(const Notification&)> onNotification;
    std::function<void(const Changes&)> onChanges;
    std::function<void(IovPopupMenu*, POINT)> onPopupMenu;
    std::function<void(const CreateNewRequest&)> onCreateNew;
    std::function<bool(std::size_t count)> confirmDeletion; ///< DeleteItems gives S_FALSE when it says no
    HRESULT keyAnswer = S_FALSE;                            ///< PreTranslateMessage's
    HRESULT systemKeyAnswer = S_FALSE;                      ///< WantsSystemKeys's
    /// Runs on the calling thread as a reference to the host services is about to be added, and may hold it up there.
    std::function<void()> beforeServicesReference;

    STDMETHODIMP GetClassExtension(GUID id, IUnknown** extension) noexcept override;
    STDMETHODIMP AdviseChangeNotify(IovChangeNotify* sink, GUID filter, DWORD mask) noexcept override;
    STDMETHODIMP UnadviseChangeNotify(IovChangeNotify* sink) noexcept override;
    STDMETHODIMP GetRemoteSystemsFramework(IUnknown** framework) noexcept override;
    STDMETHODIMP GetStorageObject(GUID id, IovsObject** object) noexcept override;
    STDMETHODIMP GetItemUI(const VLIM* moniker, IUnknown** found) noexcept override;
    STDMETHODIMP NotifyObjectCreated(const VLIM* moniker) noexcept override;
    STDMETHODIMP CheckItem(const VLIM* moniker) noexcept override;
    STDMETHODIMP GetIconCache(IovIconCache** cache) noexcept override;
    STDMETHODIMP QueueJob(IovAsyncJob* job, OvkWord, const char* name) noexcept override;

    STDMETHODIMP NotifyObject(GUID object, DWORD flags, OvkWord, OvkWord) noexcept override;
    STDMETHODIMP NotifyItem(const VLIM* moniker, DWORD flags, OvkWord, OvkWord, OvkWord) noexcept override;
    STDMETHODIMP CommandStateChanged(GUID source, GUID command, long param, DWORD state) noexcept override;
    STDMETHODIMP ShowPopupMenu(IovPopupMenu* menu, int x, int y) noexcept override;
    STDMETHODIMP GetMainWindow(HWND* window) noexcept override;
    STDMETHODIMP GetViewParentWindow(HWND* window) noexcept override;
    STDMETHODIMP MessageBox(const wchar_t* text, const wchar_t* caption, UINT type, int* answer) noexcept override;
    STDMETHODIMP DeleteItems(IEnumVLIM* monikers) noexcept override;
    STDMETHODIMP CreateNew(const VLIM* parent, GUID category, GUID kind, OvkWord) noexcept override;
    STDMETHODIMP ReportJobResult(const VLIM* moniker, OvkWord, OvkWord, DWORD resultType, OvkWord,
                                 const void* result) noexcept override;
    STDMETHODIMP CreateItemView(GUID viewId, IovItemUI* item, BSTR caption, HICON icon, DWORD orderWord,
                                IovItemView** view) noexcept override;

    STDMETHODIMP GetItemExtension(const VLIM* moniker, IUnknown** extension) noexcept override;
    STDMETHODIMP GetComponentName(IovItemUI* item, BSTR* name) noexcept override;
    STDMETHODIMP PreTranslateMessage(MSG* message) noexcept override;
    STDMETHODIMP WantsSystemKeys() noexcept override;

protected:
    HRESULT queryPart(REFIID iid, void** result) noexcept override;
    ULONG addReference(bool toHostPart) noexcept override;
    ULONG releaseReference(bool toHostPart) noexcept override;

private:
    struct Sink {
        CvlComPtr<IovChangeNotify> sink;
        GUID filter{};
        std::unique_ptr<Open> open = std::make_unique<Open>("change-notification sink");
    };

    // In place of the stand-ins' own: a call to the IovHost part, or to the host services, is a failure once that
    // object is gone. GetItemUI, which the host services share with the IovHost part, counts as the host's.
    template <class Body>
    HRESULT serve(std::string_view call, Body&& body) noexcept
    {
        checkIsThere(call);
        return standin::serve(call, std::forward<Body>(body));
    }
    template <class Body>
    HRESULT serveRelease(std::string_view call, Body&& body) noexcept
    {
        checkIsThere(call);
        return standin::serveRelease(call, std::forward<Body>(body));
    }
    void checkIsThere(std::string_view call) const noexcept;

    template <class Entry>
    void record(std::vector<Entry> HostLog::*list, const std::type_identity_t<Entry>& entry);
    HRESULT notify(const Notification& notification);
    HRESULT handOutItem(const VLIM& moniker, IUnknown** result);
    CvlComPtr<IUnknown> providersOwn(const GUID& kind);
    void passOn(const Changes& changes);

    mutable Brindle::CvlCS m_lock;
    const DWORD m_thread = GetCurrentThreadId();
    /// The life of one of the host's two objects.
    struct Life {
        LONG references = 0;
        bool gone = false; ///< the explorer has let go of it, and its last reference has been released
    };
    /// Guards the lives of the IovHost part and of the host services, and whether the explorer has let go of them.
    mutable Brindle::CvlCS m_lifeLock;
    Life m_hostLife GUARDED_BY(m_lifeLock);
    Life m_servicesLife GUARDED_BY(m_lifeLock); ///< every part but the IovHost part
    bool m_letGo GUARDED_BY(m_lifeLock) = false;
    std::set<IID, GuidLess> m_withheld;
    CvlComPtr<IovProvider> m_provider;
    /// By machine, then by id. Ids of stored objects are unique, so those all stand under the local machine.
    std::map<std::wstring, std::unordered_map<GUID, CvlComPtr<IUnknown>, GuidHash>> m_items GUARDED_BY(m_lock);
    std::vector<Sink> m_sinks GUARDED_BY(m_lock);
    std::deque<CvlComPtr<IovAsyncJob>> m_jobs GUARDED_BY(m_lock);
    std::vector<std::jthread> m_jobThreads GUARDED_BY(m_lock);
    bool m_jobsOnThreads GUARDED_BY(m_lock) = false;
    std::deque<int> m_answers GUARDED_BY(m_lock);
    HostLog m_log GUARDED_BY(m_lock);
    CvlComPtr<IovIconCache> m_icons;
    UniqueWindow m_ownWindow GUARDED_BY(m_lock);
    HWND m_mainWindow GUARDED_BY(m_lock) = nullptr;
    HWND m_viewParent GUARDED_BY(m_lock) = nullptr;
};

/// The whole moniker of a stored object, a device, a device folder or a network folder; nothing for anything else.
std::optional<VLIM> monikerOf(const GUID& id, const wchar_t* machine = nullptr);

} // namespace standin
