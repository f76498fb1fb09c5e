#include "standins/host/ReportWriter.h"
#include "surroundings/driver/ClassAttributes.h"
#include "surroundings/driver/ItemAdders.h"
#include "surroundings/driver/Report.h"
#include "surroundings/driver/Sessions.h"
#include "tests/fixture/StandInTest.h"

#include <array>
#include <bit>
#include <memory>
#include <optional>

using namespace standin;
using namespace testing;

namespace {

using Statuses = StandInTest;

TEST_F(Statuses, CarryTheComponentAndThePlaceOfTheCaller)
{
    tStatus2 status;
    setStatus(status, 5);
    EXPECT_EQ(status.origin()->getLine(), __LINE__ - 1u);
    EXPECT_THAT(status.origin()->getFile(), EndsWith("/DriverTest.cpp"));
    EXPECT_STREQ(status.origin()->getComponent(), "vltkfuiu");

    setStatus(status, -1, StatusOrigin("Unit", 42));
    setStatus(status, -2);
    EXPECT_EQ(status.code(), -1);
    EXPECT_STREQ(status.origin()->getFile(), "Unit");
    EXPECT_EQ(status.origin()->getLine(), 42u);
}

using ItemAdders = StandInTest;

TEST_F(ItemAdders, KeepEveryItemOrTheLastUntilAnError)
{
    std::vector<std::wstring> texts;
    tWCharArrayItemAdder all(texts);
    tWCharItemAdder last;
    tStatus2 status;
    for (const wchar_t* item : std::initializer_list<const wchar_t*>{L"one", nullptr, L"three"}) {
        all.add(item, status);
        last.add(item, status);
    }
    setStatus(status, -7);
    all.add(L"late", status);
    last.add(L"late", status);

    EXPECT_THAT(texts, ElementsAre(L"one", L"", L"three"));
    EXPECT_EQ(last.text(), L"three");
    EXPECT_EQ(status.code(), -7);
}

TEST_F(ItemAdders, TurnLackOfMemoryIntoAStatus)
{
    class : public tItemAdderBase<int> {
        void store(int) override { throw std::bad_alloc(); }
    } full;
    tStatus2 status;
    full.add(1, status);
    ASSERT_EQ(status.code(), -50352);
    EXPECT_STREQ(status.origin()->getFile(), "DaqItemAdder");
}

using DriverHolders = StandInTest;

TEST_F(DriverHolders, CloseWhatTheyHoldAlsoAfterAnError)
{
    tStatus2 status;
    {
        const auto owner = std::make_shared<UniqueDriverSession>(nVLDPAI100::getSession(L"", status));
        const SessionUse session(owner, owner->get());
        const UniqueConfigUISession uiSession(nVLDPAI100::getConfigUISession(L"", 0, status));
        const UniqueConfigHandle config(pvInitializeSessionWithURL("", status.codeWord()));
        UniqueSyncSession sync;
        nVLDPAI100::openZELQSyncSession(L"localhost", sync.put(), status);
        {
            const tStorageReadGuard read(session, status);
        }
        const tStorageWriteGuard write(session, status);
        ASSERT_EQ(status.code(), 0);

        setStatus(status, -1);
        const tStorageReadGuard neverBegun(session, status);
        EXPECT_EQ(neverBegun.reader(), nullptr);
    }
    for (const char* call : {"endReadOperation", "endWriteOperation", "closeZELQSyncSession", "pvFinalize",
                             "releaseConfigUISession", "releaseSession"})
        EXPECT_EQ(callCount(call), 1) << call;
}

// The operation keeps its session open after everyone else has let go, and ends before the session is given back.
TEST_F(DriverHolders, AnOperationKeepsItsSessionOpenToItsEnd)
{
    tStatus2 status;
    auto owner = std::make_shared<UniqueDriverSession>(nVLDPAI100::getSession(L"", status));
    std::optional<tStorageWriteGuard> write;
    std::optional<tStorageReadGuard> read;
    write.emplace(SessionUse(owner, owner->get()), status);
    read.emplace(SessionUse(owner, owner->get()), status);
    owner.reset();
    recordCalls();
    ASSERT_EQ(status.code(), 0);
    EXPECT_EQ(openCount("driver session"), 1);

    write.reset();
    EXPECT_EQ(openCount("driver session"), 1);
    read.reset();
    EXPECT_EQ(openCount("driver session"), 0);
    EXPECT_THAT(recordedCalls({"endWriteOperation", "endReadOperation", "releaseSession"}),
                ElementsAre("endWriteOperation", "endReadOperation", "releaseSession"));
    EXPECT_EQ(status.code(), 0);
}

class ClassAttributeQuery : public StandInTest {
protected:
    HRESULT ask(tAttributeID attribute)
    {
        const HRESULT result = nTelvoSDCAttrib::getSDCClassAttributeBool(L"", &value, &caller, deviceClass, attribute);
        description = CvlBStr(std::exchange(caller.description, nullptr), true);
        report = CvlBStr(std::exchange(caller.report, nullptr), true);
        return result;
    }

    const GUID deviceClass = addClass(kClassDevice, L"Probe", {{100, ULONG{4}}});
    BOOL value = 77;
    tTelvoCallerStatus caller;
    CvlBStr description;
    CvlBStr report;
};

TEST_F(ClassAttributeQuery, GivesExactlyTrueOrFalseAndLeavesTheRecordAlone)
{
    EXPECT_EQ(ask(100), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(ask(101), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(description);

    EXPECT_EQ(nTelvoSDCAttrib::getSDCClassAttributeBool(L"", nullptr, &caller, deviceClass, 100), E_POINTER);
    EXPECT_EQ(nTelvoSDCAttrib::getSDCClassAttributeBool(L"", &value, nullptr, deviceClass, 100), E_POINTER);
}

TEST_F(ClassAttributeQuery, WritesTheDriversErrorBack)
{
    failCall("getSDCClassAttributeBool", {.result = -200});
    EXPECT_EQ(ask(100), S_OK);
    EXPECT_EQ(caller.code, -200);
    EXPECT_EQ(description.str(), L"Status -200");
    EXPECT_THAT(report.str(), StartsWith(L"Code -200"));
}

TEST_F(ClassAttributeQuery, StopsForTheCallersErrorButNotForItsWarning)
{
    caller.code = -3;
    EXPECT_EQ(ask(100), S_OK);
    EXPECT_EQ(value, 77);
    EXPECT_FALSE(description);

    caller.code = 3;
    EXPECT_EQ(ask(100), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_THAT(report.str(), StartsWith(L"Code 3 from vltkfuiu"));
}

class SupportReport : public StandInTest {
protected:
    SupportReport()
    {
        addDependency(task, addChannel(L"Global"));
        const GUID local = model()->driverObject(addChannel(L"Local")).id;
        model()->object(local).driver.report = {{L"Range", L"<5 V", 1}, {L"Scale", L"Linear", 6112}};
        model()->driverObject(task).driver.children = {local};
        model()->driverObject(task).driver.report = {{L"Rate", L"10", 2}, {L"Device", L"Dev1", 4488}};
    }

    std::wstring reportOf(const GUID& object, tStorageClass storageClass)
    {
        const auto writer = ReportWriter::create();
        status.clear();
        tTKFuiProviderUtils::writeObjectReport(L"", object, storageClass, *writer, status);
        return writer->html();
    }

    const GUID task = addTask(L"Sweep");
    tStatus2 status;
};

TEST_F(SupportReport, ListsATasksPropertiesAndThenItsChannels)
{
    EXPECT_EQ(reportOf(task, 14796), LR"html(<a name="_telvo_Sweep"></a>
<h3>VL-Telvo Task</h3>
<table data-columns="2" width="100%">
<tr><th width="38%">Property</th><th colspan="2" width="62%">Value</th></tr>
<tr><td width="38%">Rate</td><td colspan="2" width="62%">10</td></tr>
<tr><td width="38%">Device</td><td width="62%"><a href="#_telvo_Dev1">Dev1</a></td></tr>
<tr><th width="38%">Channel</th><th width="38%">Property</th><th width="24%">Value</th></tr>
<tr><td width="38%"><a href="#_telvo_Global">Global</a></td><th colspan="2" width="62%"> (VL-Telvo Global Channel)<br></th></tr>
<tr><td colspan="3" width="100%">Local</td></tr>
<tr><td class="style0" width="38%"></td><td width="38%">Range</td><td width="24%">&lt;5 V</td></tr>
<tr><td class="style0" width="38%"></td><td width="38%">Scale</td><td width="24%"><a href="#_telvo_Linear">Linear</a></td></tr>
</table>
)html");
}

TEST_F(SupportReport, LinksTheValueOfEveryAttributeThatNamesAnotherObject)
{
    const std::pair<tAttributeID, bool> attributes[] = {{6112, true},  {4488, true},  {6302, true},  {0, false},
                                                        {4487, false}, {4489, false}, {6111, false}, {6113, false},
                                                        {6301, false}, {6303, false}};
    const GUID local = model()->driverObject(task).driver.children.at(0);
    for (const auto& [attribute, linked] : attributes) {
        SCOPED_TRACE(attribute);
        model()->driverObject(task).driver.report = {{L"Used", L"Dev1", attribute}};
        model()->object(local).driver.report = {{L"Used", L"Dev1", attribute}};
        const std::wstring html = reportOf(task, 14796);
        if (linked) {
            EXPECT_THAT(html,
                        HasSubstr(L"<td width=\"38%\">Used</td><td width=\"62%\"><a href=\"#_telvo_Dev1\">Dev1</a>"));
            EXPECT_THAT(html,
                        HasSubstr(L"<td width=\"38%\">Used</td><td width=\"24%\"><a href=\"#_telvo_Dev1\">Dev1</a>"));
        } else {
            EXPECT_THAT(html, HasSubstr(L"<td width=\"38%\">Used</td><td colspan=\"2\" width=\"62%\">Dev1</td>"));
            EXPECT_THAT(html, HasSubstr(L"<td width=\"38%\">Used</td><td width=\"24%\">Dev1</td>"));
            EXPECT_THAT(html, Not(HasSubstr(L"#_telvo_Dev1")));
        }
    }
}

/// Where an operation stands in its interface's table, counting IUnknown's from 0, and how many words it takes.
template <class Interface, class... Arguments>
std::pair<std::size_t, std::size_t> placeOf(HRESULT (STDMETHODCALLTYPE Interface::*operation)(Arguments...) noexcept)
{
    // A pointer to a virtual member begins with its offset in the table, plus 1.
    return {std::bit_cast<std::array<std::size_t, 2>>(operation)[0] / sizeof(void*),
            (sizeof(Arguments) + ... + 0) / sizeof(DWORD)}; // NOLINT(bugprone-sizeof-expression)
}

TEST(SupportReportWriter, IsCalledWhereTheExplorerHasItsOperations)
{
    // The explorer's writer is not built from our declarations, so only these places reach it.
    const struct {
        const char* operation;
        std::pair<std::size_t, std::size_t> declared;
        std::pair<std::size_t, std::size_t> expected;
    } cases[] = {
        {"WriteAnchor", placeOf(&IovReportWriter::WriteAnchor), {6, 1}},
        {"WriteHeading", placeOf(&IovReportWriter::WriteHeading), {8, 2}},
        {"CreateTable", placeOf(&IovReportWriter::CreateTable), {13, 3}},
        {"AddRow", placeOf(&IovReportTable::AddRow), {3, 2}},
        {"AddCell", placeOf(&IovReportRow::AddCell), {3, 4}},
        {"AddCellObject", placeOf(&IovReportRow::AddCellObject), {4, 4}},
        {"WriteLink", placeOf(&IovReportCell::WriteLink), {7, 3}},
    };
    for (const auto& [operation, declared, expected] : cases)
        EXPECT_EQ(declared, expected) << operation;
}

TEST_F(SupportReport, HeadsAnObjectByItsStorageClass)
{
    const GUID bare = addScale(L"Bare");
    const std::pair<tStorageClass, std::wstring> cases[] = {{14795, L"VL-Telvo Global Channel"},
                                                            {14796, L"VL-Telvo Task"},
                                                            {14797, L"VL-Telvo Scale"},
                                                            {15868, L"RelayonCard"},
                                                            {14794, L""},
                                                            {14804, L""},
                                                            {15867, L""},
                                                            {15869, L""}};
    for (const auto& [storageClass, heading] : cases) {
        SCOPED_TRACE(storageClass);
        const std::wstring html = reportOf(bare, storageClass);
        EXPECT_THAT(html, HasSubstr(L"<h3>" + heading + L"</h3>"));
        EXPECT_THAT(html, EndsWith(L"width=\"62%\">Value</th></tr>\n</table>\n"));
    }
}

TEST_F(SupportReport, WritesNothingThatTheDriverFailsToGive)
{
    EXPECT_EQ(reportOf(newId(), 14796), L"");
    EXPECT_TRUE(status.isError());

    failCall("tReportSpec::getChild");
    EXPECT_THAT(reportOf(task, 14796), EndsWith(L"width=\"24%\">Value</th></tr>\n</table>\n"));
    failCall("tReportSpec::getRoot");
    EXPECT_EQ(reportOf(task, 14796), L"");
}

TEST_F(SupportReport, EndsAtTheFirstTableRowOrCellThatIsMissing)
{
    const std::pair<const char*, int> requests[] = {
        {"IovReportWriter::CreateTable", 1}, {"IovReportTable::AddRow", 8}, {"IovReportRow::AddCellObject", 3}};
    for (const auto& [call, total] : requests) {
        for (int granted = 0; granted < total; ++granted) {
            recordCalls();
            failCall(call, {.after = granted, .times = 1});
            reportOf(task, 14796);
            EXPECT_EQ(callCount(call), granted + 1) << call;
            EXPECT_EQ(recordedCalls().back(), call) << granted;
        }
    }
}

TEST_F(SupportReport, GoesOnAfterATextThatCouldNotBeWritten)
{
    failCall("IovReportWriter::WriteHeading");
    failCall("IovReportRow::AddCell", {.times = 1});
    EXPECT_THAT(reportOf(task, 14796), HasSubstr(L"#_telvo_Linear"));
}

} // namespace
