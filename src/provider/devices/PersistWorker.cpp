#include "provider/devices/PersistWorker.h"

#include "provider/ProgressWorker.h"

namespace nSysApiUtils {
namespace {

class tPersistWorkerThread final : public tProgressWorker {
public:
    tPersistWorkerThread(Framework framework, sysapicpp::PropertyBagHandle bag) noexcept
        : m_framework(std::move(framework)), m_bag(std::move(bag))
    {}

    const PersistOutcome& outcome() const noexcept { return m_outcome; }

private:
    void work() override
    {
        try {
            bool unused = false;
            std::wstring details;
            m_framework.Persist(m_bag, false, unused, details);
        } catch (const sysapicpp::HResultException& failure) {
            m_outcome = {failure.result(), failure.GetWideMessage()};
        }
    }

    Framework m_framework;
    const sysapicpp::PropertyBagHandle m_bag;
    PersistOutcome m_outcome;
};

} // namespace

PersistOutcome persistWithProgress(const HostServicesPtr& host, const Framework& framework,
                                   const sysapicpp::PropertyBagHandle& bag, int titleId)
{
    tPersistWorkerThread worker(framework, bag);
    tStatus2 dropped;
    return FAILED(worker.runWithProgress(host, titleId, dropped)) ? PersistOutcome{.result = E_FAIL} : worker.outcome();
}

} // namespace nSysApiUtils
