#include "support/ui/Wnd.h"
#include "support/Holders.h"
#include "support/ui/WinApp.h"

#include <gmock/gmock.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr UINT kAsk = WM_APP;

/// Adds its digit to the answer to kAsk, after doing what the test wants done.
class Probe : public CWnd {
public:
    Probe(std::vector<std::string>& log, int digit) : m_log(log), m_digit(digit) {}

    bool create() { return CreateEx(0, 0, "Probe", WS_POPUP, {0, 0, 10, 10}, nullptr); }

    std::function<void(UINT)> onMessage = [](UINT) {};

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        onMessage(message);
        const int digit = m_digit;
        const LRESULT below = CWnd::WindowProc(message, wParam, lParam);
        return message == kAsk ? below * 10 + digit : below;
    }

    void PostNcDestroy() noexcept override { m_log.push_back("final " + std::to_string(m_digit)); }

    std::vector<std::string>& m_log;
    const int m_digit;
};

class Windows : public testing::Test {
protected:
    static LRESULT ask(HWND window) { return SendMessageA(window, kAsk, 0, 0); }

    std::vector<std::string> log;
    UniqueWindow plain{CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)};
    Probe first{log, 1};
    Probe second{log, 2};
    Probe third{log, 3};
};

TEST_F(Windows, SubclassersStackAndLeaveInAnyOrder)
{
    const LONG_PTR original = GetWindowLongPtrA(plain.get(), GWLP_WNDPROC);
    for (Probe* probe : {&first, &second, &third})
        ASSERT_TRUE(probe->SubclassWindow(plain.get()));
    EXPECT_EQ(ask(plain.get()), 123);

    second.UnsubclassWindow();
    EXPECT_EQ(ask(plain.get()), 13);
    third.UnsubclassWindow();
    EXPECT_EQ(ask(plain.get()), 1);
    first.UnsubclassWindow();
    EXPECT_EQ(GetWindowLongPtrA(plain.get(), GWLP_WNDPROC), original);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(Windows, EveryObjectHearsOfTheEndOnceEvenIfAnotherThrows)
{
    ASSERT_TRUE(first.create());
    second.SubclassWindow(first.GetSafeHwnd());
    second.onMessage = [](UINT) { throw std::bad_alloc(); };
    EXPECT_EQ(ask(first.GetSafeHwnd()), 0);

    first.DestroyWindow();
    EXPECT_THAT(log, ElementsAre("final 2", "final 1"));
    EXPECT_EQ(first.GetSafeHwnd(), nullptr);
    EXPECT_EQ(second.GetSafeHwnd(), nullptr);
}

TEST_F(Windows, TheFinalCallWaitsForTheOutermostHandler)
{
    ASSERT_TRUE(first.create());
    first.onMessage = [this](UINT message) {
        if (message == kAsk && first.DestroyWindow())
            log.emplace_back("still handling");
    };
    ask(first.GetSafeHwnd());
    EXPECT_THAT(log, ElementsAre("still handling", "final 1"));
}

TEST_F(Windows, AnObjectThatGoesDuringItsDefaultProcessingIsLeftAlone)
{
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    Probe* const doomed = new (storage) Probe(log, 2);
    first.SubclassWindow(plain.get());
    doomed->SubclassWindow(plain.get());
    first.onMessage = [&](UINT) {
        std::destroy_at(doomed);
        std::ranges::fill(storage, 0xDD);
    };
    EXPECT_EQ(ask(plain.get()), 12);
    first.onMessage = [](UINT) {};

    EXPECT_THAT(storage, testing::Each(0xDD));
    EXPECT_EQ(ask(plain.get()), 1);
}

// The thread is still inside the window's message when the window changes hands, and so still in its procedure.
TEST_F(Windows, AWindowSubclassedAgainInsideItsMessageIsInUseUntilItsThreadLeaves)
{
    const LONG_PTR original = GetWindowLongPtrA(plain.get(), GWLP_WNDPROC);
    ASSERT_TRUE(first.SubclassWindow(plain.get()));
    std::optional<bool> letGoInside;
    first.onMessage = [&](UINT message) {
        if (message != kAsk)
            return;
        first.UnsubclassWindow();
        if (second.SubclassWindow(plain.get()))
            std::jthread([&] { letGoInside = second.UnsubclassUnlessInUse(); }).join();
    };
    ask(plain.get());
    EXPECT_EQ(letGoInside, false);
    EXPECT_EQ(ask(plain.get()), 2);

    EXPECT_TRUE(std::async(std::launch::async, [&] { return second.UnsubclassUnlessInUse(); }).get());
    EXPECT_EQ(GetWindowLongPtrA(plain.get(), GWLP_WNDPROC), original);
}

TEST_F(Windows, AfterAFailedCreationTheObjectIsStillTheCallers)
{
    first.onMessage = [](UINT message) {
        if (message == WM_CREATE)
            throw E_FAIL;
    };
    EXPECT_FALSE(first.create());
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(Windows, TheWindowGoesWithItsObjectAndItsClassWithTheApplication)
{
    char className[64]{};
    {
        Probe probe(log, 4);
        ASSERT_TRUE(probe.create());
        GetClassNameA(probe.GetSafeHwnd(), className, sizeof className);
    }
    WNDCLASSA description;
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), className, &description));

    CWinApp().ExitInstance();
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), className, &description));
    EXPECT_TRUE(first.create());
}

TEST(Application, HasItsStateWithoutAnObject)
{
    EXPECT_EQ(CWinApp::GetResourceHandle(), GetModuleHandleA(nullptr));
    EXPECT_EQ(CWinApp::GetProfileName(), "support_tests");
}

} // namespace
