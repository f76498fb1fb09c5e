// Every road, with each of its outside calls failing in turn, and then each of its allocations of task memory.

#include "tests/sweep/Roads.h"

#include <atomic>
#include <csignal>
#include <future>

using namespace standin;
using namespace testing;

namespace {

/// Says which trip was under way when the process crashes, is terminated by an exception, or hangs.
class Watchdog {
public:
    explicit Watchdog(const Road& road) : m_road(road)
    {
        s_current = this;
        SetUnhandledExceptionFilter(onCrash);
        std::signal(SIGABRT, [](int) { giveUp("aborted"); });
    }

    ~Watchdog()
    {
        m_over.set_value();
        m_thread.join();
        std::signal(SIGABRT, SIG_DFL);
        SetUnhandledExceptionFilter(nullptr);
    }

    void watch(const Mishap& mishap)
    {
        m_mishap = mishap;
        m_progressed = true;
    }

    std::string describeTrip() const { return std::string(m_road.name) + " with " + m_mishap.describe(); }

private:
    static constexpr std::chrono::seconds kPatience{60};

    static LONG WINAPI onCrash(EXCEPTION_POINTERS* exception)
    {
        const void* address = exception->ExceptionRecord->ExceptionAddress;
        giveUp(formatText("crashed at %p (the module lies at %p)", address, GetModuleHandleW(Module::path().c_str())));
        return EXCEPTION_EXECUTE_HANDLER;
    }

    static void giveUp(const std::string& reason)
    {
        std::printf("%s %s\n", s_current->describeTrip().c_str(), reason.c_str());
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
    }

    static inline const Watchdog* s_current = nullptr;
    const Road& m_road;
    Mishap m_mishap;
    std::atomic<bool> m_progressed = false;
    std::promise<void> m_over;
    std::thread m_thread{[this, over = m_over.get_future()] {
        while (over.wait_for(kPatience) == std::future_status::timeout) {
            if (!m_progressed.exchange(false))
                giveUp("hangs");
        }
    }};
};

class SweepIsolated : public TestWithParam<Road> {
protected:
    void sweep(Mishap::Kind kind)
    {
        const Outcome first = travel({kind, 0});
        ASSERT_FALSE(HasFailure());
        m_whollyChanged = first.store;

        int n = 1;
        Outcome last = travel({kind, n});
        while (last.struck)
            last = travel({kind, ++n});
        std::printf("%s: %d %s made to fail\n", GetParam().name, n - 1, kind == Mishap::Call ? "calls" : "allocations");

        // Loading the module for each trip is too slow under emulation. So show that no failure has left a mark in it,
        // and that there is no kind of call which only a first trip makes.
        EXPECT_THAT(last.calls, ContainerEq(first.calls));
        EXPECT_THAT(last.store.differencesFrom(first.store), IsEmpty());
    }

private:
    struct Outcome {
        bool struck = false;
        StoreContents store;
        std::set<std::string> calls;
    };

    static int failureCount() { return UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

    Outcome travel(const Mishap& mishap)
    {
        m_watchdog.watch(mishap);
        const int failuresBefore = failureCount();
        Outcome outcome;
        std::string description;
        {
            Trip trip(m_module, m_mainWindow.get(), mishap);
            EXPECT_NO_THROW(GetParam().travel(trip));
            trip.shutDown();

            const auto calls = recordedCalls();
            outcome = {mishap.hasStruck(), StoreContents::now(), {calls.begin(), calls.end()}};
            description = m_watchdog.describeTrip();
            if (m_whollyChanged && outcome.store != trip.storeAtStart()) {
                EXPECT_THAT(outcome.store.differencesFrom(*m_whollyChanged), IsEmpty()) << "the store is half changed";
            }
        }
        // Which call fails is not known beforehand, and the trip's last checks come as it ends.
        if (failureCount() != failuresBefore)
            ADD_FAILURE() << "That was " << description;
        return outcome;
    }

    const PrivateRegistry m_registry;
    const UniqueWindow m_mainWindow = createMainWindow();
    const Module m_module;
    Watchdog m_watchdog{GetParam()};
    std::optional<StoreContents> m_whollyChanged;
};

TEST_P(SweepIsolated, EachCallFails)
{
    sweep(Mishap::Call);
}

TEST_P(SweepIsolated, EachAllocationFails)
{
    sweep(Mishap::Allocation);
}

INSTANTIATE_TEST_SUITE_P(, SweepIsolated, ValuesIn(roads().begin(), roads().end()), PrintToStringParamName());

} // namespace
