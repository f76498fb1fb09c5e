// Every other test trusts the stand-ins to be strict, and the fixture to notice what is left behind.

#include "tests/fixture/StandInTest.h"

#include "sdk/driver/Configuration.h"

#include <gtest/gtest-spi.h>

using namespace standin;
using namespace nVLDPAI100;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

TEST(LeakCheck, FailsATestThatLeavesSomethingBehind)
{
    // Declared outside the lambda so that the reference outlives the check, which reports as it
    // goes out of scope.
    CvlComPtr<IovsStorage> storage;
    const auto leaveAReference = [&] {
        const LeakCheck check;
        storage = openStorage();
    };
    EXPECT_NONFATAL_FAILURE(leaveAReference(), "still open: storage (1)");

    CvlBStr text;
    const auto leaveAText = [&] {
        const LeakCheck check;
        text = CvlBStr(L"left behind");
    };
    EXPECT_NONFATAL_FAILURE(leaveAText(), "task memory");
}

using StandIns = StandInTest;

TEST_F(StandIns, ADriverRenameShowsInTheStoreOnceItIsSaved)
{
    const GUID task = addTask(L"Old");
    tStatus2 status;
    auto* session = getSession(L"", status);
    GUID object{};
    translateGUIBlobIDToObjectIDForSession(session, task, &object, status);
    auto* writer = beginWriteOperation(session, status);
    setObjectName(writer, object, L"New", 1, status);
    // The rename is held by the write operation: the store says Old until save() has run.
    EXPECT_EQ(model()->object(task).name(), L"Old");

    save(writer, status);
    endWriteOperation(writer, status);
    releaseSession(session, status);
    EXPECT_EQ(status.code(), 0);
    EXPECT_EQ(nameOf(CvlComPtr<IovItemUI>(host.item(*monikerOf(task))).get()), L"New");
}

TEST_F(StandIns, ACallHandedAnErrorDoesNothingAndAStaleHandleIsNoticed)
{
    tStatus2 status;
    auto* session = getSession(L"", status);
    // The failure lands in status as -7. Every later driver call given that status does nothing,
    // so the release below leaves the session open and the count at 1.
    failCall("beginReadOperation", {.result = -7});
    EXPECT_EQ(beginReadOperation(session, status), nullptr);
    releaseSession(session, status);
    EXPECT_EQ(status.code(), -7);
    EXPECT_EQ(openCount("driver session"), 1);

    status.clear();
    // With the status cleared, the first release closes the session; the second is handed a stale
    // handle, and the ledger notes it.
    releaseSession(session, status);
    releaseSession(session, status);
    status.clear();
    EXPECT_THAT(looseEnds(), ElementsAre(HasSubstr("not an open driver session")));
    resetLedger();
}

TEST_F(StandIns, TheNthCallOrAllocationFailsOnce)
{
    const auto object = openObject(addScale(L"Scale"));
    GUID id{};
    failNthCall(2);
    // Braced initialisers are evaluated left to right, so the results stand in call order. Only
    // the second fails, and the third shows that the failure is used up.
    EXPECT_THAT((std::vector{object->GetID(&id), object->GetID(&id), object->GetID(&id)}),
                ElementsAre(S_OK, E_FAIL, S_OK));
    EXPECT_EQ(failedCall(), "IovsObject::GetID");

    // Counted from here: the next allocation fails, and the one after it succeeds.
    failNthAllocation(1);
    EXPECT_THROW(CvlBStr(L"first"), std::bad_alloc);
    EXPECT_TRUE(allocationHasFailed());
    EXPECT_TRUE(CvlBStr(L"second"));
}

} // namespace
