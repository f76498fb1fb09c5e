#pragma once

#include "provider/asyncJobs/AsyncJob.h"
#include "surroundings/driver/ItemAdders.h"
#include "surroundings/driver/Sessions.h"

/// One operation of the driver in a synchronisation session of its own.
class tZELQSyncAsyncJob : public tAsyncJob {
public:
    void Init(const CvlTKFuiItemBase* item) final;

protected:
    using Operation = decltype(nVLDPAI100::doZELQSyncAutoConfig);

    explicit tZELQSyncAsyncJob(Operation& operation) noexcept : m_operation(operation) {}

private:
    void OnAbort() final;
    void OnExecute() final;
    void OnComplete() final { reportResult(m_result.text()); }

    Operation& m_operation;
    UniqueSyncSession m_session;
    tWCharItemAdder m_result;
};

class tZELQSyncAutoConfigureAsyncJob : public tZELQSyncAsyncJob {
public:
    tZELQSyncAutoConfigureAsyncJob() noexcept : tZELQSyncAsyncJob(nVLDPAI100::doZELQSyncAutoConfig) {}
};

class tZELQSyncVerifyConnectionsAsyncJob : public tZELQSyncAsyncJob {
public:
    tZELQSyncVerifyConnectionsAsyncJob() noexcept : tZELQSyncAsyncJob(nVLDPAI100::doZELQSyncFindDisconnected) {}
};
