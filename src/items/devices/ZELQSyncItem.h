/*
 * Adds the synchronisation interface to whichever device class is given as the parameter, by
 * forwarding each call to nTelvoZELQSync. The calls on connections work on the target host, while
 * those that start or cancel a job share the item's job map. That map is made during binding, so
 * binding must come before any job call.
 */
#pragma once

#include "provider/asyncJobs/ZELQSync.h"
#include "provider/devices/ItemBase.h"

/// A device through which other components of the explorer synchronise the ZELQ chassis of its target.
template <class Device>
class CZELQSyncItem : public Device, public ITelvoZELQSync {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<ITelvoZELQSync, CVLComChain<Device>>(); }

    using Device::Device;

    STDMETHODIMP GetSyncConnections(BSTR* connections, tTelvoCallerStatus* status) noexcept override
    {
        // The base is a template parameter, so its members are found only through this->.
        return nTelvoZELQSync::getZELQSyncConnections(this->targetHost(), connections, status);
    }

    STDMETHODIMP AddSyncConnections(const wchar_t* connections, tTelvoCallerStatus* status) noexcept override
    {
        return nTelvoZELQSync::addZELQSyncConnections(this->targetHost(), connections, status);
    }

    STDMETHODIMP RemoveSyncConnections(const wchar_t* connections, tTelvoCallerStatus* status) noexcept override
    {
        return nTelvoZELQSync::removeZELQSyncConnections(this->targetHost(), connections, status);
    }

    STDMETHODIMP StartSyncAutoConfigure(GUID* jobId, tTelvoCallerStatus* status) noexcept override
    {
        // The map is dereferenced unchecked, here and in the other two job methods. The ID handed
        // out through jobId is what CancelSyncJob takes.
        return nTelvoZELQSync::startZELQSyncAutoConfigure(*m_jobs, this, jobId, status);
    }

    STDMETHODIMP StartSyncVerifyConnections(GUID* jobId, tTelvoCallerStatus* status) noexcept override
    {
        return nTelvoZELQSync::startZELQSyncVerifyConnections(*m_jobs, this, jobId, status);
    }

    STDMETHODIMP CancelSyncJob(GUID jobId, tTelvoCallerStatus* status) noexcept override
    {
        return nTelvoZELQSync::cancelZELQSyncJob(*m_jobs, status, jobId);
    }

protected:
    void OnBind() override
    {
        // Made before the device's own binding runs, so that the map is already there for anything
        // that binding sets off.
        m_jobs = std::make_shared<tAsyncJobMap>(this->moniker(), this->providerLink());
        Device::OnBind();
    }

private:
    std::shared_ptr<tAsyncJobMap> m_jobs; ///< there from the binding on, before which nobody is given the item
};
