#pragma once

#include "sdk/explorer/Host.h"

/// The base of the jobs in the host's queue. A job adds a COM root and Execute.
class CovAsyncJobBase : public IovAsyncJob {
public:
    STDMETHODIMP Complete() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Abort() noexcept override { return E_NOTIMPL; }

protected:
    virtual ~CovAsyncJobBase() = default;
};
