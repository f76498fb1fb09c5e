#pragma once

#include "sdk/driver/PlatformLibrary.h"
#include "sdk/driver/Status.h"
#include "surroundings/host/HostServices.h"

#include <atomic>

/// Slow work that runs on a thread of the platform library while the user-interface thread shows the progress dialog.
class tProgressWorker : public iThread {
public:
    /// Returns once the thread has ended, so that whatever work() wrote may be read. Gives S_OK, or the HRESULT for
    /// what work() threw. A thread that cannot be started gives E_FAIL and its code in `status`, and no dialog.
    /// Any window procedure of the calling thread may run meanwhile. The dialog is owned by the main window of that
    /// host.
    HRESULT runWithProgress(const HostServicesPtr& host, int titleId, tStatus2& status);

private:
    /// Runs on the worker thread, and may throw.
    virtual void work() = 0;

    std::int32_t run() noexcept final;

    std::atomic<bool> m_done = false;
    HRESULT m_outcome = S_OK;
};
