/*
 * Opens the driver session of an item's machine at binding and lends it out afterwards. OnBind
 * runs the virtual OpenSessions and keeps the outcome in m_openStatus, which GetSession, the popup
 * menu and the toolbar then consult.
 */
#include "items/configuration/SessionItem.h"

#include "provider/Provider.h"
#include "surroundings/driver/Status.h"
#include "surroundings/host/Targets.h"

void CTelvoSessionItem::OnBind()
{
    CvlTKFuiObservedItem::OnBind();
    OpenSessions(m_openStatus);
}

void CTelvoSessionItem::OpenSessions(tStatus2& status)
{
    const std::wstring machine = machineName();
    m_versionCompatible = nVLDPAI100::isTelvoVersionCompatible(machine.c_str(), status) != 0;
    m_session = sessionForMachine(provider().get(), machine, status);
}

SessionUse CTelvoSessionItem::GetSession(tStatus2& status) const noexcept
{
    // Merged first, so that a failed open reaches the caller and useSession sees the error.
    status.merge(m_openStatus);
    // The session may be shared with another provider, which keeps it open past this one's shutdown.
    if (hasShutDown(provider().get()))
        setStatus(status, kStatusNoSession);
    return useSession(m_session, status);
}

std::wstring CTelvoSessionItem::machineName() const
{
    return nProviderUtils::getTargetHostName(moniker());
}

STDMETHODIMP CTelvoSessionItem::Advise() noexcept
{
    // The outcome of guarded is dropped: an item that cannot be observed still answers S_OK.
    guarded([this] { adviseStorageObserver(m_openStatus); });
    return S_OK;
}

STDMETHODIMP CTelvoSessionItem::BuildPopupMenu(DWORD flags, IUnknown* builder) noexcept
{
    // A failed open is answered with S_OK and nothing added, not with an error.
    return m_openStatus.isError() ? S_OK : CovItemUI::BuildPopupMenu(flags, builder);
}

STDMETHODIMP CTelvoSessionItem::BuildToolbar(DWORD flags, IUnknown* builder) noexcept
{
    return m_openStatus.isError() ? S_OK : CovItemUI::BuildToolbar(flags, builder);
}
