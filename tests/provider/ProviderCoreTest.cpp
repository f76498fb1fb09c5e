// The provider's sessions, registry and store observer, with a registry of the test's own.

#include "tests/fixture/Race.h"
#include "tests/fixture/StandInTest.h"

#include "provider/core/SessionCell.h"
#include "provider/registry/ItemInfoRegistry.h"
#include "standins/model/Ledger.h"
#include "support/vl/tolk/osdep/Event.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace standin;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

constexpr GUID kKey = "{11111111-0000-0000-0000-000000000000}"_guid;
// Stands for a base class in a moniker's path, while kKey serves as the kind itself.
constexpr GUID kBaseKey = "{22222222-0000-0000-0000-000000000000}"_guid;

/// Tells the records apart by its name.
template <wchar_t Name>
struct Named : CovItemUI {
    // The name is the single letter, so the record for L'I' makes an item called "I".
    STDMETHODIMP GetName(BSTR* name) noexcept override { return handOut(std::wstring(1, Name), name); }
};

template <class Exception>
struct Throwing : CovItemUI {
    // Thrown after the record has applied and its item exists, so the failure is one of binding
    // and not of choosing.
    void OnBind() override { throw Exception(); }
};

/// A record that cannot tell whether it applies.
template <class Exception>
struct FailingCheck : CovpItemUIInfoT<Named<L'F'>> {
    using CovpItemUIInfoT::CovpItemUIInfoT;
    // Both questions throw, so the record fails whether the moniker has a kind or not.
    bool CanCreateOnRequest(const ItemRequest&, ULONG) const override { throw Exception(); }
    bool MatchesUnclassified(const VLIM&) const override { throw Exception(); }
};

/// A record that takes monikers without a kind.
struct Unclassified : CovpItemUIInfoT<Named<L'U'>> {
    using CovpItemUIInfoT::CovpItemUIInfoT;
    bool MatchesUnclassified(const VLIM&) const override { return true; }
};

// Connects a provider to the host with an empty registry. Tests enter their records afterwards,
// which works because the provider reaches the registry by reference and not through a copy.
class ProviderCore : public StandInTest {
protected:
    ProviderCore()
    {
        // The registry is static and would otherwise carry the records of the previous test into
        // this one.
        items = {};
        host.connect(provider.get());
        host.runJobs();
    }

    // Runs before the members are destroyed, so the provider is shut down while the host and the
    // provider still exist.
    ~ProviderCore() override { host.disconnect(); }

    template <wchar_t Name>
    static void enter(const GUID& key, const ItemRule& rule, bool lookUpFirst = false)
    {
        items.enter<CovpItemUIInfoT<Named<Name>>>(key, rule, lookUpFirst);
    }

    /// The name of the item that is made, or the result in its place.
    std::wstring create(const VLIM& moniker, std::optional<ULONG> index = {}, IUnknown* object = nullptr)
    {
        CvlComPtr<IUnknown> item;
        const HRESULT result = index ? provider->CreateItemUIByIndex(&moniker, object, *index, nullptr, item.put())
                                     : provider->CreateItemUIs(&moniker, nullptr, item.put());
        // An item comes with S_OK and with no other result.
        EXPECT_EQ(result == S_OK, static_cast<bool>(item));
        return item ? nameOf(CvlComPtr<IovItemUI>(item).get()) : widen(formatText("%lX", result));
    }

    // Static because the provider takes a plain function pointer: the lambda below can capture
    // nothing, so it can reach only what is not part of the fixture object.
    static inline ItemInfoRegistry items;
    CvlComPtr<CvlTKFuiProvider> provider =
        CVLComObject<CvlTKFuiProvider>::CreateAddRefed(+[]() -> const ItemInfoRegistry& { return items; });
};

using Sessions = ProviderCore;

TEST_F(Sessions, AMachineHasOneSessionWhateverTheLetterCaseAndFailuresAreNotKept)
{
    addSystem(L"10.0.0.5::RT::box");
    // Fails once. Had the failure been kept in the cache, the second request would get it again
    // instead of a session.
    failCall("getSession", {.result = -7, .times = 1});
    tStatus2 failed;
    EXPECT_FALSE(provider->GetSessionForMachine(L"10.0.0.5::RT::box", failed));
    EXPECT_EQ(failed.code(), -7);

    tStatus2 status;
    const auto cell = provider->GetSessionForMachine(L"10.0.0.5::RT::box", status);
    ASSERT_TRUE(cell);
    EXPECT_EQ(provider->GetSessionForMachine(L"10.0.0.5::RT::BOX", status), cell);
    // The status still holds -7 from the first request. A call that is given a failed status
    // returns nothing, even though the session is in the cache.
    EXPECT_FALSE(provider->GetSessionForMachine(L"10.0.0.5::RT::BOX", failed));
    EXPECT_EQ(openCount("driver session"), 2);
}

// From its shutdown until it is started again, the provider is given no session.
TEST_F(Sessions, ACellKeptPastTheShutdownGivesAnErrorAndANewOneComesWithTheNextStart)
{
    tStatus2 status;
    const auto cell = provider->GetSessionForMachine(L"", status);
    host.disconnect();
    EXPECT_EQ(openCount("driver session"), 0);

    tStatus2 late;
    // The cell outlives the shutdown but must not open a session again: it gives null and an
    // error, and the count below stays at 0.
    EXPECT_EQ(useSession(cell, late), nullptr);
    EXPECT_EQ(late.code(), -50256);
    tStatus2 afterwards;
    EXPECT_EQ(provider->GetSessionForMachine(L"", afterwards), nullptr);
    EXPECT_EQ(afterwards.code(), -50256);
    EXPECT_EQ(openCount("driver session"), 0);

    host.connect(provider.get());
    host.runJobs();
    // The cache makes a new cell after the restart, and a fresh session opens through it.
    EXPECT_NE(useSession(provider->GetSessionForMachine(L"", status), status), nullptr);
}

// Other threads take the local session from the cache and use it while the cache is closed again and again. The
// cache's lock comes before a cell's: taken the other way round as well, this would deadlock.
TEST_F(Sessions, TheCacheIsClosedWhileOtherThreadsTakeAndUseItsSessions)
{
    constexpr int kUses = 2000;
    constexpr int kUsers = 4;
    std::atomic<int> used = 0;
    raceAgainst(
        kUsers,
        [&](int) {
            tStatus2 status;
            // A null from use() is no error here: the cache may be closed between taking the cell
            // and using it.
            if (const auto cell = provider->GetSessionForMachine(L"", status))
                used += cell->use(status) != nullptr;
        },
        [&] {
            // Goes on closing until the users have had 2000 sessions that worked, so the test
            // cannot pass with users that got nothing.
            while (used < kUses)
                closeCachedSessions();
        });
    // A user may have opened a session after the last closing in the race.
    closeCachedSessions();
    // The provider's own session of the local machine, which the cache does not hold.
    EXPECT_EQ(openCount("driver session"), 1);
}

using Registry = ProviderCore;

// Filter flag 1 takes just the named machine, and flag 2 any but the named one. No name with flag
// 1 means the local machine.
TEST_F(Registry, ARecordAppliesByMachineAndObjectId)
{
    const GUID id = newId();
    enter<L'I'>(kKey, {.requiredObjectId = id});
    enter<L'L'>(kKey, {.filterFlags = 1});
    enter<L'E'>(kKey, {.machineFilter = L"10.0.0.1", .filterFlags = 1});
    enter<L'R'>(kKey, {.predicate = &CovProvider::IsRemote, .machineFilter = L"10.0.0.2", .filterFlags = 2});

    EXPECT_EQ(create(makeMoniker(L"10.0.0.1", id, kKey)), L"I");
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {nullptr, L"L"}, {L"10.0.0.1", L"E"}, {L"10.0.0.3", L"R"}, {L"10.0.0.2", L"1"}, {L"127.0.0.1", L"1"}};
    for (const auto& [machine, made] : cases)
        EXPECT_EQ(create(makeMoniker(machine, {}, kKey)), made);
    // The right object id is not enough: without a kind, the moniker reaches records that accept
    // unclassified ones, and these do not.
    EXPECT_EQ(create(makeMoniker(nullptr, id)), L"1");
}

TEST_F(Registry, TheWalkGoesOnPastFailuresFromTheKindToTheBaseClasses)
{
    VLIM moniker = makeMoniker(nullptr, newId(), kKey);
    // The first class in the path has no records and must be passed over on the way to kBaseKey.
    setMonikerPath(moniker, std::array{newId(), kBaseKey});

    // Looks for a stored object before the item is made, and the moniker's new id belongs to none.
    enter<L'A'>(kKey, {}, true);
    EXPECT_EQ(create(moniker), L"80004005") << "there is no stored object";
    // Each record added here fails in turn, and its code replaces that of the failures before it:
    // 80004005, then 8007000E for the memory, then 80004005 for an exception of unknown type.
    items.enter<CovpItemUIInfoT<Throwing<std::bad_alloc>>>(kKey, {}, false);
    EXPECT_EQ(create(moniker), L"8007000E");
    items.enter<CovpItemUIInfoT<Throwing<char>>>(kKey, {}, false);
    EXPECT_EQ(create(moniker), L"80004005");
    // A success further on hides the earlier failures: the three records of the kind still fail,
    // but the base class gives its item.
    enter<L'B'>(kBaseKey, {});
    EXPECT_EQ(create(moniker), L"B");
}

TEST_F(Registry, AnIndexPassesOverTheRecordsThatApplyOnRequest)
{
    // X is made on request, so it takes no place in the index.
    enter<L'X'>(kKey, {});
    enter<L'B'>(kKey, {.autoCreate = false});
    // The storage passed as object does not offer IovHost, so Y is left out and C moves up to
    // index 2.
    enter<L'Y'>(kKey, {.autoCreate = false, .interfaceId = iidOf<IovHost>});
    enter<L'C'>(kKey, {.autoCreate = false, .interfaceId = iidOf<IovsStorage>});
    // Entered last under the empty key, A applies to every kind and still comes first, at index 0.
    enter<L'A'>({}, {.autoCreate = false});

    const auto object = openStorage();
    // Index 3 is past the end and gives S_FALSE, which is how a caller learns to stop.
    for (ULONG index = 0; const wchar_t* made : {L"A", L"B", L"C", L"1"})
        EXPECT_EQ(create(makeMoniker(nullptr, {}, kKey), index++, object.get()), made);
}

TEST_F(Registry, ARecordThatCannotTellWhetherItAppliesIsPassedOver)
{
    // A failing record before each good one: B and C still get the indexes 0 and 1, without gaps
    // and without an error reaching the caller.
    items.enter<FailingCheck<std::bad_alloc>>(kKey, {.autoCreate = false}, false);
    enter<L'B'>(kKey, {.autoCreate = false});
    items.enter<FailingCheck<char>>(kKey, {.autoCreate = false}, false);
    enter<L'C'>(kKey, {.autoCreate = false});

    for (ULONG index = 0; const wchar_t* made : {L"B", L"C", L"1"})
        EXPECT_EQ(create(makeMoniker(nullptr, {}, kKey), index++), made);

    // The same in the walk for a moniker without a kind, which asks every record.
    items.enter<Unclassified>(kBaseKey, {}, false);
    EXPECT_EQ(create(makeMoniker(nullptr, newId())), L"U");
}

TEST_F(Registry, OnlyAnOverridingItemThatStillAppliesIsToBeUnbound)
{
    // T overrides the item of a local task, being entered with autoCreate off; S is made on
    // request and overrides nothing.
    enter<L'T'>(kClassTask, {.autoCreate = false, .filterFlags = 1}, true);
    enter<L'S'>(kClassScale, {}, true);
    // Asks the item that is bound for the object about a copy of its moniker with another machine
    // name, as if the object had moved there.
    const auto shouldUnbind = [&](const GUID& id, const wchar_t* machine) {
        VLIM moniker = *monikerOf(id);
        throwIfFailed(moniker.SetMachineName(machine));
        return CvlComPtr<IovUnBindable>(host.item(id))->ShouldUnbind(&moniker, nullptr);
    };
    const GUID task = addTask(L"Task");
    EXPECT_EQ(shouldUnbind(task, nullptr), S_OK);
    // The filter admits the local machine alone, so the record no longer applies and there is
    // nothing to unbind.
    EXPECT_EQ(shouldUnbind(task, L"10.0.0.5"), S_FALSE);
    EXPECT_EQ(shouldUnbind(addScale(L"Scale"), nullptr), S_FALSE);
}

TEST_F(Registry, ADeviceNeedsItsOwnerItsClassAndTheDriverOnItsSystem)
{
    const DeviceRule rule{
        .ownerName = L"telvo", .condition = &CvlTKFuiProvider::IsDeviceHandled, .deviceClass = kClassFerrow};
    items.enter<CovpDeviceItemOvsInfoT<Named<L'D'>>>(kKindDevice, {.autoCreate = false}, rule);
    items.enter<CovpItemCondInfoT<Named<L'C'>>>(kClassFerrow, {}, true, rule.condition);
    const auto isHandled = [&](const GUID& device) { return static_cast<bool>(host.item(device)); };

    // The device's class is derived from the one in the rule, so the class test has to look at
    // base classes too.
    const GUID secondOwner = addDevice(addClass(kClassFerrow, L"Product"), L"Dev1");
    // The wanted owner is second of two and written in capitals. A search that stopped at the
    // first name, or that minded the case, would refuse the device.
    model()->object(secondOwner).properties = {{0x0101C000, LONG{2}},
                                               {0x0101E000, std::wstring(L"other")},
                                               {0x0101E001, std::wstring(L"TELVO")},
                                               {0x01022001, secondOwner}};
    ASSERT_TRUE(isHandled(secondOwner));
    CvlBStr owner;
    CvlComPtr<IovDeviceOverride>(host.item(secondOwner))->GetOverrideName(owner.put());
    // The name comes back as the rule spells it, not as the device does.
    EXPECT_EQ(owner.str(), L"telvo");
    // One record applies to the device, at index 0, so index 1 is already past the end.
    EXPECT_EQ(create(*monikerOf(secondOwner), 1, host.item(secondOwner).get()), L"1");
    EXPECT_EQ(create(makeMoniker(nullptr, secondOwner, kClassFerrow)), L"1");

    // From here on each device misses one condition: the owner's name, the class, a property of
    // its class, or the driver among its system's components.
    const GUID foreign = addDevice(kClassFerrow, L"Foreign");
    model()->object(foreign).properties[0x0101E000] = std::wstring(L"other");
    EXPECT_FALSE(isHandled(foreign));
    EXPECT_FALSE(isHandled(addDevice(kClassAccessory, L"Other class")));
    EXPECT_FALSE(isHandled(addDevice(addClass(kClassFerrow, L"Excluded", {{12375, ULONG{1}}}), L"Excluded")));
    addSystem(L"10.0.0.5");
    // The device itself would qualify; the refusal comes from the system that it stands on.
    model()->system(L"10.0.0.5").components = {L"other"};
    EXPECT_FALSE(isHandled(addDevice(kClassFerrow, L"No driver", {}, L"10.0.0.5")));
}

class StoreObserver : public ProviderCore {
protected:
    // Gives tasks, scales and containers items of the provider, so the host can know the objects
    // that the notifications name.
    StoreObserver()
    {
        for (const GUID& key : {kClassTask, kClassScale, kClassContainer})
            enter<L'I'>(key, {}, true);
    }

    // Returns the status code: 0 on success, or the error of the advise that failed.
    std::int32_t advise(const wchar_t* machine = L"")
    {
        tStatus2 status;
        provider->AdviseStorageObserver(openStorage(machine).get(), status);
        return status.code();
    }

    // Looks the observer up in the store at each call, so it throws once the advises are gone. A
    // test that needs the observer past a shutdown keeps the pointer.
    static CvlComPtr<IovsStorageObserver> observer() { return model()->system().storeAdvises.at(0).observer; }

    // Calls the observer directly with one attribute, so the test decides what the store reports
    // and when.
    static HRESULT reportChange(const GUID& id, DWORD attribute)
    {
        return observer()->OnObjectChanged(openStorage().get(), openObject(id).get(), 1, &attribute);
    }

    const GUID folder = model()->system().taskFolder;
    const Notification localDevices{L"", "{445BED7A-A46D-419A-83AF-EB9A5F6E63ED}"_guid, 0x840};
};

TEST_F(StoreObserver, OneObserverWithFourAdvisesServesAMachineUntilTheShutdown)
{
    // The first two advises succeed and the third fails. The count of 0 below shows that those two
    // were taken back.
    failCall("IovsStorage::AdviseObserver", {.result = static_cast<HRESULT>(0x80040309), .after = 2, .times = 1});
    EXPECT_EQ(advise(), -50401);
    EXPECT_EQ(openCount("store observer"), 0);

    EXPECT_EQ(advise(), 0);
    // "localhost" is the same machine as the empty name, so the count stays at four and does not
    // become eight.
    EXPECT_EQ(advise(L"localhost"), 0);
    EXPECT_EQ(openCount("store observer"), 4);

    const auto kept = observer();
    // A store that refuses the removal must not stop the shutdown, which still leaves no observer
    // behind.
    failCall("IovsStorageNotify::RemoveObserver");
    host.disconnect();
    EXPECT_EQ(openCount("store observer"), 0);

    const DWORD state = 0x5AC00011;
    // The store may still call an observer that it was slow to let go. The call succeeds and tells
    // the host nothing.
    EXPECT_EQ(kept->OnObjectChanged(openStorage().get(), openObject(folder).get(), 1, &state), S_OK);
    EXPECT_THAT(host.log().notifications, IsEmpty());
}

// Whichever of the four advises fails, those before it are taken back, and a later bind tries all four again.
TEST_F(StoreObserver, AFailedAdviseAtAnyPlaceLeavesNoObserver)
{
    for (int failing = 0; failing < 4; ++failing) {
        SCOPED_TRACE(failing);
        // Starts the counting anew for each round.
        recordCalls();
        failCall("IovsStorage::AdviseObserver",
                 {.result = static_cast<HRESULT>(0x80040309), .after = failing, .times = 1});
        EXPECT_EQ(advise(), -50401);
        // With failing = 2, for example, there are three attempts and two removals, and the fourth
        // advise is not tried.
        EXPECT_EQ(callCount("IovsStorage::AdviseObserver"), failing + 1);
        EXPECT_EQ(callCount("IovsStorageNotify::RemoveObserver"), failing);
        EXPECT_EQ(openCount("store observer"), 0);
    }

    EXPECT_EQ(advise(), 0);
    std::vector<GUID> advised;
    for (const StoreAdvise& each : model()->system().storeAdvises)
        advised.push_back(each.classId);
    EXPECT_THAT(advised, ElementsAre("{F302768F-260E-3855-1F72-E70E07DFBDBD}"_guid,
                                     "{4861B1BE-BFA3-3A27-BB54-C9FAA2C28C12}"_guid,
                                     "{FAD58BD6-7C81-3FA5-892D-F57D8D08E76C}"_guid,
                                     "{760BBD7E-AAA0-3B85-EB93-D128ECB5A7D2}"_guid));
}

TEST_F(StoreObserver, ADriverTaskIsReportedAsTheObjectThatTheTreeShows)
{
    const GUID task = addTask(L"Old");
    advise();
    // The store reports the driver's object, while the notifications name the task that the tree
    // shows. The folder and the devices follow when the batch ends.
    Transaction(L"").rename(task, L"New");
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{L"", task, 0x810}, Notification{L"", task, 0xDD6},
                                                      Notification{L"", folder, 0x804}, localDevices));

    host.clearLog();
    // No task in the tree belongs to this driver object, so the change succeeds and names neither
    // it nor a folder.
    EXPECT_EQ(reportChange(addObject(kClassDriverTask, L"Not shown"), 0xB8C0000B), S_OK);
    EXPECT_THAT(host.log().notifications, testing::Each(localDevices));
}

TEST_F(StoreObserver, WithoutADriverSessionAChangedTaskFails)
{
    const GUID task = addTask(L"Task");
    advise();
    failCall("getSession");
    // The driver is what leads from its object to the shown task. Without a session the change
    // fails and is not dropped in silence.
    EXPECT_EQ(reportChange(model()->driverObject(task).id, 0xB8C0000B), E_FAIL);
}

TEST_F(StoreObserver, AShutdownNeitherWaitsForARunningChangeNorLeavesItASessionThatIsGoneOrStaysOpen)
{
    const GUID task = addTask(L"Task");
    const GUID driverTask = model()->driverObject(task).id;
    // Held inside the driver's read, and before the change has asked for a session at all.
    for (const char* call : {"getStorageClassForObject", "IovsClass::GetID"}) {
        SCOPED_TRACE(call);
        // The round before has shut the provider down, so each round starts it again and advises
        // afresh.
        host.disconnect();
        host.connect(provider.get());
        host.runJobs();
        advise();
        host.clearLog();

        // The change waits for the end of the shutdown: had that waited in turn, neither would end.
        const vl::tolk::osdep::Event holding(true, false);
        const vl::tolk::osdep::Event shutDown(true, false);
        std::atomic<bool> held = false;
        // Stays at WAIT_FAILED if the hook is never reached, so a change that was not held cannot
        // pass for one that was.
        DWORD awaited = WAIT_FAILED;
        onCall(call, [&] {
            // The call may be made more than once in a change, and only the first one is held.
            if (held.exchange(true))
                return;
            holding.Set();
            // The limit turns a deadlock into a failed test: a shutdown that waited for the change
            // would leave WAIT_TIMEOUT here.
            awaited = WaitForSingleObject(shutDown.get(), 30000);
        });
        std::jthread change([&] { EXPECT_EQ(reportChange(driverTask, 0xB8C0000B), S_OK); });

        // The shutdown must not start before the change is inside the hooked call.
        holding.Wait();
        EXPECT_EQ(provider->Uninitialize(), S_OK);
        shutDown.Set();
        change.join();
        // The hook refers to variables of this round, so it has to go before they do.
        onCall(call, nullptr);

        EXPECT_EQ(awaited, WAIT_OBJECT_0) << "the shutdown waited for the change";
        // The change had begun before the shutdown, so it still finds its task and tells of it.
        EXPECT_THAT(host.log().notifications, testing::Contains(Notification{L"", task, 0xDD6}));
        // Whatever session the change used has been closed with it.
        EXPECT_EQ(openCount("driver session"), 0);
    }
}

// Two providers share the remote machine's cached session. A change that began before the first one's shutdown, and
// asks for its session after that provider's claim has closed, gets one of its own, which goes with the change: the
// cached one still goes with the other provider's shutdown.
TEST_F(StoreObserver, AChangeThatOutlivesOneOfTwoShutdownsIsNotGivenTheSessionThatTheOtherKeeps)
{
    addSystem(L"10.0.0.5");
    const GUID driverTask = model()->driverObject(addTask(L"Task", L"10.0.0.5")).id;
    // A second host with its own provider, so one can be shut down while the other goes on.
    Host otherHost;
    const auto other =
        CVLComObject<CvlTKFuiProvider>::CreateAddRefed(+[]() -> const ItemInfoRegistry& { return items; });
    ASSERT_EQ(otherHost.connect(other.get()), S_OK);
    ASSERT_EQ(otherHost.runJobs(), S_OK);
    tStatus2 status;
    // Puts the remote session into the shared cache on behalf of the other provider, which keeps
    // it there after the first one has gone.
    const auto cached = other->GetSessionForMachine(L"10.0.0.5", status);
    ASSERT_TRUE(cached);
    advise(L"10.0.0.5");

    // Held after the change has begun, and before it asks for its session.
    const vl::tolk::osdep::Event holding(true, false);
    const vl::tolk::osdep::Event shutDown(true, false);
    std::atomic<bool> held = false;
    onCall("IovsClass::GetID", [&] {
        if (held.exchange(true))
            return;
        holding.Set();
        WaitForSingleObject(shutDown.get(), 30000);
    });
    // Fetched before the shutdown, which takes the advises off the store.
    const auto remoteObserver = model()->system(L"10.0.0.5").storeAdvises.at(0).observer;
    std::jthread change([&] {
        const DWORD name = 0xB8C0000B;
        EXPECT_EQ(
            remoteObserver->OnObjectChanged(openStorage(L"10.0.0.5").get(), openObject(driverTask).get(), 1, &name),
            S_OK);
    });
    holding.Wait();
    host.disconnect();
    shutDown.Set();
    change.join();
    onCall("IovsClass::GetID", nullptr);

    tStatus2 used;
    // The first provider's shutdown has not closed the session that the other one still uses.
    EXPECT_NE(useSession(cached, used), nullptr);
    EXPECT_EQ(openCount("driver session"), 2) << "the other provider's local and cached sessions";
    otherHost.disconnect();
    EXPECT_EQ(openCount("driver session"), 0);
}

// The shutdown does not wait for a notification that runs, and after it the explorer lets go of its host.
TEST_F(StoreObserver, ANotificationThatOutlivesTheShutdownCallsTheHostOnlyWhileItHoldsIt)
{
    constexpr DWORD kChildren = 0xEEC0000C;
    addSystem(L"10.0.0.5");
    const GUID remoteFolder = model()->system(L"10.0.0.5").taskFolder;
    const auto remoteObserver = [] { return model()->system(L"10.0.0.5").storeAdvises.at(0).observer; };
    // Opened up front, because the store calls of the batch case run on another thread and should
    // do nothing but notify.
    const auto remoteStorage = openStorage(L"10.0.0.5");
    const auto remoteObject = openObject(remoteFolder);

    // One kind of notification: prepare runs on the test's thread before the hook is set, and run
    // on a second thread that is then held at heldAt.
    struct Held {
        const char* notification;
        const char* heldAt; ///< after the notification has begun, and before it calls the host
        std::function<void()> prepare;
        std::function<void()> run;
    };
    const Held helds[] = {
        {"a change", "IovsObject::GetClass", [] {}, [&] { reportChange(folder, kChildren); }},
        // The remote machine's folder is told last, after the host has been asked whether it knows it.
        {"the end of a batch", "IovHostServices::NotifyItem",
         [&] {
             // Binding the item makes the folder known to the host; the batch then collects its
             // new children, so only the end of the batch is left to run on the other thread.
             host.item(remoteFolder);
             remoteObserver()->BeginChangeBatch(remoteStorage.get());
             remoteObserver()->OnObjectChanged(remoteStorage.get(), remoteObject.get(), 1, &kChildren);
         },
         [&] { remoteObserver()->EndChangeBatch(remoteStorage.get()); }},
    };
    for (const auto& [notification, heldAt, prepare, run] : helds) {
        SCOPED_TRACE(notification);
        host.disconnect();
        host.connect(provider.get());
        host.runJobs();
        advise();
        advise(L"10.0.0.5");
        prepare();

        const DWORD explorersThread = GetCurrentThreadId();
        const vl::tolk::osdep::Event holding(true, false);
        const vl::tolk::osdep::Event shutDown(true, false);
        std::atomic<bool> held = false;
        onCall(heldAt, [&] {
            // The shutdown on this thread can make the same calls. Holding it would block the one
            // thread that can set the event.
            if (GetCurrentThreadId() == explorersThread || held.exchange(true))
                return;
            holding.Set();
            WaitForSingleObject(shutDown.get(), 30000);
        });
        std::jthread running(run);
        holding.Wait();
        // The host disconnects while the notification is halfway through. It must not wait, and
        // the notification must not use the host once the provider has released it.
        host.disconnect();
        shutDown.Set();
        running.join();
        onCall(heldAt, nullptr);
        EXPECT_THAT(looseEnds(), testing::Not(testing::Contains(testing::HasSubstr("after its last release"))));
    }

    // One that begins after the shutdown tells nobody, even when the store still calls it.
    host.connect(provider.get());
    host.runJobs();
    advise();
    // Kept past the shutdown to play the part of a store that calls late. The whole batch is
    // tried, since its beginning, its change and its end could each reach the host.
    const auto kept = observer();
    host.disconnect();
    host.clearLog();
    const auto storage = openStorage();
    kept->BeginChangeBatch(storage.get());
    EXPECT_EQ(kept->OnObjectChanged(storage.get(), openObject(folder).get(), 1, &kChildren), S_OK);
    kept->EndChangeBatch(storage.get());
    EXPECT_THAT(host.log().notifications, IsEmpty());
}

// The explorer may bind an item while the shutdown runs, as something pumps its messages: the shutdown's wait for a
// busy hidden window, or a store call. Once the observers are being taken off, no new one may stay behind.
TEST_F(StoreObserver, AnItemBoundWhileTheShutdownTakesTheObserversOffAdvisesNone)
{
    addSystem(L"10.0.0.5");
    advise();
    // Marks that the hook has not run yet. The removal is called once per advise, and one late
    // bind is enough.
    std::int32_t lateAdvise = -1;
    onCall("IovsStorageNotify::RemoveObserver", [&] {
        if (lateAdvise == -1)
            lateAdvise = advise(L"10.0.0.5");
    });
    // The removal calls the hook on this same thread, so the late advise runs nested inside the
    // shutdown, as it would under a message pump.
    host.disconnect();
    onCall("IovsStorageNotify::RemoveObserver", nullptr);
    // Binding an item during the shutdown is no failure for its caller, although no observer is
    // set.
    EXPECT_EQ(lateAdvise, 0);
    EXPECT_EQ(openCount("store observer"), 0);
    EXPECT_TRUE(model()->system(L"10.0.0.5").storeAdvises.empty());
}

// The shutdown may also begin while an item's advise is under way, after it has looked whether observers are wanted.
TEST_F(StoreObserver, AnAdviseThatTheShutdownOvertakesIsUndone)
{
    addSystem(L"10.0.0.5");
    advise();
    bool shutDown = false;
    onCall("IovsStorage::AdviseObserver", [&] {
        // The first advise for the remote machine starts the whole shutdown from inside the store
        // call. The exchange keeps the later advises from starting it again.
        if (!std::exchange(shutDown, true))
            host.disconnect();
    });
    advise(L"10.0.0.5");
    onCall("IovsStorage::AdviseObserver", nullptr);
    // Shows that the shutdown did fall inside the advise; the counts below mean nothing otherwise.
    ASSERT_TRUE(shutDown);
    EXPECT_EQ(openCount("store observer"), 0);
    EXPECT_TRUE(model()->system(L"10.0.0.5").storeAdvises.empty());
}

TEST_F(StoreObserver, AChangeOfAnObjectWhoseClassOrStoreCannotBeReadRefreshesNoFolder)
{
    advise();
    const auto storage = openStorage();
    const auto object = openObject(folder);
    for (const char* call : {"IovsObject::GetClass", "IovsObject::GetStorage"}) {
        SCOPED_TRACE(call);
        host.clearLog();
        observer()->BeginChangeBatch(storage.get());
        // Only the first read fails. The change still reports S_OK, so the store sees no error,
        // but the end of the batch has no machine whose devices need refreshing.
        failCall(call, {.times = 1});
        const DWORD state = 0x5AC00011;
        EXPECT_EQ(observer()->OnObjectChanged(storage.get(), object.get(), 1, &state), S_OK);
        observer()->EndChangeBatch(storage.get());
        EXPECT_THAT(host.log().notifications, testing::Not(testing::Contains(localDevices)));
    }
}

TEST_F(StoreObserver, NewChildrenWaitForTheOutermostBatchAndAreReportedOnce)
{
    advise();
    // An end without a beginning must not make the depth negative, or the batch opened next would
    // not count as open.
    observer()->EndChangeBatch(nullptr);
    observer()->BeginChangeBatch(nullptr);
    // The tasks bring batches of their own, which end inside the open one and therefore tell
    // nothing about new children yet.
    addTask(L"One");
    addTask(L"Two");
    reportChange(folder, 0x5AC00011);
    const Notification changed{L"", folder, 0x810};
    // Three changes of the folder, one for each task and one reported directly, then the state
    // that the direct one carried.
    EXPECT_THAT(host.log().notifications, ElementsAre(changed, changed, changed, Notification{L"", folder, 0x804}));

    host.clearLog();
    observer()->EndChangeBatch(nullptr);
    // Two new tasks, but one refresh of the folder and one of the devices.
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{L"", folder, 0x840}, localDevices));
}

TEST_F(StoreObserver, ARemoteDeviceFolderIsReportedOnlyWhenTheHostKnowsIt)
{
    addSystem(L"10.0.0.5");
    advise(L"10.0.0.5");
    const Notification remoteDevices{L"10.0.0.5", "{BD22EB07-D448-428B-B664-9D4C0D016D22}"_guid, 0x840};
    addScale(L"One", L"10.0.0.5");
    EXPECT_THAT(host.log().notifications, testing::Contains(remoteDevices));

    host.clearLog();
    // The second scale is added as the first was; the host's refusal alone suppresses the
    // notification.
    failCall("IovHost::CheckItem");
    addScale(L"Two", L"10.0.0.5");
    EXPECT_THAT(host.log().notifications, testing::Not(testing::Contains(remoteDevices)));
}

// What the tree hears of a changed object depends on its class: channels and tasks, each also as the driver's
// object, tell their parents; a group looks at the tags; any other class tells only of itself.
TEST_F(StoreObserver, EachClassOfChangedObjectIsToldByItsOwnRule)
{
    enter<L'I'>(kClassChannel, {}, true);
    const GUID channelFolder = model()->system().channelFolder;
    const GUID task = addTask(L"Task");
    const GUID channel = addChannel(L"Channel");
    const GUID scale = addScale(L"Scale");
    // Binds an item for each object before the changes, so that the host knows all of them.
    for (const GUID& shown : {task, channel, scale, folder, channelFolder})
        host.item(shown);
    advise();

    // What is told as soon as the change is reported, and what waits for the end of its batch.
    struct Case {
        const char* name;
        GUID reported;
        std::vector<Notification> atOnce;
        std::vector<Notification> atEnd;
    };
    const Notification taskChanged[] = {{L"", task, 0x810}, {L"", task, 0xDD6}};
    const Notification channelChanged[] = {{L"", channel, 0x810}, {L"", channel, 0xDD6}};
    const std::vector<Notification> taskParent{{L"", folder, 0x804}, localDevices};
    const std::vector<Notification> channelParent{{L"", channelFolder, 0x804}, localDevices};
    const Case cases[] = {
        {"task", task, {std::begin(taskChanged), std::end(taskChanged)}, taskParent},
        {"driver task", model()->driverObject(task).id, {std::begin(taskChanged), std::end(taskChanged)}, taskParent},
        {"channel", channel, {std::begin(channelChanged), std::end(channelChanged)}, channelParent},
        {"driver channel",
         model()->driverObject(channel).id,
         {std::begin(channelChanged), std::end(channelChanged)},
         channelParent},
        {"group", folder, {{L"", folder, 0x810}, {L"", folder, 0x804}}, {{L"", folder, 0x840}, localDevices}},
        {"scale", scale, {{L"", scale, 0x810}}, {localDevices}},
    };
    // Tags that only a group looks at.
    const DWORD tags[] = {0x5AC00011, 0xEEC0000C};
    const auto storage = openStorage();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        host.clearLog();
        observer()->BeginChangeBatch(storage.get());
        EXPECT_EQ(observer()->OnObjectChanged(storage.get(), openObject(each.reported).get(), 2, tags), S_OK);
        EXPECT_THAT(host.log().notifications, ElementsAreArray(each.atOnce));
        // Separates the two halves: what follows was told by the end of the batch alone.
        host.clearLog();
        observer()->EndChangeBatch(storage.get());
        EXPECT_THAT(host.log().notifications, ElementsAreArray(each.atEnd));
    }
}

// Every tag of a changed group counts, wherever it stands: new children wait for the end of the batch, the state is
// told at once, and any other tag tells nothing.
TEST_F(StoreObserver, EachTagOfAChangedGroupIsLookedAt)
{
    host.item(folder);
    advise();
    struct Case {
        std::vector<DWORD> tags;
        bool state;
        bool children;
    };
    // The two cases with three tags put the telling ones in different places, so reading only the
    // first or the last would miss one. 0xEEC001A4 begins like the tag for children but is another
    // one.
    const Case cases[] = {
        {{}, false, false},
        {{0xEEC0000C}, false, true},
        {{0x5AC00011}, true, false},
        {{0xB8C0000B}, false, false},
        {{0xB8C0000B, 0x5AC00011, 0xEEC0000C}, true, true},
        {{0xEEC0000C, 0xB8C0000B, 0x5AC00011}, true, true},
        {{0xEEC001A4, 0xB8C0000B}, false, false},
    };
    const auto storage = openStorage();
    const auto group = openObject(folder);
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::PrintToString(each.tags));
        host.clearLog();
        observer()->BeginChangeBatch(storage.get());
        // A change without tags passes no array at all, and still counts as a change of the group.
        EXPECT_EQ(observer()->OnObjectChanged(storage.get(), group.get(), static_cast<ULONG>(each.tags.size()),
                                              each.tags.empty() ? nullptr : each.tags.data()),
                  S_OK);
        std::vector<Notification> atOnce{{L"", folder, 0x810}};
        if (each.state)
            atOnce.push_back({L"", folder, 0x804});
        EXPECT_THAT(host.log().notifications, ElementsAreArray(atOnce));

        host.clearLog();
        observer()->EndChangeBatch(storage.get());
        std::vector<Notification> atEnd;
        if (each.children)
            atEnd.push_back({L"", folder, 0x840});
        // The device folder is told for any change on its machine, whatever the tags were.
        atEnd.push_back(localDevices);
        EXPECT_THAT(host.log().notifications, ElementsAreArray(atEnd));
    }
}

// Each parent of a changed task that has an item is told at the end of the batch, the last one too; a parent
// without an item is passed over without ending the walk.
TEST_F(StoreObserver, EveryParentOfAChangedTaskThatHasAnItemIsTold)
{
    const GUID task = addTask(L"Task");
    // This class has no record, so the device gets no item. It stands between two parents that do,
    // so ending the walk there would lose the last one.
    const GUID device = addDevice(kClassAccessory, L"No item");
    const GUID group = addObject(kClassContainer, L"Group");
    advise();
    host.clearLog();

    {
        // The store reports when the transaction goes out of scope, which is why it has a block of
        // its own before the check.
        Transaction change(L"");
        change.set(task, kAttrParents, References{{folder}, {device}, {group}});
        // The store tells of a task through the driver's object.
        change.touch(model()->object(task).twin, kAttrName);
    }
    EXPECT_THAT(host.log().notifications,
                UnorderedElementsAre(Notification{L"", task, 0x810}, Notification{L"", task, 0xDD6},
                                     Notification{L"", folder, 0x804}, Notification{L"", group, 0x804}, localDevices));
}

// The end of a batch tells everything that it collected once: each group with new children, and the device folder
// of each machine whose objects changed, the last ones too.
TEST_F(StoreObserver, TheEndOfABatchTellsEveryGroupAndMachineThatItCollected)
{
    addSystem(L"10.0.0.5");
    const GUID remote = addScale(L"Remote", L"10.0.0.5");
    const GUID groups[] = {model()->system().channelFolder, folder, model()->system().scaleFolder};
    advise();
    const auto storage = openStorage();

    observer()->BeginChangeBatch(storage.get());
    // Everything is reported twice, so a group or machine that was collected twice would show up
    // twice at the end.
    for (int round = 0; round < 2; ++round) {
        for (const GUID& group : groups)
            observer()->OnObjectChanged(storage.get(), openObject(group).get(), 1, &kAttrChildren);
        // Reported through the local observer and with the local storage, so the machine has to be
        // read from the object itself.
        observer()->OnObjectChanged(storage.get(), openObject(remote).get(), 0, nullptr);
    }
    host.clearLog();
    observer()->EndChangeBatch(storage.get());
    EXPECT_THAT(host.log().notifications,
                UnorderedElementsAre(Notification{L"", groups[0], 0x840}, Notification{L"", groups[1], 0x840},
                                     Notification{L"", groups[2], 0x840}, localDevices,
                                     Notification{L"10.0.0.5", "{BD22EB07-D448-428B-B664-9D4C0D016D22}"_guid, 0x840}));
}

TEST_F(StoreObserver, TakesChangesFromSeveralThreadsAndHoldsNoLockWhileItCallsTheHost)
{
    host.item(folder);
    advise();
    host.onNotification = [](const Notification& notification) {
        // Joins a thread that enters the observer while the observer is calling the host. If a
        // lock were held during that call, the thread would wait for it and the join would never
        // return.
        if (notification.flags == 0x840)
            std::thread([] { observer()->EndChangeBatch(nullptr); }).join();
    };
    addTask(L"Alone");
    host.onNotification = nullptr;

    host.clearLog();
    // Held open around all the threads, so none of their own batches is the outermost one.
    observer()->BeginChangeBatch(nullptr);
    {
        // The block joins the threads before the batch ends, so every task has been reported by
        // then.
        std::vector<std::jthread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([] {
                for (int n = 0; n < 25; ++n)
                    addTask(L"Task");
            });
        }
    }
    observer()->EndChangeBatch(nullptr);
    const auto notifications = host.log().notifications;
    // Four threads with 25 tasks each change the folder 100 times, all told at once, while the new
    // children are told once for the whole batch.
    EXPECT_EQ(std::ranges::count(notifications, Notification{L"", folder, 0x810}), 100);
    EXPECT_EQ(std::ranges::count(notifications, Notification{L"", folder, 0x840}), 1);
}

// Each of the store's threads opens batches of its own, which the observer merges into one.
TEST_F(StoreObserver, BatchesOfSeveralThreadsAtOnceAreAllPassedOn)
{
    constexpr int kRounds = 2000;
    // Eight threads share three folders by i % 3, three each for the first two and two for the
    // last, so batches overlap both on one group and across groups.
    const GUID folders[] = {model()->system().channelFolder, folder, model()->system().scaleFolder};
    for (const GUID& shown : folders)
        host.item(shown);
    advise();

    // Manual reset, so one signal releases all the threads together.
    const UniqueHandle go(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    {
        std::vector<std::jthread> stores;
        for (int i = 0; i < 8; ++i) {
            const GUID changed = folders[i % 3];
            stores.emplace_back([&go, changed] {
                // Opened before the wait, so that the race consists of observer calls only.
                const auto storage = openStorage();
                const auto object = openObject(changed);
                WaitForSingleObject(go.get(), INFINITE);
                for (int round = 0; round < kRounds; ++round) {
                    observer()->BeginChangeBatch(storage.get());
                    observer()->OnObjectChanged(storage.get(), object.get(), 1, &kAttrChildren);
                    observer()->EndChangeBatch(storage.get());
                }
            });
        }
        SetEvent(go.get());
    }
    const auto told = [&](const GUID& shown) {
        return std::ranges::count(host.log().notifications, Notification{L"", shown, 0x840});
    };
    for (const GUID& shown : folders)
        EXPECT_GT(told(shown), 0);

    // No batch is left open, so a change of its own is told at its end.
    host.clearLog();
    // Had the threads' beginnings and ends not balanced, the end of this batch would not be the
    // outermost one and the folder would not be told.
    addTask(L"Last");
    EXPECT_EQ(told(folder), 1);
}

} // namespace
