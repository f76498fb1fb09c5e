#include "framework/remote/BaseRemoteItem.h"

#include "standins/model/Ledger.h"
#include "support/vl/tolk/osdep/Event.h"
#include "tests/fixture/FrameworkTest.h"

#include <atomic>
#include <functional>
#include <future>
#include <thread>

using namespace standin;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

constexpr wchar_t kAddress[] = L"10.0.0.7";
constexpr wchar_t kOtherAddress[] = L"10.0.0.8";
// The sample's constructor sets these ids, so finding them later shows that no state has changed
// the icons yet. The offline pair is not set by the sample: it is what the base class is expected
// to put in.
constexpr std::pair kUntouched{-11000, -11000};
constexpr std::pair kOnline{-12105, -12112};
constexpr std::pair kOffline{-11116, -11116};
// How long a held state change gives the explorer's thread to shut down. Where the change takes the host services
// under the lock under which the shutdown lets go of them, the shutdown has to wait for it, and the hold ends here.
constexpr DWORD kShutdownsTurn = 2000;

class SampleRemoteItem : public CovItemUI, public CovBaseRemoteItem {
public:
    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<IovRemoteItemUI2, CVLComChain<CovBaseRemoteItem>, CVLComChain<CovItemUI>>();
    }

    SampleRemoteItem()
    {
        SetItem(this);
        SetIconId(0, kUntouched.first);
        SetIconId(1, kUntouched.second);
        SetOnlineIcons(kOnline.first, kOnline.second);
    }

    // Observing has to stop here, while the hooks below are still alive: an event that arrived
    // after the members were gone would call a destroyed onEvent. The two hooks bracket
    // StopObserving, so a test can tell whether it is still waiting.
    ~SampleRemoteItem() override
    {
        beforeDestruction();
        StopObserving();
        afterStopping();
    }

    std::pair<int, int> icons() const { return {m_iconIds[0], m_iconIds[1]}; }

    std::function<void()> beforeDestruction = [] {};
    std::function<void()> afterStopping = [] {};
    std::function<void()> onEvent = [] {};
    // Starts empty, unlike the other hooks, so it has to be tested before each call; calling an
    // empty std::function throws.
    std::function<void()> onStateChange;

protected:
    HRESULT OnRemoteEvent(OvkWord) override
    {
        onEvent();
        return S_OK;
    }

    // Runs the hook before the base class handles the change, so a test can hold a change that has
    // reached the item but has not yet touched its icons.
    HRESULT OnRemoteStateChange(DWORD kind, LONG state, OvkWord word) override
    {
        if (onStateChange)
            onStateChange();
        return CovBaseRemoteItem::OnRemoteStateChange(kind, state, word);
    }

    // Each handler adds a different number, so the result tells which one ran: a word of 10 comes
    // back as 11, 12 or 13.
    HRESULT OnFrameworkEvent1(OvkWord word) override { return static_cast<HRESULT>(word + 1); }
    HRESULT OnFrameworkEvent2(OvkWord word) override { return static_cast<HRESULT>(word + 2); }
    HRESULT OnFrameworkEvent3(OvkWord word) override { return static_cast<HRESULT>(word + 3); }
};

class RemoteItem : public FrameworkTest {
protected:
    RemoteItem()
    {
        addSystem(kAddress);
        addSystem(kOtherAddress);
    }

    HRESULT bind(const wchar_t* address = kAddress) { return m_item->BindRemoteSystem(openSystem(address).get()); }
    // Returns a counted pointer, so a test can go on calling the observer after the item has
    // dropped it. If nothing observes the system, at(0) throws.
    static CvlComPtr<IovRemoteObserver> observer() { return model()->system(kAddress).remoteObservers.at(0).observer; }

    // Has to stand before m_item, whose initialiser uses it. Both are initialised before the
    // constructor's body adds the systems.
    const GUID m_id = newId();
    CvlComPtr<CVLComObject<SampleRemoteItem>> m_item = makeItem<SampleRemoteItem>(m_id, kAddress);
};

TEST_F(RemoteItem, ShowsTheStateThatItFindsWhenItIsBound)
{
    // State 0 has to come first. It leaves the icons as they are, so the untouched pair can be
    // expected only before another state has been shown.
    for (const auto& [state, icons] : {std::pair{0, kUntouched}, {-1, kOffline}, {2, kOnline}}) {
        setConnectionState(kAddress, state);
        host.clearLog();
        ASSERT_EQ(bind(), S_OK);
        EXPECT_EQ(m_item->icons(), icons);
        EXPECT_EQ(m_item->GetConnectionState(), state);
        // The comparison serves as the vector's length: state 0 expects an empty list, and -1 or 2
        // expects one notification.
        EXPECT_EQ(host.log().notifications, std::vector<Notification>(state != 0, {kAddress, m_id, 0x804}));
        // Moves the item off kAddress, so that the next pass changes the state unobserved and the
        // icons must come from the binding itself.
        ASSERT_EQ(bind(kOtherAddress), S_OK);
    }
}

// The system goes offline after it has answered the binding's question, and says so before the answer is shown.
TEST_F(RemoteItem, AChangeReportedAfterTheStateWasReadIsNotUndoneByIt)
{
    // The second delivery joins its thread inside the answer. If the binding held a lock that the
    // report needs, the join would not return; the first delivery alone could miss that with a
    // lock that its owner may take again.
    const std::pair<const char*, std::function<void(const std::function<void()>&)>> deliveries[] = {
        {"on the binding's thread", [](const auto& report) { report(); }},
        {"on a thread of its own", [](const auto& report) { std::jthread(report).join(); }},
    };
    for (const auto& [where, deliver] : deliveries) {
        SCOPED_TRACE(where);
        setConnectionState(kAddress, 1);
        const GUID id = newId();
        const auto item = makeItem<SampleRemoteItem>(id, kAddress);
        host.clearLog();
        // The binding has read 1 when the report of -1 arrives. The item must end at -1 with a
        // single notification, so the older 1 may neither replace the state nor be announced.
        onAnswer("IovRemoteSystem::GetConnectionState", [&] { deliver([] { setConnectionState(kAddress, -1); }); });
        ASSERT_EQ(item->BindRemoteSystem(openSystem(kAddress).get()), S_OK);
        // The hook refers to this pass's deliver, so it is removed before the pass ends.
        onAnswer("IovRemoteSystem::GetConnectionState", nullptr);

        EXPECT_EQ(item->GetConnectionState(), -1);
        EXPECT_EQ(item->icons(), kOffline);
        EXPECT_THAT(host.log().notifications, ElementsAre(Notification{kAddress, id, 0x804}));
    }
}

TEST_F(RemoteItem, FollowsItsSystemOfflineAndBack)
{
    ASSERT_EQ(bind(), S_OK);
    // The steps build on each other. A notification is due when the item crosses between online
    // and offline: from 1 to -1 gives one, from -1 to -2 none. State 0 keeps the side the item is
    // on, so it shows offline icons after -2 and online icons after 2.
    const struct {
        LONG state;
        std::pair<int, int> icons;
        std::size_t notifications;
    } steps[] = {{1, kOnline, 0}, {-1, kOffline, 1}, {-2, kOffline, 0}, {0, kOffline, 0}, {1, kOnline, 1},
                 {2, kOnline, 0}, {0, kOnline, 0},   {-1, kOffline, 1}, {3, kOnline, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(&step - steps);
        host.clearLog();
        setConnectionState(kAddress, step.state);
        EXPECT_EQ(m_item->icons(), step.icons);
        EXPECT_EQ(host.log().notifications.size(), step.notifications);
    }

    // A report with 2 as its first argument is accepted but does not change the connection state,
    // which stays at the 3 of the last step.
    EXPECT_EQ(observer()->OnStateChange(2, -1, 0), S_OK);
    EXPECT_EQ(m_item->GetConnectionState(), 3);

    const CvlComPtr<IovRemoteFrameworkObserver> framework = model()->frameworkObservers.at(0).observer;
    EXPECT_THAT((std::vector{framework->Method3(10), framework->Method4(10), framework->Method5(10)}),
                ElementsAre(11, 12, 13));
}

TEST_F(RemoteItem, BindingAgainLetsGoOfTheEarlierSystem)
{
    ASSERT_EQ(bind(), S_OK);
    const auto earlier = observer();
    ASSERT_EQ(bind(kOtherAddress), S_OK);
    // A count of one shows that the second binding replaced the first one's registrations instead
    // of adding to them.
    EXPECT_EQ(openCount("remote observer"), 1);
    EXPECT_EQ(openCount("remote framework observer"), 1);
    // The old observer still exists because the test holds it, but it is detached: it answers
    // S_FALSE and the -1 does not reach the icons.
    EXPECT_EQ(earlier->OnStateChange(4, -1, 0), S_FALSE);
    EXPECT_EQ(m_item->icons(), kOnline);
}

TEST_F(RemoteItem, ReturnsTheFailuresOfBinding)
{
    EXPECT_EQ(m_item->BindRemoteSystem(nullptr), E_POINTER);
    for (const char* call : {"IovHost::GetRemoteSystemsFramework", "ovrcAttachRSFrameworkObserver",
                             "IovRemoteSystem::AdviseObserver", "IovRemoteSystem::GetConnectionState"}) {
        // Each failure is used up by one call, so the following bind gets past it and meets its
        // own. A listed call that binding did not make would let bind succeed and fail the
        // expectation.
        failCall(call, {.result = E_ACCESSDENIED, .times = 1});
        EXPECT_EQ(bind(), E_ACCESSDENIED) << call;
    }
    EXPECT_EQ(m_item->icons(), kUntouched);
}

TEST_F(RemoteItem, IsNotDestroyedUnderARunningObserverCall)
{
    ASSERT_EQ(bind(), S_OK);
    const auto late = observer();
    std::promise<void> entered;
    std::promise<void> dying;
    std::promise<void> stopped;
    std::future_status whileInTheHook{};
    m_item->beforeDestruction = [&] { dying.set_value(); };
    m_item->afterStopping = [&] { stopped.set_value(); };
    // Once the destructor has begun, the hook gives it 100 ms to get past StopObserving and
    // expects a timeout. The wait must be bounded: StopObserving is itself waiting for this hook
    // to return, so an endless wait would block both threads.
    m_item->onEvent = [&] {
        entered.set_value();
        dying.get_future().wait();
        whileInTheHook = stopped.get_future().wait_for(std::chrono::milliseconds(100));
    };

    std::jthread caller([&] { late->OnEvent(0); });
    // The item may be released only once the call is inside the hook; otherwise destruction could
    // win the race and there would be no running call to wait for.
    entered.get_future().wait();
    m_item.reset();
    caller.join();
    EXPECT_EQ(whileInTheHook, std::future_status::timeout);
    EXPECT_EQ(late->OnStateChange(4, -1, 0), S_FALSE);
}

TEST_F(RemoteItem, CanBeDestroyedByAThreadThatItsNotificationWaitsFor)
{
    ASSERT_EQ(bind(), S_OK);
    // The temporary jthread joins at the end of its statement, so the notification does not return
    // until the other thread has destroyed the item. An item that kept a lock its destructor needs
    // while notifying would hang here.
    onCall("IovHostServices::NotifyItem", [&] { std::jthread([&] { m_item.reset(); }); });
    host.clearLog();
    setConnectionState(kAddress, -1);
    EXPECT_FALSE(m_item);
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{kAddress, m_id, 0x804}));
}

// The shutdown does not wait for a state change that the remote-systems framework reports on its own thread, and
// after it the explorer lets go of its host services, and may let go of the provider too.
TEST_F(RemoteItem, AStateChangeThatOutlivesTheShutdownReachesOnlyHostServicesThatItHolds)
{
    ASSERT_EQ(bind(), S_OK);
    const DWORD explorersThread = GetCurrentThreadId();
    // Holds a change to `state` on its own thread at `hook`, while the explorer's thread runs `shutDown`.
    const auto holdAChange = [&](std::function<void()>& hook, LONG state, const std::function<void()>& shutDown) {
        const vl::tolk::osdep::Event holding(true, false);
        const vl::tolk::osdep::Event shutDownDone(true, false);
        std::atomic<bool> held = false;
        hook = [&] {
            // Lets the explorer's thread pass, since it is the one that signals the end of the
            // shutdown, and holds only the first call from another thread.
            if (GetCurrentThreadId() == explorersThread || held.exchange(true))
                return;
            holding.Set();
            WaitForSingleObject(shutDownDone.get(), kShutdownsTurn);
        };
        std::jthread remote([&] { setConnectionState(kAddress, state); });
        // The shutdown starts once the change is known to be held, so the two overlap in each run.
        holding.Wait();
        shutDown();
        shutDownDone.Set();
        remote.join();
        // Cleared after the join, because the remote thread may still be using the hook, and
        // before the events it refers to go out of scope.
        hook = nullptr;
    };

    // Held as it takes the host services, after it has found the item and before it tells the tree.
    holdAChange(host.beforeServicesReference, -1, [&] { host.disconnect(); });
    EXPECT_THAT(looseEnds(), Not(Contains(HasSubstr("after their last release"))));
    EXPECT_EQ(m_item->icons(), kOffline);

    // One that begins after the shutdown tells nobody.
    host.clearLog();
    setConnectionState(kAddress, 1);
    EXPECT_EQ(m_item->icons(), kOnline);
    EXPECT_THAT(host.log().notifications, IsEmpty());

    // Held before it asks the item for its provider, which the explorer lets go of meanwhile.
    host.connect(provider.get());
    // The hook runs ahead of the base class's handling, so the provider is released before the
    // change goes on. The icons must still turn offline, with nobody notified.
    holdAChange(m_item->onStateChange, -1, [&] { releaseProvider(); });
    EXPECT_EQ(m_item->icons(), kOffline);
    EXPECT_THAT(host.log().notifications, IsEmpty());
}

TEST_F(RemoteItem, DiscoveryFindsOnlyReachableSystems)
{
    // Declared first so that it is destroyed last, after the interface pointers obtained through
    // the library.
    const UniqueModule library(LoadLibraryA("ovRmCfg.dll"));
    CvlComPtr<IovRemoteDiscovery> discovery;
    findExport<decltype(ovrcCreateRemoteDiscovery2)>(library.get(), "ovrcCreateRemoteDiscovery2")(0, discovery.put());
    ASSERT_TRUE(discovery);

    CvlComPtr<IUnknown> system;
    discovery->SetAddress(kAddress, 0, 0, 0, 0);
    EXPECT_EQ(discovery->GetRemoteSystem(system.put()), S_OK);
    EXPECT_TRUE(CvlComPtr<IovRemoteSystemLock>(system));
    // The same discovery object now fails for the same address, so reachability is judged at each
    // request and not when the address is set.
    setConnectionState(kAddress, -1);
    EXPECT_EQ(discovery->GetRemoteSystem(system.put()), E_FAIL);
}

} // namespace
