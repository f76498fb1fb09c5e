// What the provider itself answers the explorer.

#include "tests/fixture/ModuleTest.h"

#include "support/com/TaskMemory.h"

using namespace standin;
using testing::ElementsAre;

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

} // namespace
