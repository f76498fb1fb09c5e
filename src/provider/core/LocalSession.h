#pragma once

#include "provider/core/SessionCell.h"
#include "support/vl/tolk/osdep/Event.h"

/// A provider's session of the local machine, which a job opens some time after Initialize has returned.
/// The provider and the job share it, so that either may go first.
class LocalSession {
public:
    /// For the job. E_FAIL when the driver refuses, or the session has been closed already.
    HRESULT OpenLocalSession() noexcept;
    /// For whoever knows that OpenLocalSession() will never be called.
    void stopWaiting() noexcept { m_finished.Set(); }

    /// Waits until the job has finished. Null when it has opened nothing.
    SharedSessionCell wait();
    void close() noexcept;
    /// For the provider's destructor: closes it, and the provider no longer counts as loaded.
    void unload() noexcept;

    /// Whether any provider has opened its local session, and has not been destroyed since.
    static bool isProviderLoaded() noexcept;

private:
    vl::tolk::osdep::Event m_finished{/*manualReset=*/true, /*signalled=*/false};
    Brindle::CvlCS m_lock ACQUIRED_BEFORE(SessionCell::m_lock); ///< held while the cell is closed
    SharedSessionCell m_cell GUARDED_BY(m_lock);
    bool m_closed GUARDED_BY(m_lock) = false;
    bool m_loaded GUARDED_BY(m_lock) = false; ///< counted among the loaded providers
};
