#include "tests/sweep/Roads.h"

#include "sdk/SystemApi.h"
#include "sdk/driver/TelvoInterfaces.h"
#include "standins/host/ReportWriter.h"

using namespace standin;
using namespace testing;

/// For what a road achieves when nothing has gone wrong on the way.
#define EXPECT_IF_SMOOTH(trip, value, matcher)                                                                         \
    do {                                                                                                               \
        if ((trip).isSmooth()) {                                                                                       \
            EXPECT_THAT(value, matcher);                                                                               \
        }                                                                                                              \
    } while (false)

namespace {

void startAndSetOut(Trip& trip)
{
    trip.startUp();
    trip.setOut();
}

bool exists(const GUID& id)
{
    return model()->findObject(id) != nullptr;
}

void startUpAndShutDown(Trip& trip)
{
    trip.setOut();
    trip.startUp();
    const auto menuBar = textsOf(menuBarOf(trip.host.globalItem().get()));
    EXPECT_IF_SMOOTH(trip, menuBar, Contains(L"VL-Telvo Help"));
    EXPECT_IF_SMOOTH(trip, openCount("driver session"), 1);
}

void expandFolder(Trip& trip, const GUID& folder, const std::vector<std::wstring>& expected)
{
    startAndSetOut(trip);
    const auto names = trip.expand(folder);
    EXPECT_IF_SMOOTH(trip, names, expected);
}

void treeOfChannels(Trip& trip)
{
    const GUID folder = model()->system().channelFolder;
    expandFolder(trip, folder, {L"VL-Telvo Global Virtual Channels", L"Pressure", L"Temperature"});
}

void treeOfScales(Trip& trip)
{
    const GUID folder = model()->system().scaleFolder;
    expandFolder(trip, folder, {L"VL-Telvo Scales", L"Percent", L"VoltsToBar"});
}

void treeOfRemoteTasks(Trip& trip)
{
    const GUID folder = model()->system(kWindowsSystem).taskFolder;
    expandFolder(trip, folder, {L"VL-Telvo Tasks", L"EndOfLine"});
}

/// The explorer names a device itself, so its being there shows in its commands.
void expandDevice(Trip& trip, const GUID& device, const std::wstring& command)
{
    startAndSetOut(trip);
    trip.expand(device);
    const auto commands = textsOf(popupMenuOf(trip.item(device).get()));
    EXPECT_IF_SMOOTH(trip, commands, Contains(command));
}

void treeOfBoard(Trip& trip)
{
    expandDevice(trip, trip.sample.bench, L"Configure...");
}

void treeOfRemoteNetworkDevice(Trip& trip)
{
    expandDevice(trip, trip.sample.linuxNetworkDevice, L"Reserve Network Device");
}

void treeOfOtherItems(Trip& trip)
{
    startAndSetOut(trip);
    const auto sensor = trip.expand(trip.sample.sensor);
    const auto chassis = trip.expand(trip.sample.realTimeChassis);
    const auto folder = trip.expand(kRemoteNetworkFolder, kLinuxSystem);
    EXPECT_IF_SMOOTH(trip, sensor, ElementsAre(L"Accel01:  AI:Acceleration"));
    EXPECT_IF_SMOOTH(trip, chassis, ElementsAre(L"RealTimeChassis"));
    EXPECT_IF_SMOOTH(trip, folder, SizeIs(1));
}

/// The user agrees to fix the dependants, so a rename that leaves them behind is half a change.
void rename(Trip& trip, const GUID& id)
{
    const CvlBStr name(L"Renamed");
    startAndSetOut(trip);
    const auto item = trip.item(id);
    const HRESULT result = item ? item->SetName(name.get()) : E_FAIL;
    EXPECT_IF_SMOOTH(trip, result, S_OK);
    if (result == S_OK) {
        EXPECT_EQ(model()->object(id).name(), L"Renamed");
    }
}

void renameChannel(Trip& trip)
{
    rename(trip, trip.sample.usedChannel);
}

void renameScale(Trip& trip)
{
    rename(trip, trip.sample.usedScale);
}

void deleteByMenu(Trip& trip, const GUID& id)
{
    startAndSetOut(trip);
    trip.choose(id, L"Delete");
    EXPECT_IF_SMOOTH(trip, exists(id), false);
}

void deleteTask(Trip& trip)
{
    deleteByMenu(trip, trip.sample.task2);
}

void deleteSensor(Trip& trip)
{
    deleteByMenu(trip, trip.sample.sensor);
}

void deleteSelection(Trip& trip)
{
    const GUID ids[] = {trip.sample.windowsTask, addChannel(L"Channel", kWindowsSystem)};
    startAndSetOut(trip);
    // The explorer needs task memory for the monikers before it comes to the module.
    const HRESULT result = guarded([&] {
        std::vector<VLIM> selection;
        for (const GUID& id : ids)
            selection.push_back(makeMoniker(kWindowsSystem, id));
        return trip.host.deleteItems(std::move(selection));
    });
    EXPECT_IF_SMOOTH(trip, result, S_OK);
    EXPECT_IF_SMOOTH(trip, std::ranges::count_if(ids, exists), 0);
}

void reserve(Trip& trip, const GUID& device)
{
    startAndSetOut(trip);
    trip.choose(device, L"Reserve Network Device");
    EXPECT_IF_SMOOTH(trip, model()->object(device).properties.at(kTagReservationState),
                     standin::Property(kReservedByThisSystem));
}

void reserveFreeDevice(Trip& trip)
{
    reserve(trip, trip.sample.unreserved);
}

void reserveByOverride(Trip& trip)
{
    reserve(trip, trip.sample.reservedElsewhere);
}

constexpr wchar_t kPage[] = L"DevicePowerUpPage.gxt";

/// The user of a sheet cannot be one of its page's steps: the page may have failed, and the sheet is still there.
void CALLBACK fillInSheetAndPressOk(HWND, UINT, UINT_PTR, DWORD) noexcept
{
    for (const HWND window : windowsOfThisThread()) {
        if (!IsWindowVisible(window) || !FindWindowExA(window, nullptr, WC_TABCONTROLA, nullptr))
            continue;
        if (const auto page = lastPanel(kPage); page && page->isRunning())
            page->enter(L"ResetDeviceOnExit", true);
        SendMessageA(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
    }
}

void configure(Trip& trip)
{
    const GUID board = addDevice(
        addClass(kClassDevice, L"Board", {{kClassAttrConfigPages, std::vector<std::wstring>{kPage}}}), L"Board");
    const UINT_PTR user = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, fillInSheetAndPressOk);
    const ScopeExit userLeaves([&] { KillTimer(nullptr, user); });

    // Every run that gets as far as the sheet waits for its page, so binding a device is left to the other roads.
    trip.startUp();
    trip.item(board);
    trip.setOut();
    trip.choose(board, L"Configure...");
    EXPECT_IF_SMOOTH(trip, writesTo(kPage), Contains("applyChanges: bool true"));
    EXPECT_IF_SMOOTH(trip, recordedCalls({"pvSaveConfiguration", "deviceReset"}),
                     ElementsAre("pvSaveConfiguration", "deviceReset"));
}

void createSimulatedDevice(Trip& trip)
{
    panelScript(L"ChooseOfflineDevice.gxt").user = {[&](ScriptedPanel& panel) {
        panel.enter(L"deviceClassID", widen(GuidToPlainText(trip.sample.products.pxiDigitizer)));
        panel.enter(L"PXIChassis", 2);
        panel.enter(L"PXISlot", 7);
        panel.pressOk();
    }};
    const VLIM folder = makeMoniker(nullptr, kDeviceFolder, kKindFolder);

    startAndSetOut(trip);
    const auto wizard = trip.host.wizard(kCategoryDevice);
    VLIM created;
    for (const WizardEntry& entry : entriesOf(wizard.get(), kCategoryDevice, folder)) {
        if (entry.name.starts_with(L"Simulated"))
            wizard->RunEntry2(&folder, &entry.id, entry.word, &created);
    }
    EXPECT_IF_SMOOTH(trip, exists(created.objectId) ? model()->object(created.objectId).name() : L"", L"PXI2Slot7");
}

/// A machine's name that cannot be read is easily taken for the local one's, which is empty.
void createOnRemoteSystem(Trip& trip)
{
    const VLIM folder = makeMoniker(kLinuxSystem, kRemoteDeviceFolder, kKindFolder);
    startAndSetOut(trip);
    VLIM created;
    if (const auto wizard = trip.host.wizard(kCategoryRemoteDevice))
        wizard->RunEntry2(&folder, &trip.sample.products.multifunction, 1, &created);
    EXPECT_IF_SMOOTH(trip, model()->system(kLinuxSystem).devices, Contains(created.objectId));
}

void synchronise(Trip& trip)
{
    startAndSetOut(trip);
    const CvlComPtr<ITelvoZELQSync> chassis(trip.item(trip.sample.simulatedChassis));
    GUID job{};
    tTelvoCallerStatus status;
    const HRESULT started = chassis ? chassis->StartSyncAutoConfigure(&job, &status) : E_FAIL;
    const CvlBStr texts[] = {CvlBStr(status.description, true), CvlBStr(status.report, true)};
    trip.host.runJobsOnThreads();
    trip.host.waitForJobs();

    EXPECT_EQ(callCount("IovHostServices::ReportJobResult"), started == S_OK ? 1 : 0) << "someone waits for the job";
    EXPECT_IF_SMOOTH(
        trip, trip.host.log().jobResults,
        ElementsAre(FieldsAre(trip.sample.simulatedChassis, job, L"All chassis are configured.", 0, _, _)));
}

HWND listOf(HWND view)
{
    return FindWindowExA(view, nullptr, WC_LISTVIEWA, nullptr);
}

void listView(Trip& trip)
{
    const GUID folder = model()->system().scaleFolder;
    startAndSetOut(trip);
    std::vector<int> lines;
    trip.visitViews(folder, [&](HWND view) { lines.push_back(ListView_GetItemCount(listOf(view))); });
    EXPECT_IF_SMOOTH(trip, lines, ElementsAre(2));
}

void listViewFollowingRename(Trip& trip)
{
    const GUID folder = model()->system().scaleFolder;
    const CvlBStr name(L"Renamed");
    trip.startUp();
    int line = -1;
    trip.visitViews(folder, [&](HWND view) {
        trip.setOut();
        if (const auto scale = trip.item(trip.sample.unusedScale))
            scale->SetName(name.get());
        pumpMessages();
        LVFINDINFOA wanted{};
        wanted.flags = LVFI_STRING;
        wanted.psz = "Renamed";
        line = ListView_FindItem(listOf(view), -1, &wanted);
    });
    EXPECT_IF_SMOOTH(trip, line, Ge(0));
}

void showPanelView(Trip& trip, const GUID& id, const wchar_t* program)
{
    startAndSetOut(trip);
    int running = 0;
    trip.visitViews(id, [&](HWND view) {
        const auto panel = lastPanel(program);
        running += panel && panel->isRunning() && IsChild(view, panel->frontPanel());
    });
    EXPECT_IF_SMOOTH(trip, running, 1);
}

void settingsView(Trip& trip)
{
    showPanelView(trip, trip.sample.bench, L"DeviceSettings.gxt");
}

void dataSheetView(Trip& trip)
{
    showPanelView(trip, trip.sample.sensor, L"TEDSDatasheetView.gxt");
}

void errorView(Trip& trip)
{
    showPanelView(trip, addTask(L"Task", kRefusingSystem), L"ErrorView.gxt");
}

/// A device whose driver refuses it offers the error view in place of its own, with the handles that it did get.
void deviceErrorView(Trip& trip)
{
    showPanelView(trip, addDevice(trip.sample.products.multifunction, L"Far", {}, kRefusingSystem), L"ErrorView.gxt");
}

void writeReport(Trip& trip, const GUID& id, const std::wstring& expected)
{
    const auto writer = ReportWriter::create();
    startAndSetOut(trip);
    if (const CvlComPtr<IovReportable> item{trip.item(id)})
        item->WriteReport(L"", 0, 0, writer.get());
    EXPECT_IF_SMOOTH(trip, writer->html(), HasSubstr(expected));
}

void reportOnTask(Trip& trip)
{
    writeReport(trip, trip.sample.task10, L"100 mV/g");
}

void reportOnDevice(Trip& trip)
{
    writeReport(trip, trip.sample.bench, L"0x01A4F3C2");
}

void reportOnSwitch(Trip& trip)
{
    writeReport(trip, trip.sample.relayon, L"4x16 matrix");
}

constexpr Road kRoads[] = {
    {"StartUpAndShutDown", startUpAndShutDown},
    {"TreeOfChannels", treeOfChannels},
    {"TreeOfScales", treeOfScales},
    {"TreeOfRemoteTasks", treeOfRemoteTasks},
    {"TreeOfBoard", treeOfBoard},
    {"TreeOfRemoteNetworkDevice", treeOfRemoteNetworkDevice},
    {"TreeOfOtherItems", treeOfOtherItems},
    {"RenameChannel", renameChannel},
    {"RenameScale", renameScale},
    {"DeleteTask", deleteTask},
    {"DeleteSensor", deleteSensor},
    {"DeleteSelection", deleteSelection},
    {"ReserveFreeDevice", reserveFreeDevice},
    {"ReserveByOverride", reserveByOverride},
    {"Configure", configure},
    {"CreateSimulatedDevice", createSimulatedDevice},
    {"CreateOnRemoteSystem", createOnRemoteSystem},
    {"Synchronise", synchronise},
    {"ListView", listView},
    {"ListViewFollowingRename", listViewFollowingRename},
    {"SettingsView", settingsView},
    {"DataSheetView", dataSheetView},
    {"ErrorView", errorView},
    {"DeviceErrorView", deviceErrorView},
    {"ReportOnTask", reportOnTask},
    {"ReportOnDevice", reportOnDevice},
    {"ReportOnSwitch", reportOnSwitch},
};

} // namespace

std::span<const Road> roads()
{
    return kRoads;
}
