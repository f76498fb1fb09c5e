#pragma once

#include "framework/AsyncJobBase.h"
#include "framework/provider/Provider.h"
#include "sdk/driver/Status.h"
#include "sdk/driver/TelvoInterfaces.h"
#include "support/Guids.h"
#include "support/ModuleUse.h"

#include <map>
#include <memory>

class CvlTKFuiItemBase;
class tAsyncJobMap;
class CovLiveItems;

/// Work that a device has the host run. Execute and then Complete come on threads of the host's choice, and Abort may
/// come at any time on another.
class tAsyncJob : public CVLComObjectRoot, public CovAsyncJobBase {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovAsyncJob>(); }

    /// Takes what it needs from the item, which the job may outlive. A failure is reported when the job completes.
    virtual void Init(const CvlTKFuiItemBase* item) = 0;

    STDMETHODIMP Complete() noexcept final;
    STDMETHODIMP Execute(BOOL* wantComplete) noexcept final;
    STDMETHODIMP Abort() noexcept final;

private:
    const ModuleUse m_use; ///< the host runs the job, and releases it, on threads of its own

protected:
    /// Must leave the status alone: OnExecute may be writing it.
    virtual void OnAbort() = 0;
    virtual void OnExecute() = 0;
    virtual void OnComplete() = 0;

    /// Hands the text and the status to the item that started the job, if that is still there.
    void reportResult(const std::wstring& text) const noexcept;

    tStatus2 m_status;

private:
    friend tAsyncJobMap;

    GUID m_id{};
    std::weak_ptr<tAsyncJobMap> m_owner;
};

/// The running jobs of one item, which any thread may use. It takes the completions in the item's place: the explorer
/// may release the item at any moment, and must not be made to wait for a job that is busy calling the explorer.
class tAsyncJobMap : public std::enable_shared_from_this<tAsyncJobMap> {
public:
    /// The jobs are queued, and their results reported, on the host of the item's provider, which `provider` leads to
    /// for as long as that is there.
    tAsyncJobMap(const VLIM& itemMoniker, std::shared_ptr<CovLiveItems> provider);

    /// Gives the job's new id. Throws when the host does not take the job, which then leaves no entry.
    GUID queueJob(const CvlComPtr<tAsyncJob>& job);
    /// Does nothing for an id that is not in the map.
    void abortJob(const GUID& id) const noexcept;
    void OnAsyncJobCompleted(const tTelvoAsyncJobResult& result) noexcept;

private:
    CvlComPtr<tAsyncJob> find(const GUID& id) const noexcept;
    void erase(const GUID& id) noexcept;

    const VLIM m_itemMoniker;
    const std::shared_ptr<CovLiveItems> m_provider;
    mutable Brindle::CvlCS m_lock; ///< never held across a call outside
    std::map<GUID, CvlComPtr<tAsyncJob>, GUIDLess> m_jobs GUARDED_BY(m_lock);
};
