#include "sdk/SystemApi.h"
#include "standins/broker/Panels.h"
#include "standins/model/DriverCall.h"
#include "tests/fixture/ModuleTest.h"

#include <future>

using namespace standin;
using namespace testing;

namespace {

constexpr wchar_t kLinux[] = L"10.0.0.5";
constexpr wchar_t kWindows[] = L"10.0.0.6";
constexpr wchar_t kChoicePanel[] = L"ChooseOfflineDevice.gxt";
constexpr wchar_t kDiscoveryPanel[] = L"DeviceDiscovery.gxt";
constexpr wchar_t kFindDevices[] = L"Find Network VL-Telvo Devices";

constexpr GUID kNetworkEntry = "{81187BF0-D406-11DC-95FF-0800200C9A66}"_guid;
constexpr GUID kSimulatedEntry = "{60962856-019F-4EE0-8FF3-C234EF5659B7}"_guid;

const std::wstring kNoDialog = L"Unable to launch dialog.  Please confirm the driver software is installed correctly "
                               L"and that configuration support is included.\n";

/// The standard error box, as the stand-in's error-text panel words it.
Matcher<ShownMessage> isErrorBox(const std::wstring& text, const std::wstring& code, const std::wstring& source)
{
    return FieldsAre(StartsWith(text + L"Error " + code + L" occurred at " + source + L'\n'), L"Error", MB_ICONERROR);
}

Matcher<ShownMessage> isCreateNewError(const std::wstring& code)
{
    return isErrorBox(L"Create New Failed\n", code, L"Create New VL-Telvo Device...");
}

/// A local, a Linux and a Windows system.
class Systems : public ModuleTest {
protected:
    Systems()
    {
        addSystem(kLinux, L"Real-Time Linux 5.10");
        addSystem(kWindows);
    }

    std::vector<ShownMessage> takeMessages()
    {
        const auto messages = host.log().messages;
        host.clearLog();
        return messages;
    }

    void expectNothingHeld()
    {
        EXPECT_EQ(openCount(kConfigUISession), 0);
        EXPECT_EQ(openCount(kConfigHandle), m_configHandles);
        EXPECT_EQ(openCount("thread"), 0);
        EXPECT_EQ(openCount("panel"), 0);
        EXPECT_TRUE(IsWindowEnabled(host.mainWindow()));
    }

    /// Has the user close the discovery panel, after checking the two handles that it was given.
    static void expectDiscoveryOn(const std::wstring& machine)
    {
        const auto checkHandles = [machine](ScriptedPanel& panel) {
            const auto locked = model();
            const Handle* config = locked->findHandle(panel.get<std::uint32_t>(L"configHandle"), kConfigHandle);
            const Handle* session = locked->findHandle(panel.get<std::uint32_t>(L"tarvenHandle"), kConfigUISession);
            ASSERT_TRUE(config && session);
            EXPECT_EQ(config->machine, machine);
            EXPECT_EQ(session->machine, machine);
        };
        panelScript(kDiscoveryPanel).user = {checkHandles, user::pressesCancel};
    }

private:
    const int m_configHandles = openCount(kConfigHandle);
};

class Wizard : public Systems {
protected:
    static VLIM folderOf(const std::wstring& machine)
    {
        return makeMoniker(machine.c_str(), machine.empty() ? kDeviceFolder : kRemoteDeviceFolder, kKindFolder);
    }

    static GUID addProduct(LONG storageClass, LONG bus = 0)
    {
        return addClass(kClassStandaloneDevice, L"Product", {{10865, storageClass}, {8998, bus}});
    }

    static void userChooses(const GUID& product)
    {
        panelScript(kChoicePanel).user = {user::enters(L"deviceClassID", widen(GuidToPlainText(product))),
                                          user::enters(L"PXIChassis", 2), user::enters(L"PXISlot", 7), user::pressesOk};
    }

    static std::vector<GUID> devicesOf(const std::wstring& machine = {}) { return model()->system(machine).devices; }

    HRESULT run(const GUID& entry, const std::wstring& machine = {})
    {
        const VLIM folder = folderOf(machine);
        created.Clear();
        return wizard->RunEntry(&folder, &entry, 1, &created);
    }

    const CvlComPtr<IovCreateNewWizard5> wizard = host.wizard(kCategoryDevice);
    VLIM created;
};

TEST_F(Wizard, OffersEntriesByTargetComponentAndDriver)
{
    const struct {
        std::wstring name;
        int icon;
        GUID id;
    } known[] = {{L"VL-Telvo Device", -12112, {}},
                 {L"Network VL-Telvo Devices", -12115, kNetworkEntry},
                 {L"Simulated VL-Telvo Device or Modular Instrument", -12134, kSimulatedEntry}};
    enum {
        Group,
        Network,
        Simulated
    };
    const struct {
        std::wstring machine;
        bool component, compatible;
        std::vector<int> entries;
    } cases[] = {
        {L"", true, true, {Network, Simulated}},
        {L"", false, true, {Group, Network, Simulated}},
        {L"", true, false, {}},
        {kLinux, true, true, {Network, Simulated}},
        {kLinux, false, true, {Group, Network, Simulated}},
        {kWindows, true, true, {Simulated}},
        {kWindows, false, true, {Group, Simulated}},
        {kWindows, true, false, {}},
    };

    std::set<GUID, GuidLess> groups{GUID{}};
    for (const auto& [machine, component, compatible, expected] : cases) {
        SCOPED_TRACE(Message() << machine << ' ' << component << ' ' << compatible);
        model()->system(machine).components = {L"other", component ? L"telvo" : L"Telvo"};
        model()->system(machine).driverCompatible = compatible;
        const GUID category = machine.empty() ? kCategoryDevice : kCategoryRemoteDevice;

        HRESULT answer = E_FAIL;
        const auto entries = entriesOf(host.wizard(category).get(), category, folderOf(machine), &answer);
        EXPECT_EQ(answer, S_OK);
        ASSERT_EQ(entries.size(), expected.size());

        GUID group{};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const WizardEntry& entry = entries[i];
            EXPECT_EQ(entry.name, known[expected[i]].name);
            EXPECT_TRUE(isIcon(entry.icon, known[expected[i]].icon));
            EXPECT_TRUE(isIcon(entry.secondIcon, known[expected[i]].icon));
            EXPECT_EQ(entry.parent, group);
            EXPECT_EQ(entry.word, 1U);
            EXPECT_EQ(entry.flags, expected[i] == Group ? 0U : 0x10U);
            if (expected[i] == Group)
                EXPECT_TRUE(groups.insert(group = entry.id).second);
            else
                EXPECT_EQ(entry.id, known[expected[i]].id);
        }
    }
}

TEST_F(Wizard, OffersNothingInOtherCategoriesOrWithoutTheStore)
{
    HRESULT answer = E_FAIL;
    EXPECT_THAT(entriesOf(wizard.get(), kCategoryScale, folderOf(L""), &answer), IsEmpty());
    EXPECT_EQ(answer, S_OK);

    failCall("ovsGetConfiguration");
    EXPECT_THAT(entriesOf(wizard.get(), kCategoryDevice, folderOf(L""), &answer), IsEmpty());
    EXPECT_EQ(answer, S_OK);
}

TEST_F(Wizard, DoesNotTakeASystemThatGivesNoNameForTheLocalOne)
{
    const VLIM folder = folderOf(kLinux);
    for (const char* call : {"IovSystemItem::GetSystemObject", "IovRemoteSystem::GetMachineName"}) {
        SCOPED_TRACE(call);
        failCall(call, {.result = E_ACCESSDENIED});
        ULONG count = 9;
        OvkCreateNewRecord stale;
        OvkCreateNewRecord* records = &stale;
        EXPECT_EQ(wizard->GetEntriesForItem2(kCategoryRemoteDevice, &folder, &count, &records), E_FAIL);
        EXPECT_EQ(count, 0U);
        EXPECT_EQ(records, nullptr);
        EXPECT_EQ(run(addProduct(14798), kLinux), E_FAIL);
        EXPECT_THAT(devicesOf(), IsEmpty());
        stopFailingCalls();
    }
}

TEST_F(Wizard, AnswersTheSmallOperationsAndRefusesNullPointers)
{
    DWORD first = 1;
    DWORD second = 1;
    EXPECT_EQ(wizard->Method6(0), E_NOTIMPL);
    EXPECT_EQ(wizard->Method7(0, &kSimulatedEntry, &first, &second), S_OK);
    EXPECT_EQ(first | second, 0U);

    const VLIM folder = folderOf(L"");
    ULONG count = 0;
    OvkCreateNewRecord* records = nullptr;
    EXPECT_EQ(wizard->Method7(0, &kSimulatedEntry, &first, nullptr), E_POINTER);
    EXPECT_EQ(wizard->GetEntriesForItem2(kCategoryDevice, nullptr, &count, &records), E_POINTER);
    EXPECT_EQ(wizard->GetEntriesForItem2(kCategoryDevice, &folder, nullptr, &records), E_POINTER);
    EXPECT_EQ(wizard->GetEntriesForItem2(kCategoryDevice, &folder, &count, nullptr), E_POINTER);
    EXPECT_EQ(wizard->RunEntry(nullptr, &kSimulatedEntry, 1, &created), E_POINTER);
    EXPECT_EQ(wizard->RunEntry(&folder, nullptr, 1, &created), E_POINTER);
    EXPECT_EQ(wizard->RunEntry(&folder, &kSimulatedEntry, 1, nullptr), E_POINTER);
}

TEST_F(Wizard, CreatesTheChosenDeviceWithChassisAndSlotWhereItsKindHasThem)
{
    const std::map<tAttributeID, ULONG> inSlot{{9001, 2}, {9002, 7}};
    const struct {
        std::wstring machine;
        LONG storageClass, bus;
        std::wstring name;
        std::map<tAttributeID, ULONG> position;
    } cases[] = {
        {L"", 14798, 12583, L"PXI2Slot7", inSlot}, {kLinux, 14798, 14706, L"PXI2Slot7", inSlot},
        {L"", 15867, 12583, L"SimDev1", inSlot},   {L"", 14810, 0, L"SimDev2", {}},
        {kWindows, 16149, 14828, L"SimDev1", {}},
    };
    for (const auto& [machine, storageClass, bus, name, position] : cases) {
        SCOPED_TRACE(Message() << machine << ' ' << storageClass << ' ' << bus);
        const GUID product = addProduct(storageClass, bus);
        userChooses(product);

        ASSERT_EQ(run(kSimulatedEntry, machine), S_OK);

        ASSERT_THAT(devicesOf(machine), Contains(created.objectId));
        EXPECT_EQ(orEmpty<wchar_t>(created.machine), machine);
        const Object device = model()->object(created.objectId);
        EXPECT_EQ(device.classId, product);
        EXPECT_EQ(device.name(), name);
        EXPECT_EQ(device.driver.properties, position);
        EXPECT_EQ(device.properties.at(kTagSimulated), standin::Property(true));
        EXPECT_THAT(takeMessages(), IsEmpty());
        expectNothingHeld();
    }
}

TEST_F(Wizard, SavesOnAWorkerWhileTheProgressDialogHoldsTheMainWindow)
{
    const HWND mainWindow = host.mainWindow();
    DWORD worker = 0;
    onCall("saveObjectInSourceStorage", [&] {
        worker = GetCurrentThreadId();
        // The other thread answers only from the dialog's polling, which comes after it is shown.
        SendMessageA(mainWindow, WM_NULL, 0, 0);
        EXPECT_FALSE(IsWindowEnabled(mainWindow));
        HWND dialog = nullptr;
        do
            dialog = FindWindowExA(nullptr, dialog, WC_DIALOG, nullptr);
        while (dialog && GetWindow(dialog, GW_OWNER) != mainWindow);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_TRUE(FindWindowExW(dialog, nullptr, L"Static", L"Loading, please wait..."));
    });
    userChooses(addProduct(14798));

    EXPECT_EQ(run(kSimulatedEntry), S_OK);

    EXPECT_THAT(worker, AllOf(Ne(0U), Ne(GetCurrentThreadId())));
    expectNothingHeld();
}

TEST_F(Wizard, TakesAnyOtherEntryForADeviceClassAndDoesNotSimulateIt)
{
    ASSERT_EQ(run(addProduct(14798)), S_OK);

    EXPECT_EQ(lastPanel(kChoicePanel), nullptr);
    ASSERT_THAT(devicesOf(), ElementsAre(created.objectId));
    EXPECT_EQ(model()->object(created.objectId).properties.at(kTagSimulated), standin::Property(false));
}

TEST_F(Wizard, CreatesNothingAndSaysNothingOnCancelOrForAnotherStorageClass)
{
    userChooses(addProduct(14798));
    panelScript(kChoicePanel).user.back() = user::pressesCancel;
    EXPECT_EQ(run(kSimulatedEntry), S_OK);

    userChooses(addProduct(14804));
    EXPECT_EQ(run(kSimulatedEntry), S_OK);

    EXPECT_THAT(devicesOf(), IsEmpty());
    EXPECT_EQ(created.kind, GUID{});
    EXPECT_THAT(takeMessages(), IsEmpty());
    expectNothingHeld();
}

// The explorer shuts the provider down while the user chooses, and the user then presses OK.
TEST_F(Wizard, CreatesNothingWhenTheShutdownCameDuringTheChoice)
{
    userChooses(addProduct(14798));
    panelScript(kChoicePanel).user.back() = [&](ScriptedPanel& panel) {
        host.disconnect();
        panel.pressOk();
    };
    run(kSimulatedEntry);
    EXPECT_THAT(devicesOf(), IsEmpty());
    EXPECT_EQ(created.kind, GUID{});
}

// The explorer may keep the wizard past the shutdown, and its host may be gone by then.
TEST_F(Wizard, RunsAndOffersNothingAfterTheShutdown)
{
    userChooses(addProduct(14798));
    host.disconnect();
    for (const GUID& entry : {kSimulatedEntry, kNetworkEntry}) {
        EXPECT_EQ(run(entry), E_FAIL);
        EXPECT_EQ(created.kind, GUID{});
    }
    EXPECT_THAT(devicesOf(), IsEmpty());
    EXPECT_EQ(callCount("pvInitialize"), 0);
    EXPECT_THAT(takeMessages(), IsEmpty());

    HRESULT answer = E_FAIL;
    EXPECT_THAT(entriesOf(wizard.get(), kCategoryDevice, folderOf(L""), &answer), IsEmpty());
    EXPECT_EQ(answer, S_OK);
}

TEST_F(Wizard, SaysWhenTheTargetLacksTheDeviceType)
{
    userChooses(newId());

    EXPECT_EQ(run(kSimulatedEntry), S_OK);

    EXPECT_THAT(takeMessages(),
                ElementsAre(ShownMessage{L"The required device information was not present on the target. Please "
                                         L"update, install, or re-install the software assocated with this device.",
                                         L"Create New Failed", MB_OK}));
    EXPECT_EQ(callCount("tThreadControllerFactory::create"), 0);
    expectNothingHeld();
}

TEST_F(Wizard, ReportsEachFailureAndLeavesNothingOpen)
{
    const ShownMessage noStorage{L"The Create New operation failed because the connection to the OVK storage failed.",
                                 L"Create New Failed", MB_OK};
    const struct {
        GUID entry;
        const char* call;
        HRESULT answer;
        Matcher<ShownMessage> message;
    } cases[] = {
        {kSimulatedEntry, "ovsGetConfiguration", -7, noStorage},
        {kSimulatedEntry, "pvInitialize", E_FAIL, noStorage},
        {kNetworkEntry, "getConfigUISession", E_FAIL, noStorage},
        {kSimulatedEntry, "tThreadControllerFactory::create", E_FAIL, isCreateNewError(L"-7")},
        {kSimulatedEntry, "getSDCClassAttributeI32", E_FAIL, isCreateNewError(L"-7")},
        {kSimulatedEntry, "setDefaultNameForPXIDevice", E_FAIL, isCreateNewError(L"-7")},
        {kSimulatedEntry, "saveObjectInSourceStorage", E_FAIL, isCreateNewError(L"-7")},
    };
    userChooses(addProduct(14798, 12583));
    for (const auto& [entry, call, answer, message] : cases) {
        SCOPED_TRACE(call);
        failCall(call, {.result = -7});

        EXPECT_EQ(run(entry), answer);

        EXPECT_THAT(takeMessages(), ElementsAre(message));
        EXPECT_THAT(devicesOf(), IsEmpty());
        expectNothingHeld();
        stopFailingCalls();
    }
}

TEST_F(Wizard, AnExceptionOnTheWorkerEndsTheWaitAndIsReported)
{
    onCall("releaseConfigUISession", [] { failCall("IovsObject::GetID", {.result = -7}); });

    EXPECT_EQ(run(addProduct(14798)), E_FAIL);

    EXPECT_THAT(takeMessages(), ElementsAre(isCreateNewError(L"-7")));
    expectNothingHeld();
}

TEST_F(Wizard, APanelThatDoesNotLoadGivesItsOwnBoxAndThenTheWizards)
{
    removePanel(kChoicePanel);
    removePanel(kDiscoveryPanel);
    for (const auto& [entry, source] :
         {std::pair{kSimulatedEntry, L"VL-Telvo Device"}, {kNetworkEntry, L"Network VL-Telvo Devices"}}) {
        EXPECT_EQ(run(entry), E_FAIL);
        EXPECT_THAT(takeMessages(),
                    ElementsAre(isErrorBox(kNoDialog, L"-223801", source), isCreateNewError(L"-223801")));
        expectNothingHeld();
    }
}

TEST_F(Wizard, SearchesAllNetworkInterfacesOnlyOfTheLocalSystem)
{
    for (const std::wstring machine : {L"", kLinux}) {
        expectDiscoveryOn(machine);

        EXPECT_EQ(run(kNetworkEntry, machine), S_OK);

        ASSERT_TRUE(lastPanel(kDiscoveryPanel));
        EXPECT_EQ(lastPanel(kDiscoveryPanel)->get<bool>(L"supportsMultipleNetworkInterfaces"), machine.empty());
        expectNothingHeld();
    }
    EXPECT_THAT(takeMessages(), IsEmpty());
}

class NetworkFolder : public Systems {
protected:
    CvlComPtr<IovItemUI5> folderOf(const std::wstring& machine)
    {
        return machine.empty() ? host.item(kNetworkFolder) : host.item(kRemoteNetworkFolder, machine.c_str());
    }
};

TEST_F(NetworkFolder, OffersTheSearchOnLocalAndLinuxSystemsThatHaveTheDriver)
{
    const struct {
        std::wstring machine, component;
        bool offered;
        DWORD flag;
    } cases[] = {
        {L"", L"telvo", true, 0x10},  {L"", L"other", false, 0},         {kLinux, L"telvo", true, 0x10},
        {kLinux, L"TELVO", false, 0}, {kWindows, L"telvo", false, 0x10}, {kWindows, L"other", false, 0},
    };
    for (const auto& [machine, component, offered, flag] : cases) {
        SCOPED_TRACE(Message() << machine << ' ' << component);
        model()->system(machine).components = {component};
        const auto folder = folderOf(machine);
        ASSERT_TRUE(folder);

        EXPECT_EQ(popupMenuOf(folder.get()).size(), offered ? 1U : 0U);
        EXPECT_EQ(toolbarOf(folder.get()).size(), offered ? 1U : 0U);
        for (const DWORD given : {0x105U, 0x115U}) {
            DWORD flags = given;
            EXPECT_EQ(folder->GetFlags(&flags), 0x00040208);
            EXPECT_EQ(flags, 0x105 | flag);
        }
    }
    EXPECT_EQ(folderOf(L"")->GetFlags(nullptr), E_POINTER);
}

TEST_F(NetworkFolder, PutsItsButtonInTheExplorersGroup)
{
    const MenuItem entry = popupMenuOf(folderOf(L"").get()).at(0);
    const MenuItem button = toolbarOf(folderOf(L"").get()).at(0);

    for (const MenuItem& item : {entry, button}) {
        EXPECT_EQ(item.text, kFindDevices);
        EXPECT_EQ(item.command.guid, kNetworkEntry);
        EXPECT_TRUE(isIcon(item.icon, -12115));
        EXPECT_EQ(item.kind | item.placement, 0U);
        // The status text is there, and blank.
        EXPECT_EQ(item.sizeAndFields & 0x80, 0x80U);
        EXPECT_EQ(item.secondText, L"");
    }
    EXPECT_EQ(entry.parent.guid, GUID{});
    EXPECT_EQ(button.parent.guid, "{8313DFC5-B55E-4EBF-9F11-27EFFD192549}"_guid);
}

TEST_F(NetworkFolder, OffersNothingWhenItsSystemsFolderCannotBeHad)
{
    failCall("IovHost::CheckItem");
    const auto folder = folderOf(kLinux);
    ASSERT_TRUE(folder);

    DWORD flags = 0x10;
    folder->GetFlags(&flags);
    EXPECT_EQ(flags, 0U);
    EXPECT_THAT(popupMenuOf(folder.get()), IsEmpty());
}

TEST_F(NetworkFolder, RunsTheDiscoveryPanelForItsOwnSystem)
{
    for (const std::wstring machine : {L"", kLinux}) {
        expectDiscoveryOn(machine);
        recordCalls();

        EXPECT_EQ(choose(folderOf(machine), kFindDevices), S_OK);

        ASSERT_TRUE(lastPanel(kDiscoveryPanel));
        EXPECT_EQ(lastPanel(kDiscoveryPanel)->get<bool>(L"supportsMultipleNetworkInterfaces"), machine.empty());
        EXPECT_THAT(recordedCalls({"pvFinalize", "releaseConfigUISession"}),
                    ElementsAre("pvFinalize", "releaseConfigUISession"));
    }
    EXPECT_THAT(takeMessages(), IsEmpty());
}

TEST_F(NetworkFolder, ReportsAFailedConnectionAndAMissingPanel)
{
    for (const char* call : {"pvInitializeSessionWithURL", "getConfigUISession"}) {
        SCOPED_TRACE(call);
        failCall(call, {.times = 1});
        choose(folderOf(L""), kFindDevices);
        EXPECT_THAT(takeMessages(), ElementsAre(ShownMessage{L"The Find Network VL-Telvo Devices operation failed "
                                                             L"because the connection to the OVK storage failed.",
                                                             L"Find Network VL-Telvo Devices Failed", MB_OK}));
        expectNothingHeld();
    }

    removePanel(kDiscoveryPanel);
    choose(folderOf(L""), kFindDevices);
    EXPECT_THAT(takeMessages(), ElementsAre(isErrorBox(kNoDialog, L"-223801", L"Network VL-Telvo Devices")));
    expectNothingHeld();
}

constexpr wchar_t kReassignPanel[] = L"ReassignDeviceNamesDlg.gxt";
constexpr GUID kProviderHelp = "{C044A883-9016-4912-8E12-A4D884474194}"_guid;
constexpr GUID kDriverHelp = "{C044A883-9016-4901-8E12-A4D884474194}"_guid;
constexpr GUID kAssistantHelp = "{549BA08E-41DE-4633-8ABF-DA1C2EA11120}"_guid;
constexpr GUID kReassign = "{70CEE4CD-AA15-43C4-93EB-42ED6FD1DB9E}"_guid;
constexpr GUID kUsbSelector = "{1EDCBCA2-9A19-4EA0-808F-CC46394481AC}"_guid;

std::string g_helpTopic;

HWND WINAPI noteHelpTopic(HWND, const char* topic, UINT, DWORD_PTR)
{
    g_helpTopic = topic;
    return GetDesktopWindow();
}

/// Points one of a module's imports elsewhere, for as long as the module stays loaded.
bool redirectImport(HMODULE module, std::string_view name, void* replacement)
{
    BYTE* const base = reinterpret_cast<BYTE*>(module);
    const auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const DWORD imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports); library->Name; ++library) {
        auto* slot = reinterpret_cast<void**>(base + library->FirstThunk);
        for (auto* entry = reinterpret_cast<DWORD*>(base + library->OriginalFirstThunk); *entry; ++entry, ++slot) {
            if (!IMAGE_SNAP_BY_ORDINAL(*entry) && name == reinterpret_cast<char*>(base + *entry + sizeof(WORD)))
                return WriteProcessMemory(GetCurrentProcess(), slot, &replacement, sizeof replacement, nullptr);
        }
    }
    return false;
}

class MenuBar : public Systems {
protected:
    static Matcher<ShownMessage> isReassignError(const std::wstring& code)
    {
        return FieldsAre(StartsWith(L"Error when reassigning device names to default values:\n\nError " + code +
                                    L" occurred at Reassign Device Names to Default Values\n"),
                         L"Reassign Device Names to Default Values", MB_ICONERROR);
    }

    void reassign(std::uint32_t location, const std::wstring& address = {}, PanelAction button = user::pressesOk)
    {
        panelScript(kReassignPanel).user = {user::enters(L"ConfigLocation", location),
                                            user::enters(L"IPAddress", address), std::move(button)};
        EXPECT_EQ(item->Execute(kReassign, 0), S_OK);
    }

    std::vector<std::wstring> names() const { return {model()->object(local).name(), model()->object(remote).name()}; }

    const CvlComPtr<IovItemUI5> item = host.globalItem();
    const GUID local = addDevice(kClassStandaloneDevice, L"Bench");
    const GUID remote = addDevice(kClassStandaloneDevice, L"Rig", {}, kLinux);
};

TEST_F(MenuBar, HasTwoSubmenusWithFiveCommands)
{
    const Menu menu = menuBarOf(item.get());
    ASSERT_EQ(menu.size(), 7U);
    const GUID help = menu[0].command.guid;
    const GUID tools = menu[4].command.guid;
    const struct {
        std::wstring text;
        GUID command, parent;
        long position;
        DWORD kind, placement;
    } expected[] = {
        {L"VL-Telv&o", help, "{D235E58E-871C-4C20-817A-DC6FBCEDCFB8}"_guid, 0, 3, 500900000},
        {L"OVK Help for VL-Telvo", kProviderHelp, help, 0, 3, 1010000},
        {L"VL-Telvo Help", kDriverHelp, help, 1, 3, 1009900},
        {L"Trello&q", kAssistantHelp, help, 2, 3, 1009800},
        {L"VL-Telv&o Configuration", tools, "{5BBF3E20-6B9F-11D3-9E8F-006097B77FC1}"_guid, 1, 3, 500900000},
        {L"Reassign Device &Names to Default Values...", kReassign, tools, 0, 3, 1007900},
        {L"VL-Telvo USB Driver Selector", kUsbSelector, tools, 1, 0, 0},
    };
    for (std::size_t i = 0; i < menu.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu[i].text, expected[i].text);
        EXPECT_EQ(menu[i].type, i == 0 || i == 4 ? OvkEntryType::Submenu : OvkEntryType::Command);
        EXPECT_EQ(menu[i].command.guid, expected[i].command);
        EXPECT_EQ(menu[i].parent.guid, expected[i].parent);
        EXPECT_EQ(menu[i].position, expected[i].position);
        EXPECT_EQ(menu[i].kind, expected[i].kind);
        EXPECT_EQ(menu[i].placement, expected[i].placement);
        // A submenu has no status text at all, a command a blank one; none has an icon.
        EXPECT_EQ(menu[i].sizeAndFields & 0x90, i == 0 || i == 4 ? 0U : 0x80U);
        EXPECT_EQ(menu[i].secondText, L"");
        EXPECT_EQ(menu[i].icon, nullptr);
    }
    EXPECT_THAT(menuBarOf(item.get()).at(0).command.guid, AllOf(Ne(help), Ne(tools)));
}

TEST_F(MenuBar, EachHelpCommandOpensItsOwnFile)
{
    ASSERT_TRUE(redirectImport(module.handle(), "HtmlHelpA", reinterpret_cast<void*>(noteHelpTopic)));
    registry.setText(kLegacyDriverKey, L"VL-DAQ Directory", LR"(C:\Legacy\)");
    const std::string explorer = narrow(installationFolder()) + "Orvikan\\";

    for (const auto& [command, file] : {std::pair{kProviderHelp, explorer + R"(Help\OVKTelvoProvider.chm)"},
                                        {kDriverHelp, R"(C:\Legacy\Docs\daqhelp.chm)"},
                                        {kAssistantHelp, explorer + R"(Assistants\Trelloq\help\taskconfig.chm)"}}) {
        EXPECT_EQ(item->Execute(command, 0), S_OK);
        EXPECT_EQ(g_helpTopic, file);
    }
}

TEST_F(MenuBar, TheUsbSelectorOnlyInforms)
{
    EXPECT_EQ(item->Execute(kUsbSelector, 0), S_OK);
    EXPECT_THAT(takeMessages(),
                ElementsAre(FieldsAre(HasSubstr(L"USB acquisition device"), L"VL-Telvo USB Driver Selector", MB_OK)));
}

TEST_F(MenuBar, ReassignsTheNamesOfTheChosenSystemOnly)
{
    reassign(0, L"", user::pressesCancel);
    EXPECT_THAT(names(), ElementsAre(L"Bench", L"Rig"));
    EXPECT_THAT(writesTo(kReassignPanel), IsSupersetOf({"configHandle: u32 1234", "language: string english"}));

    reassign(1, kLinux);
    EXPECT_THAT(names(), ElementsAre(L"Bench", L"Dev1"));

    Transaction(kLinux).rename(remote, L"Rig");
    reassign(0, kLinux);
    EXPECT_THAT(names(), ElementsAre(L"Dev1", L"Rig"));
    EXPECT_THAT(takeMessages(), IsEmpty());
}

TEST_F(MenuBar, ReassigningLocallyWaitsForTheDelayedInitialisation)
{
    host.disconnect();
    ASSERT_EQ(host.connect(provider.get()), S_OK);

    // The job is held back until the user has confirmed and the command has had time to go on without it.
    std::promise<void> confirmed;
    std::promise<void> commandEnded;
    const std::jthread explorer([&] {
        EXPECT_EQ(confirmed.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(commandEnded.get_future().wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        EXPECT_EQ(host.runJobs(), S_OK);
    });
    reassign(0, L"", [&](ScriptedPanel& panel) {
        panel.pressOk();
        confirmed.set_value();
    });
    commandEnded.set_value();

    EXPECT_THAT(names(), ElementsAre(L"Dev1", L"Rig"));
    EXPECT_THAT(takeMessages(), IsEmpty());
}

// The explorer shuts the provider down while the user is in the panel, and the user then presses OK.
TEST_F(MenuBar, ReassignsNothingWhenTheShutdownCameDuringThePanel)
{
    for (const auto& [location, address] : {std::pair{0U, L""}, std::pair{1U, kLinux}}) {
        SCOPED_TRACE(location);
        reassign(location, address, [&](ScriptedPanel& panel) {
            host.disconnect();
            panel.pressOk();
        });
        EXPECT_THAT(names(), ElementsAre(L"Bench", L"Rig"));
        EXPECT_EQ(openCount("driver session"), 0);
        host.connect(provider.get());
        host.runJobs();
    }
}

TEST_F(MenuBar, ReassignsNothingOnAnUnreachableOrUnnamedSystem)
{
    const auto expectUnreachable = [&] {
        EXPECT_THAT(takeMessages(),
                    ElementsAre(ShownMessage{L"Unable to connect to the remote system.\n\nCheck the IP address and the "
                                             L"state of the remote system, then retry this operation.",
                                             L"", MB_ICONERROR},
                                isReassignError(L"-50256")));
        EXPECT_THAT(names(), ElementsAre(L"Bench", L"Rig"));
    };

    for (const wchar_t* address : {L"10.9.9.9", L""}) {
        SCOPED_TRACE(address);
        reassign(1, address);
        expectUnreachable();
    }
    reassign(1, kLinux, [](ScriptedPanel& panel) {
        failCall("IvlPVBroker::GetStringControl", {.times = 1});
        panel.pressOk();
    });
    expectUnreachable();
}

TEST_F(MenuBar, RespectsALockUnlessItCannotBeAsked)
{
    model()->system(kLinux).locked = true;
    reassign(1, kLinux);
    EXPECT_THAT(takeMessages(),
                ElementsAre(ShownMessage{L"The remote system is locked.  You must unlock the system to perform this "
                                         L"operation.",
                                         L"", MB_ICONERROR},
                            isReassignError(L"-50256")));
    EXPECT_THAT(names(), ElementsAre(L"Bench", L"Rig"));

    for (const char* call :
         {"ovrcCreateRemoteDiscovery2", "IovRemoteDiscovery::GetRemoteSystem", "IovRemoteSystemLock::IsLocked"}) {
        SCOPED_TRACE(call);
        Transaction(kLinux).rename(remote, L"Rig");
        failCall(call, {.times = 1});
        reassign(1, kLinux);
        EXPECT_THAT(names(), ElementsAre(L"Bench", L"Dev1"));
        EXPECT_THAT(takeMessages(), IsEmpty());
    }
}

TEST_F(MenuBar, ReportsADriverErrorAnUnreadableChoiceAndAMissingPanel)
{
    failCall("reassignDeviceNames", {.result = -7, .times = 1});
    reassign(0);
    EXPECT_THAT(takeMessages(), ElementsAre(isReassignError(L"-7")));

    panelScript(kReassignPanel).user = {[](ScriptedPanel& panel) {
        panel.pressOk();
        failCall("IvlPVBroker::GetU32Control");
    }};
    item->Execute(kReassign, 0);
    EXPECT_THAT(takeMessages(), ElementsAre(isReassignError(L"-50256")));
    stopFailingCalls();

    removePanel(kReassignPanel);
    item->Execute(kReassign, 0);
    EXPECT_THAT(takeMessages(), ElementsAre(isErrorBox(kNoDialog, L"-223801", L"")));
    EXPECT_THAT(names(), ElementsAre(L"Bench", L"Rig"));
}

} // namespace
