#include "provider/ProgressWorker.h"

#include "framework/provider/Resources.h"
#include "panels/ProgressDlg.h"
#include "support/Boundary.h"
#include "support/Holders.h"
#include "surroundings/host/HostServices.h"

namespace {

constexpr DWORD kPollMilliseconds = 30;

void joinAndDestroy(iThreadController* controller) noexcept
{
    controller->join();
    tThreadControllerFactory::destroy(controller);
}

using UniqueThread = Unique<iThreadController*, joinAndDestroy>;

} // namespace

HRESULT tProgressWorker::runWithProgress(const HostServicesPtr& host, int titleId, tStatus2& status)
{
    CProgressDlg progress(loadNarrowString(titleId), getMainWindow(host));

    m_done = false;
    const UniqueThread thread(tThreadControllerFactory::create({.thread = this}, status.codeWord()));
    if (status.isError() || !thread)
        return E_FAIL;

    progress.Show(true);
    for (int position = 0; !m_done; position = (position + 1) % CProgressDlg::kFull) {
        progress.SetPos(position);
        Sleep(kPollMilliseconds);
    }
    progress.Show(false);
    return m_outcome;
}

std::int32_t tProgressWorker::run() noexcept
{
    m_outcome = guarded([this] { work(); });
    m_done = true;
    return 0;
}
