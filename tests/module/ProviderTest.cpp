// What the provider itself answers the explorer.

#include "tests/fixture/ModuleTest.h"

#include "sdk/explorer/Systems.h"
#include "support/com/TaskMemory.h"

#include <future>

using namespace standin;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

class Provider : public ModuleTest {
protected:
    HRESULT deleteObjects(std::vector<VLIM>& monikers)
    {
        return CvlComPtr<IovObjectDeleter>(provider)->DeleteObjects(0, monikers.data(), monikers.size());
    }

    static std::vector<VLIM> monikersOf(std::initializer_list<GUID> ids)
    {
        std::vector<VLIM> monikers;
        for (const GUID& id : ids)
            monikers.push_back(*monikerOf(id));
        return monikers;
    }
};

TEST_F(Provider, NamesItselfAndHasNoTypesOrInterfaces)
{
    OvkProviderInfo info;
    ASSERT_EQ(provider->GetProviderInfo(&info), S_OK);
    EXPECT_EQ(info.providerId, "{25077AAD-0B2C-490D-BE13-1CB66A130089}"_guid);

    BSTR name = nullptr;
    OvkTypeDescriptor* types = nullptr;
    GUID* interfaces = nullptr;
    ULONG count = 1;
    EXPECT_EQ(provider->GetTypeName(&info.providerId, &name), E_FAIL);
    EXPECT_EQ(provider->GetTypeDescriptors(&types, &count), S_FALSE);
    EXPECT_EQ(provider->GetItemInterfaces(&interfaces, &count), S_FALSE);
}

TEST_F(Provider, ListsTwelveQuestionablePairs)
{
    UniqueTaskMemory<GUID> parents;
    UniqueTaskMemory<BSTR> children;
    ULONG count = 0;
    ASSERT_EQ(CvlComPtr<IovQuestionableProvider>(provider)->GetQuestionableItems(parents.put(), children.put(), &count),
              S_OK);
    ASSERT_EQ(count, 12U);

    const wchar_t* expected[] = {L"{02F40A90-12F0-4EBC-A16F-518ED4917252}", L"{CCC0B6DE-B050-4CA6-9807-4FCC4260E95A}",
                                 L"{70FF49DB-58AD-4728-BF1A-D4ABD5C7F8A8}", L"{BD22EB07-D448-428B-B664-9D4C0D016D22}",
                                 L"{27C2E54F-C830-4EF8-814D-A8BE8E76F89B}", L"{6082AB12-EAA1-49A2-8AE5-854175601EBA}"};
    for (ULONG i = 0; i < count; ++i) {
        EXPECT_EQ(parents.get()[i], i < 6 ? "{90986C50-AF09-4792-95C0-16AD567B5BB5}"_guid
                                          : "{F76147E6-83B2-4854-9912-04A0DA03E3A9}"_guid);
        EXPECT_EQ(CvlBStr(children.get()[i], true).str(), expected[i % 6]);
    }
}

TEST_F(Provider, DeletesItsOwnObjectsInOneWriteForEachMachine)
{
    addSystem(L"10.0.0.5");
    const GUID sensor = addSensor(L"Sensor", L"AI:Voltage");
    const GUID device = addDevice(kClassDevice, L"Dev1");
    const GUID deleted[] = {addTask(L"Task"), addScale(L"Scale"), addChannel(L"Channel", L"10.0.0.5")};
    auto monikers = monikersOf({deleted[0], sensor, deleted[1], device, deleted[2]});

    EXPECT_EQ(deleteObjects(monikers), S_OK);
    for (const GUID& id : deleted)
        EXPECT_FALSE(model()->findObject(id));
    EXPECT_EQ(callCount("beginWriteOperation"), 2);
    EXPECT_EQ(callCount("save"), 2);

    std::vector<GUID> left;
    for (const VLIM& moniker : monikers)
        left.push_back(moniker.objectId);
    EXPECT_THAT(left, ElementsAre(GUID{}, sensor, GUID{}, device, GUID{}));
}

// The explorer may ask on any thread. The shutdown closes the local session while the deletion is looking its object
// up, and the session stays open until the deletion has saved.
TEST_F(Provider, ADeletionThatTheShutdownOvertakesKeepsItsSessionToTheEnd)
{
    const GUID task = addTask(L"Task");
    auto monikers = monikersOf({task});
    const UniqueHandle lookingUp(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    const UniqueHandle release(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    onCall("translateGUIBlobIDToObjectIDForSession", [&] {
        SetEvent(lookingUp.get());
        WaitForSingleObject(release.get(), INFINITE);
    });
    std::future<HRESULT> deleted = std::async(std::launch::async, [&] { return deleteObjects(monikers); });
    WaitForSingleObject(lookingUp.get(), INFINITE);

    host.disconnect();
    EXPECT_EQ(openCount("driver session"), 1);
    SetEvent(release.get());
    EXPECT_EQ(deleted.get(), S_OK);
    EXPECT_FALSE(model()->findObject(task));
    EXPECT_EQ(openCount("driver session"), 0);
}

TEST_F(Provider, LeavesMonikersOfAnotherKindAsTheyAre)
{
    addSystem(L"10.0.0.5");
    const GUID ours[] = {addTask(L"Ours"), addScale(L"Ours")};
    const GUID others[] = {addTask(L"Other"), addScale(L"Other"), addChannel(L"Other", L"10.0.0.5")};
    const GUID otherKinds[] = {"{029EEF3E-A196-445D-855E-76454BD8237F}"_guid,
                               "{5AA38421-5A74-42D7-B9A2-C6AA3B480BDB}"_guid, GUID{}};
    auto monikers = monikersOf({others[0], ours[0], others[1], ours[1], others[2]});
    for (int i = 0; i < 3; ++i)
        monikers[i * 2].kind = otherKinds[i];
    // Unreachable, it would fail the whole call if it were taken for one of ours.
    monikers.push_back(makeMoniker(L"10.9.9.9", ours[0], otherKinds[0]));

    EXPECT_EQ(deleteObjects(monikers), S_OK);
    for (const GUID& id : ours)
        EXPECT_FALSE(model()->findObject(id));
    EXPECT_EQ(monikers[1].objectId, GUID{});
    EXPECT_EQ(monikers[3].objectId, GUID{});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const VLIM& left = monikers[i * 2];
        const VLIM untouched = *monikerOf(others[i]);
        EXPECT_TRUE(model()->findObject(others[i]));
        EXPECT_EQ(std::tuple(left.objectId, left.kind, left.qualifier), std::tuple(others[i], otherKinds[i], 0L));
        EXPECT_EQ(std::wstring(orEmpty(left.machine)), orEmpty(untouched.machine));
        EXPECT_THAT(std::vector(left.Path().begin(), left.Path().end()),
                    ElementsAreArray(untouched.Path().begin(), untouched.Path().end()));
    }
    EXPECT_STREQ(monikers[5].machine, L"10.9.9.9");
    EXPECT_EQ(callCount("beginWriteOperation"), 1);
}

TEST_F(Provider, DeletesNothingWhenOneObjectIsRefusedOrOutOfReach)
{
    addSystem(L"10.0.0.5");
    model()->system(L"10.0.0.5").sessionError = -5;
    const GUID task = addTask(L"Task");
    const GUID guardedTask = addTask(L"Protected");
    model()->driverObject(guardedTask).driver.properties[8910] = 0;

    for (const GUID& obstacle : {guardedTask, addTask(L"Remote", L"10.0.0.5")}) {
        auto monikers = monikersOf({task, obstacle});
        EXPECT_EQ(deleteObjects(monikers), E_FAIL);
        EXPECT_TRUE(model()->findObject(task));
        EXPECT_EQ(monikers[0].objectId, GUID{});
    }
}

class Registry : public ModuleTest {
protected:
    /// What the provider makes of a moniker by itself, and what when it is asked for its first item.
    struct Made {
        CvlComPtr<IUnknown> automatic;
        CvlComPtr<IUnknown> onRequest;
    };

    Registry() { addSystem(kRemote, L"Real-Time Linux 5.10"); }

    Made make(const VLIM& moniker)
    {
        Made made;
        const HRESULT automatic = provider->CreateItemUIs(&moniker, nullptr, made.automatic.put());
        const HRESULT onRequest = provider->CreateItemUIByIndex(&moniker, nullptr, 0, nullptr, made.onRequest.put());
        EXPECT_EQ(automatic, made.automatic ? S_OK : S_FALSE);
        EXPECT_EQ(onRequest, made.onRequest ? S_OK : S_FALSE);
        return made;
    }

    /// The item, which must come in the one way and not in the other.
    CvlComPtr<IUnknown> makeOnly(CvlComPtr<IUnknown> Made::*way, const VLIM& moniker)
    {
        Made made = make(moniker);
        const auto item = std::exchange(made.*way, nullptr);
        EXPECT_FALSE(made.automatic || made.onRequest);
        return item;
    }

    bool makesNothing(const VLIM& moniker)
    {
        const Made made = make(moniker);
        return !made.automatic && !made.onRequest;
    }

    /// Whether the moniker's stored object, which the store does not have, gets no item in either way.
    bool makesNothingWithoutItsObject(const VLIM& moniker)
    {
        CvlComPtr<IUnknown> automatic;
        CvlComPtr<IUnknown> onRequest;
        const HRESULT first = provider->CreateItemUIs(&moniker, nullptr, automatic.put());
        const HRESULT second = provider->CreateItemUIByIndex(&moniker, nullptr, 0, nullptr, onRequest.put());
        return first != S_OK && second != S_OK && !automatic && !onRequest;
    }

    static constexpr wchar_t kRemote[] = L"10.0.0.5";
    static constexpr GUID kProviderId = "{25077AAD-0B2C-490D-BE13-1CB66A130089}"_guid;
};

TEST_F(Registry, ListsTheKeyOfEachRecordInTheOrderOfTheKeys)
{
    // Each key with the number of records under it.
    const std::pair<GUID, int> runs[] = {
        {"{014D50D9-3527-3F5D-09E7-B44F21657216}"_guid, 2},  // channel folder
        {"{029EEF3E-A196-445D-855E-76454BD8237F}"_guid, 2},  // network folders
        {"{08E33CD6-13DC-3A39-16CB-E1215A713FB9}"_guid, 2},  // ZELQ module
        {"{0A806145-1BF3-3A50-0B5E-F969F56C8E2A}"_guid, 2},  // task
        {"{173E5372-CE57-4352-95AE-E257A3602D0D}"_guid, 1},  // wizard for remote devices
        {"{1790FA3D-876E-3F98-0207-D7DA345C7459}"_guid, 2},  // Ferrow bank
        {"{291A27E9-F917-3E4C-7A86-E006A9EB67C9}"_guid, 2},  // WQC carrier
        {"{4AEE07F0-608E-3FD2-7A26-B8207214F283}"_guid, 2},  // accessory
        {"{4D2281A2-F51A-3D86-1BB5-E51B0E1CD0FB}"_guid, 2},  // carried device
        {"{50B1B30A-5A5F-3FC8-1C7A-F6CAD548E37F}"_guid, 2},  // WQC module
        {"{5AA38421-5A74-42D7-B9A2-C6AA3B480BDB}"_guid, 28}, // the explorer's devices: two for each device class
        {"{642EAEB9-AA16-3A36-A6E3-F7ABEE2FD50D}"_guid, 2},  // KTRA chassis
        {"{64FC9343-69F3-11E1-80C9-ADEEF742659C}"_guid, 1},  // real-time chassis
        {"{6DE678D3-3FAF-3CB6-ABFB-BE5963D42809}"_guid, 2},  // scale
        {"{76EBE674-97A2-4B83-98CB-387D1B9E7C56}"_guid, 1},  // wizard for devices
        {"{8DF12EF0-9B63-4346-99D9-34B3172FFFBA}"_guid, 1},  // global item
        {"{93B8927F-613B-3E0E-0176-EFB242E53F49}"_guid, 2},  // scale folder
        {"{984A8180-3AB4-3DC1-D624-ABCE49D9A7DB}"_guid, 2},  // TEDS carrier
        {"{AC3F0335-6D03-386D-B61C-FD4648B63F83}"_guid, 2},  // task folder
        {"{B1C4B7E8-3887-3FF6-6786-EB4573A6D9A7}"_guid, 2},  // standalone device
        {"{B4A05A9C-458C-3BA9-346D-FE5F4D1C7761}"_guid, 2},  // Ferrow
        {"{B5F05770-7C71-3A03-C9FB-F73F35629FC1}"_guid, 2},  // channel
        {"{B61D6721-60CE-3A6D-F25C-B3893E7CC9C5}"_guid, 2},  // ZELQ chassis
        {"{C1B74069-2108-3D9C-6DBD-F106BC02CA2E}"_guid, 2},  // Relayon
        {"{DC48BD6A-84B5-3E1E-7094-E6BE17B7B290}"_guid, 2},  // TEDS sensor
        {"{EF389D48-09E3-3FE8-D3D6-B558427A533C}"_guid, 2},  // KTRA module
        {"{FD0CEC60-8263-383F-D0AF-C3369715499C}"_guid, 2},  // any other device
    };
    std::vector<GUID> expected;
    for (const auto& [key, records] : runs)
        expected.insert(expected.end(), records, key);

    // Asking again must not enter the records again.
    for (int round = 0; round < 2; ++round) {
        UniqueTaskMemory<GUID> keys;
        ULONG count = 0;
        ASSERT_EQ(provider->GetItemClasses(keys.put(), &count), S_OK);
        EXPECT_EQ(std::vector(keys.get(), keys.get() + count), expected);
    }
}

TEST_F(Registry, MakesTheItemOfEachStoredClassOnEverySystem)
{
    for (const wchar_t* machine : {L"", kRemote}) {
        const auto folder = [&](GUID System::*which) { return model()->system(machine).*which; };
        // No two of these item classes have the same icon.
        const struct {
            GUID id;
            CvlComPtr<IUnknown> Made::*way;
            int icon;
        } cases[] = {
            {addSensor(L"Sensor", L"AI:Voltage", {}, machine), &Made::automatic, 174},
            {folder(&System::scaleFolder), &Made::automatic, 133},
            {folder(&System::taskFolder), &Made::automatic, 137},
            {folder(&System::channelFolder), &Made::automatic, 135},
            {addChannel(L"Channel", machine), &Made::onRequest, 115},
            {addTask(L"Task", machine), &Made::onRequest, 116},
            {addScale(L"Scale", machine), &Made::onRequest, 114},
        };
        for (const auto& [id, way, icon] : cases) {
            SCOPED_TRACE(testing::Message() << machine << ' ' << icon);
            VLIM moniker = *monikerOf(id);
            const CvlComPtr<IovItemUI5> item(makeOnly(way, moniker));
            EXPECT_TRUE(item && showsIcon(item, 0, icon));

            moniker.objectId = newId();
            EXPECT_TRUE(makesNothingWithoutItsObject(moniker));
        }
    }
}

TEST_F(Registry, MakesTheGlobalItemAndTheWizardsOnlyForItsOwnId)
{
    constexpr GUID kGlobalItem = "{8DF12EF0-9B63-4346-99D9-34B3172FFFBA}"_guid;
    for (const wchar_t* machine : {L"", kRemote}) {
        SCOPED_TRACE(machine);
        const CvlComPtr<IovItemUI5> global(makeOnly(&Made::automatic, makeMoniker(machine, kProviderId, kGlobalItem)));
        ASSERT_TRUE(global);
        EXPECT_THAT(textsOf(menuBarOf(global.get())), Contains(L"VL-Telv&o Configuration"));
        EXPECT_TRUE(makesNothing(makeMoniker(machine, newId(), kGlobalItem)));

        for (const GUID& category :
             {"{76EBE674-97A2-4B83-98CB-387D1B9E7C56}"_guid, "{173E5372-CE57-4352-95AE-E257A3602D0D}"_guid}) {
            const auto wizard = makeOnly(&Made::automatic, makeMoniker(machine, kProviderId, category));
            EXPECT_TRUE(CvlComPtr<IovCreateNewWizard5>(wizard));
            EXPECT_TRUE(makesNothing(makeMoniker(machine, newId(), category)));
        }
    }
}

TEST_F(Registry, OfTheExplorersFoldersTakesOnlyTheTwoForNetworkDevices)
{
    constexpr GUID kFolder = "{029EEF3E-A196-445D-855E-76454BD8237F}"_guid;
    // Each of the two records serves its folder on any target.
    for (const auto& [machine, id] :
         {std::pair<const wchar_t*, GUID>{nullptr, "{EFEF1406-3567-4240-9449-60723A35FC23}"_guid},
          {kRemote, "{EFEF1406-3567-4240-9449-60723A35FC23}"_guid},
          {nullptr, "{3D0A91B2-329D-48A6-8BEC-50771572A268}"_guid},
          {kRemote, "{3D0A91B2-329D-48A6-8BEC-50771572A268}"_guid}}) {
        SCOPED_TRACE(testing::Message() << (machine ? machine : L"local") << ' ' << GUIDToString(id));
        const CvlComPtr<IovItemUI5> folder(makeOnly(&Made::onRequest, makeMoniker(machine, id, kFolder)));
        ASSERT_TRUE(folder);
        EXPECT_THAT(textsOf(popupMenuOf(folder.get())), ElementsAre(L"Find Network VL-Telvo Devices"));
    }
    EXPECT_TRUE(makesNothing(makeMoniker(nullptr, kDeviceFolder, kFolder)));
}

TEST_F(Registry, MakesARealTimeChassisOnlyFromTheLocalStore)
{
    constexpr GUID kChassis = "{64FC9343-69F3-11E1-80C9-ADEEF742659C}"_guid;
    VLIM local = *monikerOf(addObject(kChassis, L"Local"));
    const auto chassis = makeOnly(&Made::automatic, local);
    EXPECT_TRUE(CvlComPtr<IovRemoteItemUI2>(chassis));
    EXPECT_TRUE(makesNothing(*monikerOf(addObject(kChassis, L"Remote", {}, kRemote))));

    local.objectId = newId();
    EXPECT_TRUE(makesNothingWithoutItsObject(local));
}

TEST_F(Registry, MakesNothingOfADeviceThatIsNamedAsAStoredObject)
{
    for (const wchar_t* machine : {L"", kRemote}) {
        VLIM moniker = *monikerOf(addDevice(kClassDevice, L"Dev1", {}, machine));
        moniker.kind = kClassDevice;
        EXPECT_TRUE(makesNothing(moniker)) << machine;
    }
}

} // namespace
