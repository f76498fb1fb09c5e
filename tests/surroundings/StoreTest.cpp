#include "surroundings/driver/Status.h"
#include "surroundings/store/GuidText.h"
#include "surroundings/store/MachineNames.h"
#include "surroundings/store/StoreRefs.h"
#include "tests/fixture/StandInTest.h"

using namespace nStorageUtils;
using namespace standin;
using namespace testing;

namespace {

class StoreHolders : public StandInTest {
protected:
    const GUID folder = addObject(kClassContainer, L"Folder");
    const GUID child = addObject(kClassScale, L"Child", folder);
    const tOvsStorageRef storage{openStorage()};
    const tOvsObjectRef object{openObject(folder)};
    tStatus2 status;
};

TEST_F(StoreHolders, ReadAnObject)
{
    const GUID second = addObject(kClassScale, L"Second", folder);
    setAttribute(child, 7, ULONG{42});

    const tOvsObjectRef found(storage.getObject(child, status));
    std::wstring name;
    found.getStringAttribute(kAttrName, name, status);
    EXPECT_EQ(name, L"Child");
    EXPECT_EQ(found.getID(status), child);
    EXPECT_EQ(found.getClassID(status), kClassScale);
    EXPECT_EQ(found.getU32Attribute(7, status), 42u);

    std::vector<GUID> children;
    for (const auto& each : object.getReferenceArray(kAttrChildren, status))
        children.push_back(idOfObject(each.get()));
    EXPECT_THAT(children, ElementsAre(child, second));

    setAttribute(child, kAttrChildren, References{});
    EXPECT_THAT(found.getReferenceArray(kAttrChildren, status), IsEmpty());
    EXPECT_TRUE(getItemByGUID(storage, kClassScale, status));
    EXPECT_EQ(status.code(), 0);

    EXPECT_FALSE(getItemByGUID(storage, newId(), status));
    EXPECT_EQ(status.code(), static_cast<std::int32_t>(0x80040301));
}

TEST_F(StoreHolders, AllFollowOneRuleForFailures)
{
    using Storage = const tOvsStorageRef&;
    using Object = const tOvsObjectRef&;
    std::wstring text;
    const std::pair<const char*, std::function<void(Storage, Object)>> operations[] = {
        {"IovsStorage::GetObject", [&](Storage s, Object) { s.getObject(child, status); }},
        {"IovsStorage::LookupByGUID", [&](Storage s, Object) { getItemByGUID(s, child, status); }},
        {"IovsStorage::GetMachineName", [&](Storage s, Object) { getMachineName(s, status); }},
        {"IovsObject::GetID", [&](Storage, Object o) { o.getID(status); }},
        {"IovsObject::GetClass", [&](Storage, Object o) { o.getClass(status); }},
        {"IovsClass::GetID", [&](Storage, Object o) { o.getClassID(status); }},
        {"IovsObject::GetString", [&](Storage, Object o) { o.getStringAttribute(kAttrName, text, status); }},
        {"IovsObject::GetUInt32", [&](Storage, Object o) { o.getU32Attribute(7, status); }},
        {"IovsObject::GetReferenceArray", [&](Storage, Object o) { o.getReferenceArray(kAttrChildren, status); }},
    };
    for (const auto& [call, run] : operations) {
        SCOPED_TRACE(call);
        status.clear();
        run({}, {});
        EXPECT_EQ(status.code(), -50004);

        status.clear();
        failCall(call, {.result = E_ACCESSDENIED});
        run(storage, object);
        EXPECT_EQ(status.code(), E_ACCESSDENIED);

        status.clear();
        failCall(call, {.result = static_cast<HRESULT>(0x80040309)});
        run(storage, object);
        EXPECT_EQ(status.code(), -50401);

        stopFailingCalls();
        recordCalls();
        run({}, {});
        run(storage, object);
        EXPECT_EQ(status.code(), -50401);
        EXPECT_THAT(recordedCalls(), IsEmpty());
    }
}

TEST_F(StoreHolders, GiveNoReferencesWhenTheSecondReadFails)
{
    failCall("IovsObject::GetReferenceArray", {.after = 1});
    EXPECT_THAT(object.getReferenceArray(kAttrChildren, status), IsEmpty());
    EXPECT_EQ(status.code(), E_FAIL);
}

using MachineNames = StandInTest;

TEST_F(MachineNames, AreNormalised)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"192.168.0.1", L"192.168.0.1"},
        {L"1.2.3.4.999", L"1.2.3.4.999"},
        {L"1.2x.y.", L"1.2X.Y."},
        {L"1.2.3.000000255", L"1.2.3.000000255"},
        {L"10.0.0.1:5000", L"10.0.0.1"},
        {L"10.0.0.5::RT::box:1", L"10.0.0.5::RT::BOX"},
        {L"10.0.0.5::RT::" + std::wstring(5000, L'n'), L"10.0.0.5::RT::" + std::wstring(5000, L'N')},
        {L"127.0.0.1::RT::rt1", L"127.0.0.1::RT::RT1"},
        {L"127.0.0.1", L""},
        {L"127.0.0.1:80", L""},
        {L"LocalHost", L""},
    };
    for (const auto& [name, normalised] : cases) {
        tStatus2 status;
        EXPECT_EQ(normalizeMachineName(name, status), normalised);
        EXPECT_EQ(status.code(), 0) << name;
    }
}

TEST_F(MachineNames, ThatAreNoAddressFail)
{
    for (const wchar_t* name : {L"", L"server", L".1.2.3.4", L"1.2.3", L"1.2.3:4.5", L"192.168.0.256",
                                L"1.2.3.0000000001", L"10.0.0.1:x::RT::a"}) {
        tStatus2 status;
        EXPECT_EQ(normalizeMachineName(name, status), L"");
        EXPECT_EQ(status.code(), E_FAIL) << name;
    }
}

// Each of the four pieces of an address is read, the last one too; what follows the fourth is not.
TEST_F(MachineNames, EveryPieceOfTheAddressIsRead)
{
    const std::pair<const wchar_t*, HRESULT> cases[] = {
        {L"256.0.0.1", E_FAIL},
        {L"1.256.0.1", E_FAIL},
        {L"1.0.256.1", E_FAIL},
        {L"1.0.0.256", E_FAIL},
        {L"1.0.0.1.256", S_OK},
        {L"1234567890.0.0.1", E_FAIL},
        {L"1.1234567890.0.1", E_FAIL},
        {L"1.0.1234567890.1", E_FAIL},
        {L"1.0.0.1234567890", E_FAIL},
        {L"1.0.0.1.1234567890", S_OK},
        {L"255.255.255.255", S_OK},
        {L"1.2.3.", S_OK},
        {L"1..3.4", S_OK},
    };
    for (const auto& [target, result] : cases) {
        UniqueTaskMemory<wchar_t> address;
        EXPECT_EQ(parseIPAddress(target, address.put()), result) << target;
        EXPECT_STREQ(address.get(), result == S_OK ? target : nullptr);
    }
}

TEST_F(MachineNames, AreHandedOutInParts)
{
    const struct {
        HRESULT (*parse)(const wchar_t*, wchar_t**) noexcept;
        const wchar_t* target;
        HRESULT result;
        const wchar_t* part;
    } cases[] = {
        {parseIPAddress, L"10.0.0.5::RT::box", S_OK, L"10.0.0.5"},
        {parseIPAddress, L"10.0.0", E_FAIL, nullptr},
        {parseIPAddress, L"", E_INVALIDARG, nullptr},
        {parseIPAddress, nullptr, E_POINTER, nullptr},
        {parseRTPart, L"10.0.0.5::RT::box:1", S_OK, L"RT::box"},
        {parseRTPart, L"10.0.0.5:1", S_FALSE, L""},
        {parseRTPart, L"10.0.0.5:1::RT::box", E_FAIL, nullptr},
        {parseRTPart, L"", E_INVALIDARG, nullptr},
        {joinTargetName, L"10.0.0.5::RT::box:1", S_OK, L"10.0.0.5::RT::box"},
        {joinTargetName, L"", E_FAIL, nullptr},
        {joinTargetName, nullptr, E_FAIL, nullptr},
    };
    for (const auto& [parse, target, result, expected] : cases) {
        UniqueTaskMemory<wchar_t> part;
        EXPECT_EQ(parse(target, part.put()), result) << target;
        EXPECT_STREQ(part.get(), expected);
        EXPECT_EQ(parse(target, nullptr), E_POINTER);
    }

    UniqueTaskMemory<wchar_t> part;
    failNthAllocation(1);
    EXPECT_EQ(parseIPAddress(L"1.2.3.4", part.put()), E_OUTOFMEMORY);
}

TEST_F(MachineNames, ComeFromAStorage)
{
    addSystem(L"10.0.0.7");
    tStatus2 status;
    EXPECT_EQ(getNormalizedMachineName(openStorage().get(), status), L"");
    EXPECT_EQ(getNormalizedMachineName(openStorage(L"10.0.0.7").get(), status), L"10.0.0.7");
    EXPECT_EQ(status.code(), 0);
    EXPECT_EQ(getNormalizedMachineName(nullptr, status), L"");
    EXPECT_EQ(status.code(), -50004);
}

TEST(GuidText, IsReadByPosition)
{
    const std::pair<const char*, GUID> cases[] = {
        {"f302768f-260E-3855-1f72-E70e07dfbdbd", "{F302768F-260E-3855-1F72-E70E07DFBDBD}"_guid},
        {"x302768f+260E+3855+1f72+E70e07dfbdbG and more", "{0302768F-260E-3855-1F72-E70E07DFBDB0}"_guid},
        {"f302768f-260E-3855-1f72-E70e07dfbdb", {}},
        {"", {}},
    };
    for (const auto& [text, guid] : cases)
        EXPECT_EQ(GUIDFromString(text), guid) << text;
}

} // namespace
