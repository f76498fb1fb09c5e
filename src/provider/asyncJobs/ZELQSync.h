#pragma once

// The bodies of ITelvoZELQSync. A caller whose record holds an error gets S_OK, and nothing is done.

#include "provider/asyncJobs/AsyncJob.h"

#include <string>

namespace nTelvoZELQSync {

// The driver's failures and warnings go into the caller's record, not into the result.
HRESULT getZELQSyncConnections(const std::wstring& target, BSTR* connections, tTelvoCallerStatus* caller) noexcept;
HRESULT addZELQSyncConnections(const std::wstring& target, const wchar_t* connections,
                               tTelvoCallerStatus* caller) noexcept;
HRESULT removeZELQSyncConnections(const std::wstring& target, const wchar_t* connections,
                                  tTelvoCallerStatus* caller) noexcept;

// These fail when the job cannot be created or queued. What the driver says comes with the job's result.
HRESULT startZELQSyncAutoConfigure(tAsyncJobMap& jobs, const CvlTKFuiItemBase* item, GUID* jobId,
                                   const tTelvoCallerStatus* caller) noexcept;
HRESULT startZELQSyncVerifyConnections(tAsyncJobMap& jobs, const CvlTKFuiItemBase* item, GUID* jobId,
                                       const tTelvoCallerStatus* caller) noexcept;

HRESULT cancelZELQSyncJob(const tAsyncJobMap& jobs, const tTelvoCallerStatus* caller, const GUID& jobId) noexcept;

} // namespace nTelvoZELQSync
