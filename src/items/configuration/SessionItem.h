#pragma once

#include "provider/core/ObservedItem.h"
#include "sdk/explorer/Resources.h"

/// An item that works through the driver session of its machine. It opens the session once, when it is bound. If that
/// fails it has no context menu and no toolbar, and every operation that asks for the session inherits the failure.
class CTelvoSessionItem : public CvlTKFuiObservedItem {
public:
    STDMETHODIMP Advise() noexcept override;
    STDMETHODIMP BuildPopupMenu(DWORD flags, IUnknown* builder) noexcept override;
    STDMETHODIMP BuildToolbar(DWORD flags, IUnknown* builder) noexcept override;

protected:
    CTelvoSessionItem() noexcept { setIcon(kExplorerIconDevice); }
    ~CTelvoSessionItem() = default;

    void OnBind() override;
    /// An override calls its base first.
    virtual void OpenSessions(tStatus2& status);

    /// Brings the outcome of the open into `status`. Null when that then holds an error. Hold it for the work at hand,
    /// and no longer.
    SessionUse GetSession(tStatus2& status) const noexcept;

    const tStatus2& openStatus() const noexcept { return m_openStatus; }
    bool isVersionCompatible() const noexcept { return m_versionCompatible; }
    /// Empty for the local system.
    std::wstring machineName() const;

    /// For the normal and the open state.
    void setIcon(int id) noexcept { m_iconIds[kIconNormal] = m_iconIds[kIconOpen] = id; }

private:
    tStatus2 m_openStatus;
    bool m_versionCompatible = false;
    SharedSessionCell m_session;
};
