#pragma once

#include "framework/provider/Provider.h"
#include "provider/core/LocalSession.h"
#include "provider/core/StorageObserver.h"

class ItemInfoRegistry;

/// Which kind of record asks a condition.
enum class ItemCondition : std::uint32_t {
    DeviceOverride = 1,
    StoredObject = 2,
};

/// The Telvo provider: start-up and shutdown, the driver's sessions, and the way from stored objects to items.
class CvlTKFuiProvider : public CovProvider {
public:
    /// Gives the registry, which it builds when it is first called.
    using RegistrySource = const ItemInfoRegistry& (*)();

    /// Null when there is no current provider.
    static CvlComPtr<CvlTKFuiProvider> current() noexcept;

    // Null when the status ends as an error, as it does from the moment the shutdown begins. Keep the cell, and take a
    // use of it (useSession()) for each piece of work that needs the session.
    SharedSessionCell GetSessionForMachine(const std::wstring& machine, tStatus2& status) const;
    /// With `since`, work that began before a shutdown meanwhile gets a session of its own (see SessionClaim).
    SharedSessionCell GetSessionForObject(IovsStorage* storage, tStatus2& status,
                                          std::optional<SessionCacheEra> since = std::nullopt) const;
    /// What a caller on another thread passes as `since`.
    SessionCacheEra SessionEra() const noexcept { return m_sessions.era(); }
    /// From the moment Uninitialize begins until the next Initialize.
    bool HasShutDown() const noexcept override { return !m_sessions.isOpen(); }

    /// Waits for the delayed initialisation. Null when that opened no session.
    SharedSessionCell GetLocalSession() const;

    /// Makes sure that changes in this storage reach the tree. Waits for the delayed initialisation.
    void AdviseStorageObserver(IovsStorage* storage, tStatus2& status);

    /// Whether the module, rather than the explorer alone, shows this device.
    bool IsDeviceHandled(IovsObject* object, ItemCondition mode) const;

    HRESULT UnbindItem(CovItemInfo* info, const VLIM* moniker, IUnknown* object) override;
    GUID GetProviderGUID() const noexcept override;

    STDMETHODIMP Initialize(IUnknown* host, OvkWord second, IUnknown* hostServices, OvkWord fourth) noexcept override;
    STDMETHODIMP Uninitialize() noexcept override;
    STDMETHODIMP DeleteObjects(OvkWord, VLIM* items, ULONG count) noexcept override;

protected:
    explicit CvlTKFuiProvider(RegistrySource registry) : m_registry(registry) {}
    ~CvlTKFuiProvider() override;

    HRESULT OnGetQuestionableItems(std::vector<GUID>& parents, std::vector<CvlBStr>& children) override;
    HRESULT OnCreateItemUIs(const VLIM& moniker, IUnknown* outer, IUnknown** item) override;
    HRESULT OnCreateItemUIByIndex(const VLIM& moniker, IUnknown* object, ULONG index, IUnknown* outer,
                                  IUnknown** item) override;
    void GetItemClassList(std::vector<GUID>& classes) override;
    void GetItemInterfaceList(std::vector<GUID>& interfaces) override;
    HRESULT OnGetTypeName(const GUID& type, BSTR* name) override;
    void GetTypeDescriptorList(std::vector<CovTypeDescription>& types) override;

private:
    class CvlTKFDelayedInitializer;

    std::shared_ptr<LocalSession> localSession() const noexcept;
    void UnadviseStorageObservers() noexcept;

    const RegistrySource m_registry;
    const std::shared_ptr<LoadedMark> m_loaded = std::make_shared<LoadedMark>(); ///< shared with its local sessions
    SessionClaim m_sessions;
    mutable Brindle::CvlCS m_lock; ///< guards the three below, and is never held across a call outside
    std::shared_ptr<LocalSession> m_localSession GUARDED_BY(m_lock);   ///< null until Initialize has made its job
    std::map<std::wstring, StorageWatch> m_watches GUARDED_BY(m_lock); ///< by normalised machine name
    /// From Initialize until the shutdown takes the observers off. The explorer may bind an item while the rest of the
    /// shutdown pumps its messages, and an observer advised then would stay with the store.
    bool m_watching GUARDED_BY(m_lock) = false;
    /// Whose hidden window it uses, from Initialize until the shutdown. Only the user-interface thread sees it.
    HWND m_mainWindow = nullptr;
};

// For an item, which keeps its provider without a reference: null once the explorer has released it.

/// Whether the provider has been shut down or released. A command whose box, panel or wizard returns then does
/// nothing more with the driver, the device or the host.
bool hasShutDown(const CovProvider* provider) noexcept;
/// The same for a caller that holds the provider.
inline bool hasShutDown(const CvlComPtr<CovProvider>& provider) noexcept
{
    return hasShutDown(provider.get());
}
/// The provider's session of a machine; none, with an error, once it has been shut down or released.
SharedSessionCell sessionForMachine(const CovProvider* provider, const std::wstring& machine, tStatus2& status);
