#include "provider/asyncJobs/AsyncJob.h"

#include "provider/Provider.h"
#include "support/com/Moniker.h"
#include "support/com/TaskMemory.h"
#include "surroundings/errors/StatusTexts.h"

namespace {

constexpr char kJobName[] = "Telvo Async Job";

} // namespace

STDMETHODIMP tAsyncJob::Complete() noexcept
{
    return guarded([this] { OnComplete(); });
}

STDMETHODIMP tAsyncJob::Execute(BOOL* wantComplete) noexcept
{
    return guarded([&] {
        throwIfFailed(handOutValue(TRUE, wantComplete));
        OnExecute();
    });
}

STDMETHODIMP tAsyncJob::Abort() noexcept
{
    return guarded([this] { OnAbort(); });
}

void tAsyncJob::reportResult(const std::wstring& text) const noexcept
{
    const auto owner = m_owner.lock();
    if (!owner)
        return;

    // Someone is waiting for this job, so it is reported even when there is no memory for its texts.
    tTelvoAsyncJobResult result{.jobId = m_id, .resultText = CvlBStr::AllocString(text.c_str())};
    fillAsyncJobStatus(m_status, &result);
    const CvlBStr owned[] = {CvlBStr(result.resultText, true), CvlBStr(result.description, true),
                             CvlBStr(result.report, true)};
    owner->OnAsyncJobCompleted(result);
}

tAsyncJobMap::tAsyncJobMap(const VLIM& itemMoniker, std::shared_ptr<CovLiveItems> provider)
    : m_itemMoniker(copyOf(itemMoniker)), m_provider(std::move(provider))
{}

GUID tAsyncJobMap::queueJob(const CvlComPtr<tAsyncJob>& job)
{
    GUID id{};
    throwIfFailed(CoCreateGuid(&id));
    job->m_id = id;
    job->m_owner = weak_from_this();

    // The entry comes first, since the job may complete before QueueJob returns.
    {
        const ScopedLock lock(m_lock);
        m_jobs.emplace(id, job);
    }
    ScopeExit withdraw([&] { erase(id); });
    const auto provider = m_provider ? CovProvider::ownerOf(*m_provider) : nullptr;
    const auto host = provider ? provider->GetHost() : nullptr;
    throwIfFailed(host ? host->QueueJob(job.get(), 0, kJobName) : E_FAIL);
    withdraw.dismiss();
    return id;
}

void tAsyncJobMap::abortJob(const GUID& id) const noexcept
{
    if (const auto job = find(id))
        job->Abort();
}

void tAsyncJobMap::OnAsyncJobCompleted(const tTelvoAsyncJobResult& result) noexcept
{
    // After the provider's shutdown there are none, and nobody is told.
    if (const auto services = m_provider ? CovProvider::hostServicesOf(*m_provider) : nullptr)
        services->ReportJobResult(&m_itemMoniker, 0, 0, kTelvoAsyncJobResultType, 0, &result);
    erase(result.jobId);
}

CvlComPtr<tAsyncJob> tAsyncJobMap::find(const GUID& id) const noexcept
{
    const ScopedLock lock(m_lock);
    const auto entry = m_jobs.find(id);
    return entry == m_jobs.end() ? nullptr : entry->second;
}

void tAsyncJobMap::erase(const GUID& id) noexcept
{
    // A job that goes calls the driver, so it is held until the lock has been let go.
    const auto job = find(id);
    const ScopedLock lock(m_lock);
    m_jobs.erase(id);
}
