/*
 * Supplies the driver's thread controllers and its parsing of GUID text. A controller starts its
 * thread on construction, and its owner must call join before destroy.
 */
#include "sdk/driver/PlatformLibrary.h"

#include "standins/model/DriverCall.h"
#include "support/Holders.h"
#include "support/Text.h"

using namespace standin;

namespace {

class ThreadController final : public iThreadController {
public:
    explicit ThreadController(iThread* thread) : m_thread(CreateThread(nullptr, 0, start, thread, 0, nullptr))
    {
        if (!m_thread)
            throw E_OUTOFMEMORY;
    }

    ~ThreadController()
    {
        if (m_thread)
            complain("a thread controller was destroyed without being joined");
    }

    void join() noexcept override
    {
        // The wait has no time limit. Clearing the handle marks the controller as joined, which
        // keeps the destructor from complaining.
        WaitForSingleObject(m_thread.get(), INFINITE);
        m_thread.reset();
    }

private:
    static DWORD WINAPI start(void* thread) noexcept { return static_cast<iThread*>(thread)->run(); }

    UniqueHandle m_thread;
    const Open m_open{"thread"};
};

} // namespace

iThreadController* tThreadControllerFactory::create(const tThreadParameters& parameters, std::int32_t* code)
{
    return driverCall("tThreadControllerFactory::create", *code, [&] {
        if (parameters.version != 1 || !parameters.thread)
            throw E_INVALIDARG;
        return new ThreadController(parameters.thread);
    });
}

void tThreadControllerFactory::destroy(iThreadController* controller)
{
    delete static_cast<ThreadController*>(controller);
}

void tSSGUID::_fromString(const char* text, std::int32_t* code)
{
    driverCall("tSSGUID::_fromString", *code, [&] {
        const std::wstring given = widen(orEmpty(text));
        GUID parsed{};
        // IIDFromString wants braces, so text without a leading one gets both. The member is
        // assigned after the parse has succeeded, so bad text leaves the old value in place.
        throwIfFailed(IIDFromString((given.starts_with(L'{') ? given : L'{' + given + L'}').c_str(), &parsed));
        value = parsed;
    });
}
