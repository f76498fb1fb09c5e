#include "framework/remote/BaseRemoteItem.h"

#include "framework/item/ItemUI.h"
#include "framework/provider/Provider.h"
#include "sdk/explorer/Resources.h"
#include "support/Lock.h"
#include "support/ModuleUse.h"
#include "support/com/Moniker.h"
#include "support/com/TaskMemory.h"

/// Passes on what the remote-systems framework reports, for as long as there is an owner.
class CovRemoteObserver : public CVLComObjectRoot, public IovRemoteObserver, public IovRemoteFrameworkObserver {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovRemoteObserver, IovRemoteFrameworkObserver>(); }

    explicit CovRemoteObserver(CovBaseRemoteItem* owner) : m_owner(owner) {}

    void forgetOwner() noexcept
    {
        const ScopedLock lock(m_lock);
        m_owner = nullptr;
    }

    // A reference would not keep alive an owner whose count has already reached zero; the lock does.
    template <class... Arguments>
    HRESULT forward(HRESULT (CovBaseRemoteItem::*hook)(Arguments...), Arguments... arguments) noexcept
    {
        return guarded([&] {
            HRESULT result = S_FALSE;
            std::optional<CovBaseRemoteItem::TreeUpdate> update;
            if (const ScopedLock lock(m_lock); m_owner) {
                result = (m_owner->*hook)(arguments...);
                update = m_owner->takeTreeUpdate();
            }
            // Not under the lock: the explorer may wait for its main thread, which may be destroying the item.
            if (update && update->services)
                update->services->NotifyItem(&update->moniker, kNotifyStateChanged, 0, 0, 0);
            return result;
        });
    }

    STDMETHODIMP OnEvent(OvkWord word) noexcept override { return forward(&CovBaseRemoteItem::OnRemoteEvent, word); }

    STDMETHODIMP OnStateChange(DWORD kind, LONG state, OvkWord word) noexcept override
    {
        return forward(&CovBaseRemoteItem::OnRemoteStateChange, kind, state, word);
    }

    STDMETHODIMP Method3(OvkWord word) noexcept override
    {
        return forward(&CovBaseRemoteItem::OnFrameworkEvent1, word);
    }
    STDMETHODIMP Method4(OvkWord word) noexcept override
    {
        return forward(&CovBaseRemoteItem::OnFrameworkEvent2, word);
    }
    STDMETHODIMP Method5(OvkWord word) noexcept override
    {
        return forward(&CovBaseRemoteItem::OnFrameworkEvent3, word);
    }

private:
    const ModuleUse m_use; ///< the framework and the remote system may hold the observer, and call it, after the item
    // Held while a hook runs, which may ask the item for its provider and so take CovProvider::s_lock.
    Brindle::CvlCS m_lock ACQUIRED_BEFORE(CovProvider::s_lock);
    CovBaseRemoteItem* m_owner GUARDED_BY(m_lock);
};

namespace {

/// That of the host of the item's provider.
CvlComPtr<IUnknown> remoteSystemsFramework(const CovItemUI* item)
{
    const auto host = item ? item->host() : nullptr;
    CvlComPtr<IUnknown> framework;
    throwIfFailed(host ? host->GetRemoteSystemsFramework(framework.put()) : E_FAIL);
    return framework;
}

} // namespace

CovBaseRemoteItem::CovBaseRemoteItem() noexcept = default;

CovBaseRemoteItem::~CovBaseRemoteItem()
{
    StopObserving();
}

STDMETHODIMP CovBaseRemoteItem::Method3(OvkWord word) noexcept
{
    m_word = word;
    return S_OK;
}

STDMETHODIMP CovBaseRemoteItem::GetRemoteFlags(DWORD* flags) noexcept
{
    return clearOutputs(E_NOTIMPL, flags);
}

STDMETHODIMP CovBaseRemoteItem::GetRemoteKind(DWORD* kind) noexcept
{
    return clearOutputs(E_NOTIMPL, kind);
}

STDMETHODIMP CovBaseRemoteItem::Method12(DWORD* result) noexcept
{
    return SUCCEEDED(handOutValue(1, result)) ? E_NOTIMPL : E_POINTER;
}

STDMETHODIMP CovBaseRemoteItem::BindRemoteSystem(IUnknown* system) noexcept
{
    if (!system)
        return E_POINTER;
    return guarded([&] {
        StopObserving();
        m_stateReported = false;
        m_system = QueryInterfaceOrThrow<IovRemoteSystem>(system);
        m_observer = CVLComObject<CovRemoteObserver>::CreateAddRefed(this);
        throwIfFailed(ovrcAttachRSFrameworkObserver(remoteSystemsFramework(m_item).get(), m_observer.get()));
        throwIfFailed(m_system->AdviseObserver(m_observer.get()));
        if (!m_item)
            return S_OK;

        LONG state = 0;
        throwIfFailed(m_system->GetConnectionState(1, 0, 0, &state));
        return m_observer->forward(&CovBaseRemoteItem::showInitialState, state);
    });
}

void CovBaseRemoteItem::SetOnlineIcons(int normal, int open) noexcept
{
    m_onlineIcon = normal;
    m_onlineOpenIcon = open;
}

void CovBaseRemoteItem::StopObserving() noexcept
{
    if (const auto observer = std::move(m_observer)) {
        observer->forgetOwner();
        ovrcDetachRSFrameworkObserver(observer.get());
        m_system->UnadviseObserver(observer.get());
    }
}

void CovBaseRemoteItem::GoOffline()
{
    showIcons(kExplorerIconOffline, kExplorerIconOffline);
}

void CovBaseRemoteItem::GoOnline()
{
    showIcons(m_onlineIcon, m_onlineOpenIcon);
}

HRESULT CovBaseRemoteItem::OnRemoteStateChange(DWORD kind, LONG state, OvkWord)
{
    if (kind != kRemoteConnectionChange)
        return S_OK;

    m_stateReported = true;
    const LONG previous = m_state.exchange(state);
    if (previous >= 0 && state < 0)
        GoOffline();
    else if (previous < kRemoteOnline && state >= kRemoteOnline)
        GoOnline();
    return S_OK;
}

HRESULT CovBaseRemoteItem::showInitialState(LONG state)
{
    // The system may have reported a change after it was read: what it reports since the advise is the newer.
    if (m_stateReported)
        return S_OK;
    m_state = state;
    if (state < 0)
        GoOffline();
    else if (state >= kRemoteOnline)
        GoOnline();
    return S_OK;
}

void CovBaseRemoteItem::showIcons(int normal, int open)
{
    if (!m_item)
        return;
    m_item->SetIconId(kIconNormal, normal);
    m_item->SetIconId(kIconOpen, open);
    m_iconsChanged = true;
}

std::optional<CovBaseRemoteItem::TreeUpdate> CovBaseRemoteItem::takeTreeUpdate()
{
    if (!std::exchange(m_iconsChanged, false))
        return std::nullopt;
    return TreeUpdate{m_item->hostServices(), copyOf(m_item->moniker())};
}
