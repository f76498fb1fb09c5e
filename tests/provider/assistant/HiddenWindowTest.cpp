// The hidden windows that run posted work on a thread of the explorer's, and what the shutdown leaves of them.

#include "tests/fixture/HiddenWindows.h"
#include "tests/fixture/StandInTest.h"

#include "provider/Provider.h"
#include "provider/assistant/HiddenWindow.h"
#include "provider/registry/ItemInfoRegistry.h"
#include "support/Lock.h"
#include "support/ui/MessagePump.h"

#include <functional>
#include <thread>

using namespace standin;
using testing::ElementsAre;

namespace {

/// Posted work that tells the test when it runs and when it goes.
class Step final : public CovkThreadFnc {
public:
    Step(std::function<void()> run, std::function<void()> destroy)
        : m_run(std::move(run)), m_destroy(std::move(destroy))
    {}

    void Run() override { m_run(); }

    void Destroy() noexcept override
    {
        m_destroy();
        delete this;
    }

private:
    std::function<void()> m_run;
    std::function<void()> m_destroy;
};

UniqueHandle newEvent()
{
    return UniqueHandle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
}

/// Waits as the explorer's thread does, answering what other threads send it meanwhile.
void waitPumping(HANDLE event)
{
    while (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        pumpMessages();
}

class HiddenWindows : public StandInTest {
protected:
    HiddenWindows()
    {
        host.connect(provider.get());
        host.runJobs();
    }

    ~HiddenWindows() override
    {
        host.disconnect();
        if (m_assistant.joinable()) {
            PostThreadMessageA(m_assistantThread, WM_QUIT, 0, 0);
            waitPumping(m_assistantDone.get());
            m_assistant.join();
        }
    }

    /// Posts steps 1 to `count` from a thread of its own, which then dispatches its messages until it is told to quit.
    /// `dispatched` is set once the message of the last step has been dispatched, whether the step ran or not.
    void postFromAnotherThread(int count)
    {
        std::vector<CovkThreadFnc*> steps;
        for (int step = 1; step <= count; ++step)
            steps.push_back(new Step([this, step] { ran(step); }, [this, step] { destroyed(step); }));
        const auto last = reinterpret_cast<LPARAM>(steps.back());
        const UniqueHandle posted = newEvent();
        m_assistant = std::thread([this, steps, last, &posted] {
            m_assistantThread = GetCurrentThreadId();
            for (CovkThreadFnc* step : steps)
                nProviderUtils::postToHiddenWindow(UniqueThreadFnc(step));
            SetEvent(posted.get());
            for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;) {
                DispatchMessageA(&message);
                if (message.message == rootDispatchMessage() && message.lParam == last)
                    SetEvent(dispatched.get());
            }
            m_leftOpen = hiddenWindowsOf(m_mainWindow);
            SetEvent(m_assistantDone.get());
        });
        waitPumping(posted.get());
    }

    /// Ends the other thread, once it has dispatched all that the shutdown left in its queue.
    int windowsLeftOpenByTheOtherThread()
    {
        PostThreadMessageA(m_assistantThread, WM_QUIT, 0, 0);
        waitPumping(m_assistantDone.get());
        m_assistant.join();
        return m_leftOpen;
    }

    std::vector<int> runs() const
    {
        const ScopedLock lock(m_lock);
        return m_runs;
    }

    std::vector<int> destructions() const
    {
        const ScopedLock lock(m_lock);
        return m_destructions;
    }

    static inline ItemInfoRegistry registry;
    CvlComPtr<CvlTKFuiProvider> provider =
        CVLComObject<CvlTKFuiProvider>::CreateAddRefed(+[]() -> const ItemInfoRegistry& { return registry; });

    std::function<void(int)> onRun = [](int) {};
    std::function<void(int)> onDestroy = [](int) {};
    const UniqueHandle dispatched = newEvent();

private:
    void ran(int step)
    {
        {
            const ScopedLock lock(m_lock);
            m_runs.push_back(step);
        }
        onRun(step);
    }

    void destroyed(int step)
    {
        {
            const ScopedLock lock(m_lock);
            m_destructions.push_back(step);
        }
        onDestroy(step);
    }

    mutable Brindle::CvlCS m_lock;
    std::vector<int> m_runs;
    std::vector<int> m_destructions;

    const HWND m_mainWindow = host.mainWindow();
    std::thread m_assistant;
    DWORD m_assistantThread = 0;
    const UniqueHandle m_assistantDone = newEvent();
    int m_leftOpen = -1;
};

TEST_F(HiddenWindows, RunEachFunctionOnceInTheOrderPosted)
{
    postFromAnotherThread(3);
    WaitForSingleObject(dispatched.get(), INFINITE);
    EXPECT_THAT(runs(), ElementsAre(1, 2, 3));
    EXPECT_THAT(destructions(), ElementsAre(1, 2, 3));

    host.disconnect();
    EXPECT_EQ(windowsLeftOpenByTheOtherThread(), 0);
}

// The first step holds its thread, and the shutdown's dropping of the second lets it go. So the thread is free to
// take the third while the shutdown is still busy with the window.
TEST_F(HiddenWindows, NoQueuedFunctionRunsOnceTheShutdownHasBegun)
{
    if (pumpsOnEveryCall())
        GTEST_SKIP() << "the other thread's second post runs the first step, which waits for the shutdown, inside it";
    const UniqueHandle running = newEvent();
    const UniqueHandle release = newEvent();
    onRun = [&](int step) {
        if (step == 1 && SetEvent(running.get()))
            WaitForSingleObject(release.get(), INFINITE);
    };
    onDestroy = [&](int step) {
        if (step == 2 && SetEvent(release.get()))
            WaitForSingleObject(dispatched.get(), INFINITE);
    };
    postFromAnotherThread(3);
    waitPumping(running.get());

    host.disconnect();
    EXPECT_THAT(runs(), ElementsAre(1));
    EXPECT_THAT(destructions(), ElementsAre(2, 1, 3));
    EXPECT_EQ(windowsLeftOpenByTheOtherThread(), 0);
}

// The shutdown leaves the window of a busy thread to that thread, without waiting for it.
TEST_F(HiddenWindows, AWindowWhoseThreadIsBusyPastTheShutdownClosesWhenItsThreadComesBack)
{
    if (pumpsOnEveryCall())
        GTEST_SKIP() << "the other thread's second post runs the first step, which waits for the shutdown, inside it";
    const UniqueHandle running = newEvent();
    const UniqueHandle release = newEvent();
    onRun = [&](int step) {
        if (step == 1 && SetEvent(running.get()))
            WaitForSingleObject(release.get(), INFINITE);
    };
    postFromAnotherThread(2);
    waitPumping(running.get());

    host.disconnect();
    EXPECT_THAT(destructions(), ElementsAre(2));
    SetEvent(release.get());

    EXPECT_EQ(windowsLeftOpenByTheOtherThread(), 0);
    EXPECT_THAT(runs(), ElementsAre(1));
    EXPECT_THAT(destructions(), ElementsAre(2, 1));
}

} // namespace
