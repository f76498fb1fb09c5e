#include "provider/asyncJobs/ZELQSync.h"

#include "provider/Provider.h"
#include "provider/asyncJobs/ZELQSyncJobs.h"
#include "provider/devices/ItemBase.h"
#include "support/com/TaskMemory.h"
#include "surroundings/errors/StatusTexts.h"
#include "surroundings/store/MachineNames.h"

namespace nTelvoZELQSync {
namespace {

/// Runs `body` with a status that starts as the caller's, unless that is an error.
template <class Body>
HRESULT withCallerStatus(const tTelvoCallerStatus* caller, Body&& body) noexcept
{
    if (!caller)
        return E_POINTER;
    return guarded([&] {
        if (tStatus2 status = seedStatus(*caller, StatusOrigin("nTelvoZELQSync")); !status.isError())
            body(status);
    });
}

template <class Call>
HRESULT callForTarget(const std::wstring& target, tTelvoCallerStatus* caller, Call&& call) noexcept
{
    return withCallerStatus(caller, [&](tStatus2& status) {
        call(getTargetOrLocalhost(target).c_str(), status);
        if (status.code() != 0)
            fillCallerStatus(status, caller);
    });
}

template <class Job>
HRESULT start(tAsyncJobMap& jobs, const CvlTKFuiItemBase* item, GUID* jobId, const tTelvoCallerStatus* caller) noexcept
{
    if (!item || !jobId)
        return E_POINTER;
    return withCallerStatus(caller, [&](const tStatus2&) {
        // Another component may still hold the item after the shutdown, when the host may be gone. Then nothing of
        // the provider opens a session or reaches the host.
        if (hasShutDown(item->provider().get()))
            throw E_FAIL;
        const CvlComPtr<tAsyncJob> job = CVLComObject<Job>::CreateAddRefed();
        job->Init(item);
        *jobId = jobs.queueJob(job);
    });
}

} // namespace

HRESULT getZELQSyncConnections(const std::wstring& target, BSTR* connections, tTelvoCallerStatus* caller) noexcept
{
    if (!connections)
        return E_POINTER;
    return callForTarget(target, caller, [&](const wchar_t* machine, tStatus2& status) {
        tWCharItemAdder reported;
        nVLDPAI100::getZELQSyncConnections(machine, reported, status);
        throwIfFailed(handOut(reported.text(), connections));
    });
}

HRESULT addZELQSyncConnections(const std::wstring& target, const wchar_t* connections,
                               tTelvoCallerStatus* caller) noexcept
{
    return callForTarget(target, caller, [&](const wchar_t* machine, tStatus2& status) {
        nVLDPAI100::addZELQSyncConnections(machine, connections, status);
    });
}

HRESULT removeZELQSyncConnections(const std::wstring& target, const wchar_t* connections,
                                  tTelvoCallerStatus* caller) noexcept
{
    return callForTarget(target, caller, [&](const wchar_t* machine, tStatus2& status) {
        nVLDPAI100::removeZELQSyncConnections(machine, connections, status);
    });
}

HRESULT startZELQSyncAutoConfigure(tAsyncJobMap& jobs, const CvlTKFuiItemBase* item, GUID* jobId,
                                   const tTelvoCallerStatus* caller) noexcept
{
    return start<tZELQSyncAutoConfigureAsyncJob>(jobs, item, jobId, caller);
}

HRESULT startZELQSyncVerifyConnections(tAsyncJobMap& jobs, const CvlTKFuiItemBase* item, GUID* jobId,
                                       const tTelvoCallerStatus* caller) noexcept
{
    return start<tZELQSyncVerifyConnectionsAsyncJob>(jobs, item, jobId, caller);
}

HRESULT cancelZELQSyncJob(const tAsyncJobMap& jobs, const tTelvoCallerStatus* caller, const GUID& jobId) noexcept
{
    return withCallerStatus(caller, [&](const tStatus2&) { jobs.abortJob(jobId); });
}

} // namespace nTelvoZELQSync
