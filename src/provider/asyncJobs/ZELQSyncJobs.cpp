#include "provider/asyncJobs/ZELQSyncJobs.h"

#include "provider/devices/ItemBase.h"

void tZELQSyncAsyncJob::Init(const CvlTKFuiItemBase* item)
{
    if (item)
        nVLDPAI100::openZELQSyncSession(item->targetHost().c_str(), m_session.put(), m_status);
    else
        setStatus(m_status, kStatusMissingObject, StatusOrigin("asyncJobs\\tAsyncJob"));
}

void tZELQSyncAsyncJob::OnAbort()
{
    if (tStatus2 dropped; m_session)
        nVLDPAI100::abortZELQSyncSessionOperation(m_session.get(), dropped);
}

void tZELQSyncAsyncJob::OnExecute()
{
    m_operation(m_session.get(), nVLDPAI100::kNoTimeout, m_result, m_status);
}
