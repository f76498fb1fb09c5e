#pragma once

#include "provider/core/ObservedItem.h"
#include "sdk/driver/TelvoInterfaces.h"
#include "support/sysapicpp/FrameworkHandle.h"

#include <atomic>

/// The three pictures of one family of devices.
struct DeviceIcons {
    int simulated;
    int present;
    int missing;
};

/// What sets one kind of device apart from the others.
struct DeviceTraits {
    std::optional<DeviceIcons> icons{};       ///< without them the explorer shows its own
    bool rereadsStateForIcon = false;         ///< whether every request for an icon looks at the device's state afresh
    tStorageClass reportClass = kStorageNone; ///< none for a device without a report, or with one of its own making
};

/// The base of every device in the tree. It overrides the explorer's own item for the device, whose property bag it
/// reads. A device that fails to load keeps the failure in its item status, and shows nothing but the error view.
class CvlTKFuiItemBase : public CovCommandMap<CvlTKFuiItemBase, CvlTKFuiObservedItem>,
                         public ITelvoSDCAttrib,
                         public ITelvoHelpUtils {
public:
    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<ITelvoSDCAttrib, ITelvoHelpUtils, CVLComChain<CovItemUI>>();
    }

    static void RegisterCommands(CommandTables& commands);

    /// Empty for the local system.
    const std::wstring& targetHost() const noexcept { return m_targetHost; }

    /// Reads the state words and the state icons again. Any thread may call it. A bag that cannot be read counts as
    /// an error in the item status until a later call succeeds.
    virtual void RefreshDeviceState(tStatus2& status) noexcept;

    // Declared again so that a pointer to a device has one of each.
    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override = 0;
    STDMETHODIMP_(ULONG) AddRef() noexcept override = 0;
    STDMETHODIMP_(ULONG) Release() noexcept override = 0;

    STDMETHODIMP GetIcon(long state, HICON* icon) noexcept override;
    STDMETHODIMP SetName(BSTR name) noexcept override;
    STDMETHODIMP GetEditName(BSTR* name) noexcept override;
    STDMETHODIMP BuildPopupMenu(DWORD flags, IUnknown* builder) noexcept override;
    STDMETHODIMP BuildToolbar(DWORD flags, IUnknown* builder) noexcept override;
    STDMETHODIMP Advise() noexcept override;
    STDMETHODIMP WriteReport(const wchar_t* machine, OvkWord, OvkWord, IovReportWriter* writer) noexcept override;

    // ITelvoSDCAttrib
    STDMETHODIMP GetSDCClassAttributeBool(GUID classId, std::uint32_t attribute, BOOL* value,
                                          tTelvoCallerStatus* status) noexcept override;

    // ITelvoHelpUtils
    STDMETHODIMP GetHelpTopicPath(const wchar_t* topic, BSTR* path, tTelvoCallerStatus* status) noexcept override;
    STDMETHODIMP ShowHelpTopic(const wchar_t* topic, tTelvoCallerStatus* status) noexcept override;

protected:
    using PropertyBag = sysapicpp::PropertyBagHandle;

    explicit CvlTKFuiItemBase(const DeviceTraits& traits = {}) : m_traits(traits) {}

    /// Runs once, while the item is bound. What it throws ends in the status too.
    virtual void LoadFromStorage(tStatus2& status);
    /// Says whether the device is marked as unusable. It runs on any thread, and throws for a bag that cannot be read.
    virtual bool UpdateStateIcons();

    void OnBind() override;
    void OnRefresh(long argument) override;
    HRESULT OnDelete(bool) override { return E_FAIL; }
    HRESULT OnGetViews(DWORD flags, ItemViews& views) override;
    void OnPopupMenu(MenuWriter& menu) override;
    void OnToolbar(MenuWriter& toolbar) override;

    tStatus2 itemStatus() const noexcept;
    const GUID& deviceClass() const noexcept { return m_deviceClass; }
    bool isSimulated() const noexcept { return m_simulated; }
    bool isPresent() const noexcept { return m_present; }
    void setStateIcons(int id) noexcept { m_stateIcon = id; }

    // The sessions and handles stay the item's. A use of the driver session is held for the work at hand only. Once
    // the provider has shut down there is none, nor a configuration-UI session, although another provider may keep
    // the shared session open.
    SessionUse driverSession(tStatus2& status) const noexcept;
    std::uint32_t hardwareSession() const noexcept { return m_hardwareSession.get(); }
    std::uint32_t GetConfigUISession(tStatus2& status);
    /// Passes the item status on to the caller's. 0 once the session that lends the handle has been closed.
    std::uint32_t GetMHWConfigHandle(tStatus2& status) const noexcept;

    /// GUID_NULL when the status is an error.
    GUID GetDriverObjectID(const tStatus2& status) const noexcept;
    std::optional<PropertyBag> GetDevicePropertyBag() const;
    std::wstring ReadDeviceName(tStatus2& status) const;
    bool HasTelvoHelp() const;

private:
    void openStorage(tStatus2& status);
    void adoptTargetFramework(tStatus2& status);
    void readIdentity(tStatus2& status);
    void readHelpTopics(tStatus2& status);
    bool isSystemOffline();
    bool offersCommands() const noexcept { return m_driverCompatible && !itemStatus().isError(); }

    int defaultViewIcon() const;
    void addErrorView(ItemViews& views, const tStatus2& failure);
    void addPanelView(ItemViews& views, const std::wstring& name, int icon, DWORD order);
    void addFrameworkView(ItemViews& views, const std::wstring& name, DWORD order);

    bool offersNetworkCommands() const noexcept;
    /// 0 for a device that has none.
    ULONG reservationState() const;
    void OnTelvoHelp();
    void OnDriverHelp();
    void OnReserveNetworkDevice();
    void OnUnreserveNetworkDevice();
    void OnReconnectNetworkDevice();
    void OnUpdateReconnectNetworkDevice(OvkCmdUI* ui);

    const DeviceTraits m_traits;
    std::wstring m_targetHost;
    GUID m_deviceClass{};
    GUID m_driverObjectId{};
    bool m_networkDevice = false;
    bool m_driverCompatible = false;
    std::vector<std::wstring> m_viewNames;
    std::wstring m_driverHelpFile;

    sysapicpp::FrameworkHandle<PropertyBag> m_framework;
    SharedSessionCell m_session;
    std::uint32_t m_configHandle = 0; ///< lent by the session
    UniqueConfigUISession m_uiSession;
    UniqueConfigHandle m_hardwareSession;

    /// Binding works on the status in place, and without the lock: the store's threads find the item only once it has
    /// been bound and entered in the live-item tables, an order that the analysis cannot see. In place, since loading
    /// reads it back through itemStatus().
    tStatus2& statusWhileBinding() noexcept NO_THREAD_SAFETY_ANALYSIS;

    // The storage observer reaches these from the store's threads, once the item has been bound.
    mutable Brindle::CvlCS m_statusLock; ///< only the user-interface thread writes m_status
    tStatus2 m_status GUARDED_BY(m_statusLock);
    std::atomic<std::int32_t> m_refreshFailure = 0;
    std::atomic<bool> m_simulated = false;
    std::atomic<bool> m_present = false;
    std::atomic<int> m_stateIcon = kNoResource;
};
