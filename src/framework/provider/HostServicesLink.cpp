/*
 * Each call looks the host services up again; nothing is cached.
 */
#include "framework/provider/HostServicesLink.h"

#include "framework/provider/Provider.h"

CvlComPtr<IovHostServices> HostServicesLink::get() const noexcept
{
    return m_items ? CovProvider::hostServicesOf(*m_items) : nullptr;
}
