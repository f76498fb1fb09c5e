#include "surroundings/BrokerAccess.h"

#include "support/DelayLoad.h"

CvlComPtr<IvlPVBroker> getExplorerBroker(std::uint32_t environmentVersion) noexcept
{
    CvlComPtr<IvlPVBroker> broker;
    if (canResolveDelayedImport("vlovkimp.dll", "VlOvkGetPVBroker"))
        VlOvkGetPVBroker(broker.put(), static_cast<int>(environmentVersion), true);
    return broker;
}

OpenPanel::OpenPanel(CvlComPtr<IvlPVBroker> broker, const std::wstring& path) noexcept : m_broker(std::move(broker))
{
    // A broker may give a reference along with an error. It has to be closed all the same.
    if (FAILED(panel().callBroker(&IvlPVBroker::OpenGXRef, path.c_str(), &m_ref)) || m_ref == 0)
        close();
}

OpenPanel& OpenPanel::operator=(OpenPanel&& other) noexcept
{
    std::swap(m_broker, other.m_broker);
    std::swap(m_ref, other.m_ref);
    return *this;
}

void OpenPanel::close() noexcept
{
    if (m_ref != 0)
        panel().call(&IvlPVBroker::CloseGXRef);
    m_ref = 0;
    m_broker.reset();
}
