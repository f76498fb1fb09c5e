#pragma once

#include "provider/core/SessionCell.h"
#include "support/vl/tolk/osdep/Event.h"

#include <memory>

/// Whether a provider counts as loaded: from the first time that one of its local sessions opens until the provider is
/// destroyed, however often it is started and shut down in between.
class LoadedMark {
public:
    LoadedMark() = default;
    LoadedMark(const LoadedMark&) = delete;
    LoadedMark& operator=(const LoadedMark&) = delete;

    /// For a local session that has opened.
    void set() noexcept;
    /// For the provider's destructor. From then on set() does nothing: a job may still be opening a session.
    void withdraw() noexcept;

private:
    Brindle::CvlCS m_lock;
    bool m_set GUARDED_BY(m_lock) = false; ///< counted among the loaded providers
    bool m_withdrawn GUARDED_BY(m_lock) = false;
};

/// A provider's session of the local machine, which a job opens some time after Initialize has returned.
/// The provider and the job share it, so that either may go first.
class LocalSession {
public:
    /// `loaded` is the provider's, which each of its starts makes a session of its own for.
    explicit LocalSession(std::shared_ptr<LoadedMark> loaded) : m_loaded(std::move(loaded)) {}

    /// For the job. E_FAIL when the driver refuses, or the session has been closed already.
    HRESULT OpenLocalSession() noexcept;
    /// For whoever knows that OpenLocalSession() will never be called.
    void stopWaiting() noexcept { m_finished.Set(); }

    /// Waits until the job has finished. Null when it has opened nothing.
    SharedSessionCell wait();
    void close() noexcept;

    /// Whether any provider has opened its local session, and has not been destroyed since.
    static bool isProviderLoaded() noexcept;

private:
    const std::shared_ptr<LoadedMark> m_loaded;
    vl::tolk::osdep::Event m_finished{/*manualReset=*/true, /*signalled=*/false};
    Brindle::CvlCS m_lock ACQUIRED_BEFORE(SessionCell::m_lock); ///< held while the cell is closed
    SharedSessionCell m_cell GUARDED_BY(m_lock);
    bool m_closed GUARDED_BY(m_lock) = false;
};
