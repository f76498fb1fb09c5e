#pragma once

#include "sdk/explorer/Host.h"
#include "sdk/explorer/Systems.h"
#include "support/com/ComObject.h"

#include <atomic>
#include <optional>

class CovItemUI;
class CovRemoteObserver;

/// The part of a tree item that follows the connection to its remote system and shows the offline icon meanwhile.
/// List it after CovItemUI among the item's bases, so that it stops listening before the item goes.
class CovBaseRemoteItem : public virtual CVLComObjectRoot, public IovRemoteItemUI2 {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovRemoteItemUI2, IovRemoteBindable>(); }

    CovBaseRemoteItem() noexcept;
    virtual ~CovBaseRemoteItem();

    STDMETHODIMP Method3(OvkWord word) noexcept override;
    STDMETHODIMP GetRemoteFlags(DWORD* flags) noexcept override;
    STDMETHODIMP BindRemoteSystem(IUnknown* system) noexcept override;
    STDMETHODIMP Method6(OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method7(OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetRemoteKind(DWORD* kind) noexcept override;
    STDMETHODIMP Method9(OvkWord, OvkWord, OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method10(OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method11(OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method12(DWORD* result) noexcept override;
    STDMETHODIMP Method13() noexcept override { return E_NOTIMPL; }

    /// The item whose icons this part switches.
    virtual void SetItem(CovItemUI* item) noexcept { m_item = item; }
    /// The last state seen: below 0 offline, 0 unknown, from 1 on online.
    virtual LONG GetConnectionState() const noexcept { return m_state; }

protected:
    /// The icons that the item gets back when its system comes online.
    void SetOnlineIcons(int normal, int open) noexcept;
    /// Null until the explorer has bound one.
    IovRemoteSystem* remoteSystem() const noexcept { return m_system.get(); }

    /// Waits for a hook that is running, after which none runs again. A class that overrides a hook calls this first
    /// in its destructor.
    void StopObserving() noexcept;

    // The hooks run on any thread, one at a time, and hold up the item's destruction, so they must not call the
    // explorer. The tree hears of changed icons once the hook has returned.
    virtual void GoOffline();
    virtual void GoOnline();
    virtual HRESULT OnRemoteEvent(OvkWord) { return S_OK; }
    virtual HRESULT OnRemoteStateChange(DWORD kind, LONG state, OvkWord);
    virtual HRESULT OnFrameworkEvent1(OvkWord) { return S_OK; }
    virtual HRESULT OnFrameworkEvent2(OvkWord) { return S_OK; }
    virtual HRESULT OnFrameworkEvent3(OvkWord) { return S_OK; }

private:
    friend CovRemoteObserver;

    /// All that it takes to have the tree read the item again, held so that it can be done when the item is gone, and
    /// after a shutdown that has let go of the host services meanwhile.
    struct TreeUpdate {
        CvlComPtr<IovHostServices> services;
        VLIM moniker;
    };

    HRESULT showInitialState(LONG state);
    void showIcons(int normal, int open);
    std::optional<TreeUpdate> takeTreeUpdate();

    CovItemUI* m_item = nullptr;
    CvlComPtr<IovRemoteSystem> m_system;
    CvlComPtr<CVLComObject<CovRemoteObserver>> m_observer;
    OvkWord m_word = 0;
    std::atomic<LONG> m_state = 0;
    std::atomic<int> m_onlineIcon = 0;
    std::atomic<int> m_onlineOpenIcon = 0;
    bool m_iconsChanged = false;
    /// Whether the system has reported its state since the observer was advised. Cleared before the advise, and
    /// otherwise read and written under the observer's lock, as the flag above is.
    bool m_stateReported = false;
};
