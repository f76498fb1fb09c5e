// What a user can do with a device, and the synchronisation that other components run through a ZELQ chassis.

#include "tests/module/devices/DeviceFixture.h"

#include "sdk/SystemApi.h"
#include "sdk/driver/TelvoInterfaces.h"
#include "standins/model/DriverCall.h"

#include <future>

using namespace standin;
using namespace testing;

namespace {

constexpr wchar_t kReserve[] = L"Reserve Network Device";
constexpr wchar_t kUnreserve[] = L"Unreserve Network Device";
constexpr wchar_t kReconnect[] = L"Reconnect Network Device";
// Ends in a blank line because the driver's own report is appended to it. EachFailureHasItsBox
// spells out the joined text.
constexpr wchar_t kCouldNotReserve[] =
    L"The network device could not be reserved.  The error report from the device driver is as follows:\n\n";
constexpr char kPersist[] = "IovSysFramework::Persist";

/// Each entry as "text placement", in hexadecimal.
std::vector<std::string> layoutOf(const Menu& menu)
{
    std::vector<std::string> layout;
    for (const Texts texts = textsOf(menu); const MenuItem& entry : menu) {
        EXPECT_EQ(entry.kind, 3U);
        // The size of the layout is the index of the current entry, since each pass adds exactly
        // one line; skipping an entry would pair all later ones with the wrong text. The placement
        // is padded to four digits, so 0xF00 reads "0F00".
        layout.push_back(formatText("%s %04lX", narrow(texts[layout.size()]).c_str(), entry.placement));
    }
    return layout;
}

// Looks the entry up by its exact text. A missing entry gives false just as a disabled one does,
// so a test that expects false does not prove that the entry is there.
bool isEntryEnabled(const Device& device, const std::wstring& text)
{
    const Menu menu = popupMenuOf(device.item.get());
    const auto entry = std::ranges::find(menu, text, &MenuItem::text);
    return entry != menu.end() && isEnabled(device.item.get(), entry->command);
}

/// The id that the stand-in driver gives an object's copy in memory, as panels take it.
std::wstring inMemoryIdOf(GUID id)
{
    // Flips all 16 bits of Data2 and leaves the rest, so a Data2 of 0x1234 becomes 0xEDCB. The
    // parameter is a copy, and the caller's id stays as it was.
    id.Data2 = ~id.Data2;
    return widen(GuidToPlainText(id));
}

// Walks the top-level windows of the system's dialog class, going on after the last one found,
// until one has the given owner. The owner has to be compared because dialogs of other programs
// turn up in the same search. Returns null when there is none.
HWND dialogOwnedBy(HWND owner)
{
    HWND dialog = nullptr;
    do
        dialog = FindWindowExA(nullptr, dialog, "#32770", nullptr);
    while (dialog && GetWindow(dialog, GW_OWNER) != owner);
    return dialog;
}

class NetworkDevices : public DeviceFixture {
protected:
    // A device with the given reservation state. By the tests below, 7000 is reserved by this
    // system, 7001 is free and 7002 is reserved by another system.
    Device networkDevice(ULONG reservation, const wchar_t* machine = L"")
    {
        return device(m_class, {{kTagReservationState, reservation}}, machine);
    }

    static ULONG reservationOf(const Device& device)
    {
        return std::get<ULONG>(model()->object(device.id).properties.at(kTagReservationState));
    }

    // Matches the box by the start of its text, its caption and its style, where 4 is MB_YESNO.
    // What follows the first sentence is left open.
    static auto isOverrideQuestion()
    {
        return FieldsAre(StartsWith(L"Another system has the network device reserved."), L"Override Reservation?", 4U);
    }

    // The bus kind attribute brings the reservation and reconnect entries. A device of the plain
    // chassis class shows just Help, as the next test checks.
    const GUID m_class = product({{kClassAttrBusKind, LONG{14828}}}, kClassKTRAChassis);
};

TEST_F(NetworkDevices, TheEntriesFollowTheReservation)
{
    const auto popup = [](const Device& device) { return layoutOf(popupMenuOf(device.item.get())); };
    const auto toolbar = [](const Device& device) { return layoutOf(toolbarOf(device.item.get())); };

    EXPECT_THAT(popup(networkDevice(7000)),
                ElementsAre("Unreserve Network Device 6070", "Reconnect Network Device 6050", "Help 3080"));
    EXPECT_THAT(toolbar(networkDevice(7000)), ElementsAre("Unreserve Network Device 1A01"));
    // A device that another system holds (7002) offers Reserve like a free one, because overriding
    // goes through the same command. A Linux target gets the same entries as the local system.
    for (const Device& free : {networkDevice(7001), networkDevice(7002), networkDevice(7001, kLinuxTarget)}) {
        EXPECT_THAT(popup(free),
                    ElementsAre("Reserve Network Device 6080", "Reconnect Network Device 6050", "Help 3080"));
        EXPECT_THAT(toolbar(free), ElementsAre("Reserve Network Device 1A01"));
    }
    // Without a reservation state there is nothing to reserve or release, but Reconnect stays, as
    // it does not depend on that state.
    EXPECT_THAT(popup(device(m_class)), ElementsAre("Reconnect Network Device 6050", "Help 3080"));

    // Other components run these commands by their GUIDs.
    const Look unreserve{kUnreserve, "{F3F8FD72-B534-4E17-B143-AD4C0C4D25DB}"_guid,
                         L"Make network device available to other systems for reservation.", 259};
    const Look reserve{kReserve, "{693B7EDC-C718-42CF-9CF3-DF83071B2966}"_guid,
                       L"Reserves network device for exclusive use by this system.", 258};
    const Look reconnect{kReconnect, "{9485389E-B8C9-4AA7-B389-7A20354ABA9D}"_guid,
                         L"Reassign the IP / Hostname of the network device.", 266};
    const Look help{L"Help", {}, L"", 0};
    for (const auto& [reservation, entry] : {std::pair{7000UL, unreserve}, std::pair{7001UL, reserve}}) {
        const Device shown = networkDevice(reservation);
        expectLooks(popupMenuOf(shown.item.get()), {entry, reconnect, help});
        expectLooks(toolbarOf(shown.item.get()), {entry});
    }

    // Each of these devices has the free state 7001 and differs from the ones above in one
    // respect: a Windows target, simulation, or a class without the bus kind. Each of the three is
    // enough to remove both commands from both places.
    for (const Device& other :
         {networkDevice(7001, kWindowsTarget), device(m_class, {{kTagReservationState, 7001UL}, {kTagSimulated, true}}),
          device(kClassKTRAChassis, {{kTagReservationState, 7001UL}})}) {
        EXPECT_THAT(popup(other), ElementsAre("Help 3080"));
        EXPECT_THAT(toolbar(other), IsEmpty());
    }
}

// The explorer may still build the menus of a device that something holds past the shutdown, when its host may be
// gone. On a remote system the menus ask the host what kind of system it is.
TEST_F(NetworkDevices, MenusBuiltAfterTheShutdownAskNoHost)
{
    const Device remote = networkDevice(7001, kWindowsTarget);
    host.disconnect();
    EXPECT_THAT(layoutOf(popupMenuOf(remote.item.get())), ElementsAre("Help 3080"));
    EXPECT_THAT(layoutOf(toolbarOf(remote.item.get())), IsEmpty());
}

// The explorer may still run a command of a device that something holds past the shutdown. The command does nothing,
// since what it would open no shutdown is left to close.
TEST_F(NetworkDevices, RunNoCommandAfterTheShutdown)
{
    const struct {
        const char* command;
        Device device;
        GUID id;
    } commands[] = {
        {"Reconnect", networkDevice(7000, kLinuxTarget), "{9485389E-B8C9-4AA7-B389-7A20354ABA9D}"_guid},
        {"Reserve", networkDevice(7001), "{F3F8FD72-B534-4E17-B143-AD4C0C4D25DB}"_guid},
        {"Configure Simulated ZELQ Chassis", device(kClassZELQChassis, {{kTagSimulated, true}}),
         "{DA547B64-D652-414D-BBB2-2FD7CC8FACAC}"_guid},
    };
    // The scripts are there for the failing case: a panel that did open would get its OK, and its
    // calls would show up in the recording.
    for (const wchar_t* panel : {L"ReconnectNetworkDevice.gxt", L"ZELQConfig.gxt"})
        panelScript(panel).user = {user::pressesOk};
    host.disconnect();
    for (const auto& [command, shown, id] : commands) {
        SCOPED_TRACE(command);
        // Recording starts afresh for each row, so calls made while the devices were built or the
        // host was disconnected do not count.
        recordCalls();
        // Runs the command by its GUID, so the result does not depend on which entries the menu
        // still shows after the shutdown.
        EXPECT_EQ(shown.item->Execute(id, 0), E_UNEXPECTED);
        EXPECT_THAT(recordedCalls(), IsEmpty());
        EXPECT_THAT(host.log().messages, IsEmpty());
    }
}

TEST_F(NetworkDevices, ReservingAndReleasingReachTheDevicesOwnSystem)
{
    for (const wchar_t* machine : {L"", kLinuxTarget}) {
        const Device shown = networkDevice(7001, machine);
        EXPECT_EQ(choose(shown.item, kReserve), S_OK);
        EXPECT_EQ(reservationOf(shown), 7000U);
        EXPECT_EQ(choose(shown.item, kUnreserve), S_OK);
        EXPECT_EQ(reservationOf(shown), 7001U);

        // The same notification is listed twice, and the matcher needs a separate one for each, so
        // Reserve and Unreserve must both have told the host. Further notifications are allowed.
        const Notification told{machine, shown.id, 0xDD6};
        EXPECT_THAT(host.log().notifications, IsSupersetOf({told, told}));
        EXPECT_THAT(host.log().messages, IsEmpty());
        // The request travels in a property of its own, which must not stay behind in the stored
        // object.
        EXPECT_FALSE(model()->object(shown.id).properties.contains(kTagReservationRequest));
    }
}

TEST_F(NetworkDevices, TheRequestRunsOnAnotherThreadBehindTheProgressDialog)
{
    // The request is answered only once this thread has dispatched a message, which the dialog has to do.
    static std::promise<void>* dispatched;
    // These are static because the timer procedure below is a plain function pointer, and a lambda
    // converts to one only when it captures nothing.
    static std::wstring progressText;
    static bool mainWindowEnabled;
    std::promise<void> answer;
    dispatched = &answer;
    const auto answered = answer.get_future();
    DWORD worker = 0;
    // Holds the request until the timer has fired. If Persist ran on the test's own thread, this
    // wait would block the one thread that can dispatch the timer, and the test would hang.
    // Waiting, unlike get, leaves the future usable, so a later pass through the hook returns at
    // once.
    onCall(kPersist, [&] {
        worker = GetCurrentThreadId();
        answered.wait();
    });
    const Device shown = networkDevice(7001);
    // The timer fires from the message loop that runs behind the progress dialog, so the callback
    // sees the dialog while the request is still pending. It stops the timer first, because
    // setting the promise a second time would throw.
    SetTimer(host.mainWindow(), 1, 1, [](HWND window, UINT, UINT_PTR timer, DWORD) CALLBACK {
        KillTimer(window, timer);
        wchar_t text[64]{};
        GetDlgItemTextW(dialogOwnedBy(window), 9002, text, std::size(text));
        progressText = text;
        mainWindowEnabled = IsWindowEnabled(window);
        dispatched->set_value();
    });

    choose(shown.item, kReserve);
    EXPECT_NE(worker, GetCurrentThreadId());
    EXPECT_EQ(progressText, kReserve);
    EXPECT_FALSE(mainWindowEnabled);
    EXPECT_TRUE(IsWindowEnabled(host.mainWindow()));

    // A main window that was disabled before the command has to be disabled after it. The dialog
    // must therefore restore the earlier state and not simply enable its owner.
    EnableWindow(host.mainWindow(), FALSE);
    choose(shown.item, kUnreserve);
    EXPECT_FALSE(IsWindowEnabled(host.mainWindow()));
}

TEST_F(NetworkDevices, AnotherSystemsReservationIsOverriddenOnlyOnYes)
{
    const Device shown = networkDevice(7002);
    host.answerWith({IDNO});
    choose(shown.item, kReserve);
    EXPECT_THAT(host.log().messages, ElementsAre(isOverrideQuestion()));
    // A question that could not be shown counts as a No: the reservation of the other system stays
    // and nothing is persisted.
    failCall("IovHostServices::MessageBox", {.times = 1});
    choose(shown.item, kReserve);
    EXPECT_EQ(callCount(kPersist), 0);
    EXPECT_THAT(host.log().notifications, IsEmpty());

    host.answerWith({IDYES});
    choose(shown.item, kReserve);
    // A Yes leads to a single Persist. The state was already known to be 7002, so no plain request
    // is tried before the override.
    EXPECT_EQ(callCount(kPersist), 1);
    EXPECT_EQ(reservationOf(shown), 7000U);
}

TEST_F(NetworkDevices, AnOverrideIsNotSentWhenTheShutdownCameDuringTheQuestion)
{
    const Device shown = networkDevice(7002);
    // The host goes away while the question is up, and the Yes arrives after that. A check made
    // before the box is not enough; the command has to look again once the box has closed.
    host.onMessageBox = [&](const ShownMessage&) {
        host.disconnect();
        return IDYES;
    };
    choose(shown.item, kReserve);
    EXPECT_EQ(callCount(kPersist), 0);
    EXPECT_EQ(reservationOf(shown), 7002U);
}

TEST_F(NetworkDevices, APlainRequestThatIsRefusedAsksToOverride)
{
    // The device looks free when the command starts, so a plain request goes out first. After No
    // the state stays 7002 and the host hears nothing; after Yes the override leaves 7000 and the
    // host is notified.
    for (const auto& [answer, reservation] : {std::pair{IDNO, 7002UL}, std::pair{IDYES, 7000UL}}) {
        const Device shown = networkDevice(7001);
        // Another system takes the device at the very moment of the request, after the command has
        // read 7001. This is how the refusal comes from the driver and not from the state that the
        // command saw.
        onCall(kPersist, [&] { setProperty(shown.id, kTagReservationState, 7002UL); });
        host.answerWith({answer});
        choose(shown.item, kReserve);
        EXPECT_EQ(reservationOf(shown), reservation);
        EXPECT_THAT(host.log().messages, ElementsAre(isOverrideQuestion()));
        EXPECT_EQ(host.log().notifications.empty(), answer == IDNO);
    }
}

TEST_F(NetworkDevices, EachFailureHasItsBox)
{
    // The call that fails, the result it gives, the details that the driver has ready, and the box
    // expected. The first code has a text of its own and drops the details. E_FAIL puts the
    // details after the general text and one more line break. With no details the box shows the
    // result as a signed decimal, so 0x80070005 reads -2147024891. The failed thread creation
    // shows E_FAIL and not its own -5.
    const struct {
        const char* call;
        HRESULT fault;
        const wchar_t* details;
        std::wstring text;
    } cases[] = {
        {kPersist, static_cast<HRESULT>(0x80040378), L"ignored",
         L"The network device failed to respond to the requested operation.\n\n"
         L"Please confirm the device is connected to the network and try again."},
        {kPersist, E_FAIL, L"Ger\u00E4t \u8A2D", kCouldNotReserve + std::wstring(L"\nGer\u00E4t \u8A2D")},
        {kPersist, E_ACCESSDENIED, L"", L"An unexpected error has occurred.\n\nError Code: -2147024891"},
        {"tThreadControllerFactory::create", -5, L"", L"An unexpected error has occurred.\n\nError Code: -2147467259"},
        // The code that Persist gives for another system's reservation means no such thing before Persist.
        {"IovSysPropertyBag::Clone", static_cast<HRESULT>(0x80040370), L"",
         L"An unexpected error has occurred.\n\nError Code: -2147220624"},
        {"IovSysPropertyBag::SetULong", static_cast<HRESULT>(0x80040370), L"",
         L"An unexpected error has occurred.\n\nError Code: -2147220624"},
    };
    for (const auto& row : cases) {
        // Both directions share their error handling, so each fault is tried with Reserve and with
        // Unreserve and must give the same box.
        for (const auto& [reservation, command] : {std::pair{7001UL, kReserve}, std::pair{7000UL, kUnreserve}}) {
            const Device shown = networkDevice(reservation);
            model()->system().persistDetails = row.details;
            failCall(row.call, {.result = row.fault, .times = 1});
            choose(shown.item, command);
            EXPECT_THAT(host.log().messages, ElementsAre(ShownMessage{row.text, L"Error", 0x10}));
            // The host is told even when the request failed, and exactly once, while the stored
            // state stays what it was.
            EXPECT_THAT(host.log().notifications, ElementsAre(Notification{L"", shown.id, 0xDD6}));
            EXPECT_EQ(reservationOf(shown), reservation);
        }
    }
}

TEST_F(NetworkDevices, WithoutABagNothingIsPersisted)
{
    const Device shown = networkDevice(7001);
    model()->object(shown.id).properties.clear();
    // Run by GUID, because without a reservation state the menu offers neither command. Both must
    // still end in an error box when the properties cannot be had.
    shown->Execute("{693B7EDC-C718-42CF-9CF3-DF83071B2966}"_guid, 0);
    shown->Execute("{F3F8FD72-B534-4E17-B143-AD4C0C4D25DB}"_guid, 0);
    EXPECT_THAT(host.log().messages, ElementsAre(isErrorBox(kCouldNotReserve, kReserve, -50150),
                                                 isErrorBox(kCouldNotReserve, kUnreserve, -50150)));
    EXPECT_EQ(callCount(kPersist), 0);
}

TEST_F(NetworkDevices, ReconnectRunsItsPanelInASessionOfItsOwn)
{
    const Device shown = networkDevice(7000, kLinuxTarget);
    // Reconnect needs an explicit zero: with the property missing the entry is disabled, just as
    // with a value of 1.
    EXPECT_FALSE(isEntryEnabled(shown, kReconnect));
    setProperty(shown.id, kTagReconnectBlocked, LONG{1});
    EXPECT_FALSE(isEntryEnabled(shown, kReconnect));
    setProperty(shown.id, kTagReconnectBlocked, LONG{0});
    EXPECT_TRUE(isEntryEnabled(shown, kReconnect));

    // The panel's session adds a configuration handle to the one that the item holds. The count
    // taken here is compared at the end, after two failed runs and one good one, so a handle
    // leaked by any of them shows.
    const int handles = openCount(kConfigHandle);
    // A session that does not open ends the command without a box, whereas a panel that does not
    // open gives one. The host is notified in neither case, since nothing was reconnected.
    failCall("pvInitializeSessionWithURL", {.times = 1});
    choose(shown.item, kReconnect);
    EXPECT_THAT(host.log().messages, IsEmpty());
    failCall("IvlPVBroker::OpenGXRef", {.times = 1});
    choose(shown.item, kReconnect);
    EXPECT_THAT(host.log().messages, ElementsAre(isErrorBox(kUnableToLaunch, kReconnect, -223801)));
    EXPECT_THAT(host.log().notifications, IsEmpty());

    std::wstring machine;
    // Looks up the machine behind the panel's handle while the panel runs, because the session is
    // closed once the panel is done. This is why the step comes before the press of OK in the
    // script.
    const auto noteMachine = [&](ScriptedPanel& panel) {
        machine = model()->handles.at(panel.get<std::uint32_t>(L"configHandle")).machine;
    };
    panelScript(L"ReconnectNetworkDevice.gxt").user = {noteMachine, user::pressesOk};
    choose(shown.item, kReconnect);
    EXPECT_EQ(lastPanel(L"ReconnectNetworkDevice.gxt")->text(L"Object Name"), L"Dev1");
    EXPECT_EQ(machine, kLinuxTarget);
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{kLinuxTarget, shown.id, 0xDD6}));
    EXPECT_EQ(openCount(kConfigHandle), handles);
}

using SimulatedChassis = DeviceFixture;

TEST_F(SimulatedChassis, IsConfiguredInItsPanel)
{
    const Device chassis = device(kClassZELQChassis, {{kTagSimulated, true}});
    EXPECT_THAT(layoutOf(popupMenuOf(chassis.item.get())),
                ElementsAre("Help 3080", "Configure Simulated ZELQ Chassis... 6090"));
    EXPECT_THAT(layoutOf(toolbarOf(chassis.item.get())), ElementsAre("Configure Simulated ZELQ Chassis... 1B01"));
    const Look configure{L"Configure Simulated ZELQ Chassis...", "{DA547B64-D652-414D-BBB2-2FD7CC8FACAC}"_guid, L"",
                         -11124};
    expectLooks(popupMenuOf(chassis.item.get()), {{L"Help", {}, L"", 0}, configure});
    expectLooks(toolbarOf(chassis.item.get()), {configure});

    panelScript(L"ZELQConfig.gxt").user = {user::pressesOk};
    EXPECT_EQ(choose(chassis.item, L"Configure Simulated ZELQ Chassis..."), S_OK);
    // The panel works on the copy in memory and gets the id of that copy, while the host is
    // notified about the id of the stored chassis.
    EXPECT_EQ(lastPanel(L"ZELQConfig.gxt")->text(L"zelqChassisGUIDStr"), inMemoryIdOf(chassis.id));
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{L"", chassis.id, 0xDD6}));
    // The host is notified while the session is still open, and the session is released last.
    EXPECT_THAT(recordedCalls({"getConfigUISession", "IvlPVBroker::RunGX", "IovHostServices::NotifyItem",
                               "releaseConfigUISession"}),
                ElementsAre("getConfigUISession", "IvlPVBroker::RunGX", "IovHostServices::NotifyItem",
                            "releaseConfigUISession"));
}

TEST_F(SimulatedChassis, OutlivesItsPanelWhenTheExplorerDropsItMeanwhile)
{
    Device chassis = device(kClassZELQChassis, {{kTagSimulated, true}});
    // After the reset the host holds the item and this pointer does not count as a reference, just
    // as when the explorer runs a command.
    IovItemUI5* borrowed = chassis.item.get();
    chassis.item.reset();
    const int handles = openCount(kConfigHandle);
    // Takes away the host's reference while the panel is up. The handle count must not fall yet,
    // because the running command has to keep the item alive until it returns.
    const auto drop = [&](ScriptedPanel&) {
        host.dropItem(chassis.id);
        EXPECT_EQ(openCount(kConfigHandle), handles);
    };

    panelScript(L"ZELQConfig.gxt").user = {drop, user::pressesOk};
    EXPECT_EQ(borrowed->Execute("{DA547B64-D652-414D-BBB2-2FD7CC8FACAC}"_guid, 0), S_OK);
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{L"", chassis.id, 0xDD6}));
    // With the command finished the item's last reference is gone, and its handle with it. The
    // borrowed pointer must not be used from here on.
    EXPECT_EQ(openCount(kConfigHandle), handles - 1);
}

TEST_F(SimulatedChassis, ThePanelDoesNotRunAfterAFailure)
{
    bool ran = false;
    panelScript(L"ZELQConfig.gxt").onRun = [&](ScriptedPanel&) { ran = true; };
    panelScript(L"ZELQConfig.gxt").user = {user::pressesOk};
    // The code in the box depends on the step. A failed session shows its own result, -7, while a
    // panel that does not open shows -223801, whatever result was set for the call.
    for (const auto& [call, code] :
         {std::pair{"getConfigUISession", -7}, std::pair{"IvlPVBroker::OpenGXRef", -223801}}) {
        const Device chassis = device(kClassZELQChassis, {{kTagSimulated, true}});
        failCall(call, {.result = -7, .times = 1});
        choose(chassis.item, L"Configure Simulated ZELQ Chassis...");
        EXPECT_THAT(host.log().messages, ElementsAre(isErrorBox(kUnableToLaunch, L"Configuration", code)));
        EXPECT_THAT(host.log().notifications, IsEmpty());
        EXPECT_EQ(openCount(kConfigUISession), 0);
    }
    EXPECT_FALSE(ran);
}

TEST_F(SimulatedChassis, ThePanelRunsWhenTheCopyCannotBeFound)
{
    const Device chassis = device(kClassZELQChassis, {{kTagSimulated, true}});
    panelScript(L"ZELQConfig.gxt").user = {user::pressesOk};
    // Without a matching copy the panel still runs and gets an empty id; the user sees no box, and
    // the host is notified as usual.
    failCall("getMatchingGUIDFromInMemoryStorage", {.result = -7, .times = 1});
    EXPECT_EQ(choose(chassis.item, L"Configure Simulated ZELQ Chassis..."), S_OK);
    EXPECT_EQ(lastPanel(L"ZELQConfig.gxt")->text(L"zelqChassisGUIDStr"), L"00000000-0000-0000-0000-000000000000");
    EXPECT_THAT(host.log().messages, IsEmpty());
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{L"", chassis.id, 0xDD6}));
    EXPECT_EQ(openCount(kConfigUISession), 0);
}

class MeasurementDevices : public DeviceFixture {
protected:
    static constexpr wchar_t kPage[] = L"DevicePowerUpPage.gxt";

    // A device whose class has all the entries by default. The defaults are inserted after the
    // changes, and insert does not replace a key that is there, so the caller's value wins: a help
    // attribute of 0 stays 0.
    Device board(const ClassAttributes& changes = {}, const Properties& properties = {}, const wchar_t* machine = L"")
    {
        ClassAttributes attributes = changes;
        attributes.insert({{kClassAttrProductText, std::wstring(L"VL 6000")},
                           {kClassAttrTelvoHelp, 1UL},
                           {kClassAttrTaskCreation, 1UL},
                           {kClassAttrTEDSSupport, std::vector<ULONG>{0, 1}},
                           {kClassAttrConfigPages, Texts{L"Missing.pvb::Page.gxt", kPage}}});
        return device(product(attributes), properties, machine);
    }

    /// Runs Configure, where the user says whether to reset the device and then presses a button of the sheet.
    void configure(const Device& device, bool reset, int button)
    {
        // Runs as the last step of the page's script. The page is a child window, so its root
        // ancestor is the sheet, whose caption is noted for the test.
        const auto press = [this, button](ScriptedPanel& page) {
            HWND sheet = GetAncestor(page.frontPanel(), GA_ROOT);
            wchar_t text[64]{};
            GetWindowTextW(sheet, text, std::size(text));
            m_caption = text;
            // Posted and not sent, so the sheet handles the button from its message loop, once
            // this step of the script has returned.
            PostMessageA(sheet, PSM_PRESSBUTTON, button, 0);
        };
        panelScript(kPage).user = {user::enters(L"ResetDeviceOnExit", reset), press};
        // Starts a new recording, so driverCalls afterwards covers this one run of the sheet and
        // not earlier ones.
        recordCalls();
        EXPECT_EQ(choose(device.item, L"Configure..."), S_OK);
    }

    static std::vector<std::string> driverCalls() { return recordedCalls({"pvSaveConfiguration", "deviceReset"}); }

    std::wstring m_caption;
};

TEST_F(MeasurementDevices, TheEntriesFollowTheDeviceClass)
{
    const Device full = board({}, {{kTagToolbarSeparator, true}});
    EXPECT_THAT(layoutOf(popupMenuOf(full.item.get())),
                ElementsAre("Help 3080", "VL-Telvo Help 3050", "Create Task... 9060", "Configure TEDS... 9040",
                            "- 9000", "Configure... 6030", "- 6000"));
    EXPECT_THAT(layoutOf(toolbarOf(full.item.get())),
                ElementsAre("Configure... 1E01", "- 1800", "- 0F00", "Create Task... 0C01", "Configure TEDS... 0601"));
    const Look createTask{L"Create Task...", "{782A39C0-A2B7-48E4-A1FA-AC45AAF7B43E}"_guid, L"", 116};
    const Look configureTEDS{L"Configure TEDS...", "{7D72F71D-C047-4985-801D-33BD99A92C57}"_guid, L"", 174};
    const Look configure{L"Configure...", "{ADCAE3AA-5702-4C6A-85E4-2B4E30D1EEFE}"_guid, L"", -11124};
    // The expected looks leave out the entries whose text is "-", so seven popup entries are
    // compared with five looks.
    expectLooks(popupMenuOf(full.item.get()),
                {{L"Help", {}, L"", 0},
                 {L"VL-Telvo Help", "{C044A883-9016-4901-8E12-A4D884474194}"_guid, L"", 0},
                 createTask,
                 configureTEDS,
                 configure});
    expectLooks(toolbarOf(full.item.get()), {configure, createTask, configureTEDS});

    // Task creation counts only for a class that has the legacy help.
    const Device bare = board({{kClassAttrTelvoHelp, 0UL},
                               {kClassAttrTEDSSupport, std::vector<ULONG>{0, 2}},
                               {kClassAttrConfigPages, Texts{L"DeviceGeneralPage1.gxt", L"", L"DeviceXTBPage1.gxt",
                                                             L"moduleconfiggeneral.GXT"}}});
    // The bare device keeps the default task creation attribute of 1 and loses Create Task through
    // the missing help alone. Its TEDS values and page names bring no entry either; with these
    // four names there is no page to configure, so Configure is absent and its command disabled.
    EXPECT_THAT(layoutOf(popupMenuOf(bare.item.get())), ElementsAre("Help 3080", "- 6000"));
    EXPECT_THAT(toolbarOf(bare.item.get()), IsEmpty());
    EXPECT_FALSE(isEnabled(bare.item.get(), {"{ADCAE3AA-5702-4C6A-85E4-2B4E30D1EEFE}"_guid}));
}

TEST_F(MeasurementDevices, AMissingDeviceTakesNoSensorsAndNoTask)
{
    // Both devices are absent, and one of them is simulated. Simulation makes up for the absence,
    // so the two entries are disabled only for the first, while Configure works for that one too.
    const Device missing = board({}, {{kTagPresent, LONG{0}}});
    const Device simulated = board({}, {{kTagPresent, LONG{0}}, {kTagSimulated, true}});
    EXPECT_TRUE(isEntryEnabled(missing, L"Configure..."));
    for (const wchar_t* entry : {L"Configure TEDS...", L"Create Task..."}) {
        EXPECT_TRUE(isEntryEnabled(simulated, entry));
        EXPECT_FALSE(isEntryEnabled(missing, entry));
        // Choosing a disabled entry must open no panel, which the count after the loop checks.
        choose(missing.item, entry);
    }
    EXPECT_EQ(callCount("IvlPVBroker::OpenGXRef"), 0);
}

TEST_F(MeasurementDevices, ConfigureSavesOnOkAndResetsOnRequest)
{
    const Device shown = board({}, {}, kWindowsTarget);
    // The reset is asked for and the sheet is then cancelled: neither a save nor a reset may
    // follow. The tick counts only together with OK, and the save then comes before the reset.
    configure(shown, true, PSBTN_CANCEL);
    EXPECT_THAT(driverCalls(), IsEmpty());
    EXPECT_EQ(m_caption, L"Configuration: VL 6000 Dev1");
    configure(shown, false, PSBTN_OK);
    EXPECT_THAT(driverCalls(), ElementsAre("pvSaveConfiguration"));
    configure(shown, true, PSBTN_OK);
    EXPECT_THAT(driverCalls(), ElementsAre("pvSaveConfiguration", "deviceReset"));
    EXPECT_THAT(host.log().messages, IsEmpty());
    // Three runs of the sheet leave one session open, so the item keeps its session and uses it
    // again. The Configure TEDS command, in contrast, releases its own after each run.
    EXPECT_EQ(openCount(kConfigUISession), 1);
}

TEST_F(MeasurementDevices, ConfigureNeitherSavesNorResetsWhenTheShutdownCameDuringTheSheet)
{
    const Device shown = board({}, {}, kWindowsTarget);
    // The user ticks the reset, the host goes away, and OK is pressed after that. The sheet closes
    // as usual and the command succeeds, but nothing may reach the driver any more.
    panelScript(kPage).user = {user::enters(L"ResetDeviceOnExit", true), [&](ScriptedPanel& page) {
                                   host.disconnect();
                                   PostMessageA(GetAncestor(page.frontPanel(), GA_ROOT), PSM_PRESSBUTTON, PSBTN_OK, 0);
                               }};
    recordCalls();
    EXPECT_EQ(choose(shown.item, L"Configure..."), S_OK);
    EXPECT_THAT(driverCalls(), IsEmpty());
}

// The explorer shuts the provider down while the sheet is up, and the user then opens a panel from a page: the panel
// runs over the page without a word to the host that the provider has let go of.
TEST_F(MeasurementDevices, APageLeftOpenAtTheShutdownReachesTheHostNoMore)
{
    const Device shown = board();
    // Keeps the calls to both host interfaces, as their names share the prefix "IovHost". Calls to
    // the driver and to the panel library are expected here and left out.
    const auto hostCalls = [] {
        std::vector<std::string> calls = recordedCalls();
        std::erase_if(calls, [](const std::string& call) { return !call.starts_with("IovHost"); });
        return calls;
    };
    definePanel(L"Inner.gxt").user = {user::pressesOk};
    panelScript(kPage).user = {[&](ScriptedPanel&) {
                                   host.disconnect();
                                   // Recording starts after the disconnect, so the calls that
                                   // belong to the shutdown itself do not count.
                                   recordCalls();
                               },
                               user::opensSubPanel("Inner.gxt"),
                               [&](ScriptedPanel& page) {
                                   EXPECT_THAT(hostCalls(), IsEmpty());
                                   PostMessageA(GetAncestor(page.frontPanel(), GA_ROOT), PSM_PRESSBUTTON, PSBTN_CANCEL,
                                                0);
                               }};
    EXPECT_EQ(choose(shown.item, L"Configure..."), S_OK);
    EXPECT_EQ(lastPanel(L"Inner.gxt")->isOpen(), false);
    // Checked once more after the sheet has closed, because closing it could also call the host.
    EXPECT_THAT(hostCalls(), IsEmpty());
}

TEST_F(MeasurementDevices, AFailedSaveOrResetIsShown)
{
    // Each box shows its own step's failure, also after the session of the pages did not open.
    for (const bool sessionOpens : {true, false}) {
        SCOPED_TRACE(sessionOpens ? "session open" : "no session");
        const Device shown = board();
        host.clearLog();
        if (!sessionOpens)
            failCall("getConfigUISession", {.result = -9, .times = 1});
        // Three different codes tell the steps apart. The boxes must show -7 for the save and -8
        // for the reset, and the -9 of the session must appear in neither.
        failCall("pvSaveConfiguration", {.result = -7, .times = 1});
        failCall("deviceReset", {.result = -8, .times = 1});
        configure(shown, true, PSBTN_OK);
        // The reset is still tried after the save has failed, so two boxes come up, in the order
        // of the steps.
        EXPECT_THAT(host.log().messages,
                    ElementsAre(isErrorBox(L"", L"Configuration", -7),
                                isErrorBox(L"The device reset has failed.  The error report from the device driver is "
                                           L"as follows:\n\n",
                                           L"Reset Device", -8)));
    }
}

TEST_F(MeasurementDevices, OkSavesWhenTheSessionOfThePagesDidNotOpen)
{
    const Device shown = board();
    const auto before = model()->system().changeNumber;
    failCall("getConfigUISession", {.result = -9, .times = 1});
    configure(shown, false, PSBTN_OK);
    EXPECT_THAT(driverCalls(), ElementsAre("pvSaveConfiguration"));
    // The change number shows that the changes reached the stored system, which the recorded call
    // alone would not prove.
    EXPECT_GT(model()->system().changeNumber, before);
    EXPECT_THAT(host.log().messages, IsEmpty());
    EXPECT_EQ(openCount(kConfigUISession), 0);

    // The item keeps no failure: the next Configure opens the session.
    configure(shown, false, PSBTN_OK);
    // The fault was set for one call, so this run can open the session, and the item then holds
    // it.
    EXPECT_EQ(openCount(kConfigUISession), 1);
}

TEST_F(MeasurementDevices, AnUnreadableProductTextDoesNotLoseTheChanges)
{
    const Device shown = board();
    const auto before = model()->system().changeNumber;
    // Set without a limit, so each read of the product text during the run fails. The text serves
    // the sheet's caption, and a caption that cannot be built must not stop the save.
    failCall("getSDCClassAttributeString");
    configure(shown, false, PSBTN_OK);
    EXPECT_GT(model()->system().changeNumber, before);
}

TEST_F(MeasurementDevices, ConfigureSaysSoWhenNoPageIsInstalled)
{
    choose(board({{kClassAttrConfigPages, Texts{L"Missing.pvb::Page.gxt"}}}).item, L"Configure...");
    // The box takes the place of the sheet and bears the caption that the sheet would have had. In
    // the other tests a missing page next to an installed one is passed over without a box.
    EXPECT_THAT(host.log().messages, ElementsAre(ShownMessage{kUnableToLaunch, L"Configuration: VL 6000 Dev1", 0}));
    EXPECT_THAT(driverCalls(), IsEmpty());
}

TEST_F(MeasurementDevices, ConfigureTEDSWorksOnACopyAndAlwaysReleasesItsSession)
{
    const Device shown = board();
    failCall("IvlPVBroker::OpenGXRef", {.times = 1});
    choose(shown.item, L"Configure TEDS...");
    EXPECT_THAT(host.log().messages, ElementsAre(isErrorBox(kUnableToLaunch, L"VL-Telvo TEDS Interface", -223801)));
    EXPECT_EQ(openCount(kConfigUISession), 0);

    panelScript(L"ConfigureTEDS.gxt").user = {user::pressesOk};
    choose(shown.item, L"Configure TEDS...");
    // The panel gets the id of the copy in memory, while the notification names the stored device.
    EXPECT_EQ(lastPanel(L"ConfigureTEDS.gxt")->text(L"OVS Object"), inMemoryIdOf(shown.id));
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{L"", shown.id, 0x804}));
    EXPECT_EQ(openCount(kConfigUISession), 0);
}

TEST_F(MeasurementDevices, CreateTaskPresetsTheDeviceAndStartsTheExplorersFlow)
{
    const Device shown = board({}, {}, kWindowsTarget);
    recordCalls();
    choose(shown.item, L"Create Task...");
    const auto preset = lastPanel(L"subSetDefaultDeviceGUID.gx");
    // Unlike the TEDS and chassis panels, this one gets the id of the stored device and not that
    // of the copy in memory.
    EXPECT_EQ(preset->text(L"_DeviceGUID"), widen(GuidToPlainText(shown.id)));
    EXPECT_THAT(preset->path(), EndsWith(L"Orvikan\\assistants\\trelloq\\common\\supportfiles\\automationGXs.pvb\\"
                                         L"subSetDefaultDeviceGUID.gx"));
    const GUID data = "{F5D1D4DE-69B2-498F-AC42-617EAAFD68DB}"_guid;
    EXPECT_THAT(
        host.log().createNewRequests,
        ElementsAre(CreateNewRequest{kWindowsTarget, data, data, "{4F4910A5-76B4-46AA-96E2-7741F5C54D92}"_guid}));
    // The preset panel stays open until the host has started its flow, and is closed after that.
    EXPECT_THAT(recordedCalls({"IvlPVBroker::RunGX", "IovHostServices::CreateNew", "IvlPVBroker::CloseGXRef"}),
                ElementsAre("IvlPVBroker::RunGX", "IovHostServices::CreateNew", "IvlPVBroker::CloseGXRef"));

    failCall("IvlPVBroker::OpenGXRef");
    choose(shown.item, L"Create Task...");
    // Still the one request of the first run: when the preset panel does not open, the flow must
    // not start without its device.
    EXPECT_THAT(host.log().createNewRequests, SizeIs(1));
    // Both runs shared one broker, so it is fetched once and kept.
    EXPECT_EQ(callCount("VlOvkGetPVBroker"), 1);
}

TEST_F(MeasurementDevices, CreateTaskNeedsNoVersionOfTheConfigurationLibrary)
{
    // The library's folder is the parent of this one, and holds no version ini.
    registry.setText(kLegacyDriverKey, L"HWConfigPath", installationFolder() + L"Orvikan\\daqConfig");
    const Device shown = board();
    choose(shown.item, L"Create Task...");
    EXPECT_THAT(host.log().messages, IsEmpty());
    EXPECT_THAT(host.log().createNewRequests, SizeIs(1));
}

TEST_F(MeasurementDevices, CreateTaskNeedsABroker)
{
    const Device shown = board();
    failCall("VlOvkGetPVBroker", {.times = 1});
    choose(shown.item, L"Create Task...");
    // Without a broker the preset panel cannot run, so the user gets a box and the host no
    // request.
    EXPECT_THAT(host.log().messages, ElementsAre(isErrorBox(kUnableToLaunch, L"VL-Telvo", -50150)));
    EXPECT_THAT(host.log().createNewRequests, IsEmpty());
}

/// A caller's record that frees its texts.
struct CallerStatus : tTelvoCallerStatus {
    // The code is set before the call, because the operations read it as well as write it: a
    // caller's earlier error stops them.
    explicit CallerStatus(std::int32_t given = 0) { code = given; }
    // A copy would free the same two strings a second time.
    CallerStatus(const CallerStatus&) = delete;
    CallerStatus& operator=(const CallerStatus&) = delete;

    ~CallerStatus()
    {
        // The operations fill in the texts and the caller owns them. SysFreeString accepts null,
        // so a record that got no texts needs no check.
        SysFreeString(description);
        SysFreeString(report);
    }
};

class ChassisSynchronisation : public DeviceFixture {
protected:
    // Starts a job through the given member function and returns the id that the item gave it. The
    // call goes through the raw pointer, as the ->* operator is not forwarded by a smart pointer's
    // ->.
    GUID start(decltype(&ITelvoZELQSync::StartSyncAutoConfigure) operation = &ITelvoZELQSync::StartSyncAutoConfigure)
    {
        GUID job{};
        EXPECT_EQ((m_sync.get()->*operation)(&job, &m_status), S_OK);
        return job;
    }

    Device m_chassis = device(kClassZELQChassis);
    // Built from the item above, so it has to be declared after it. It is a reference of its own:
    // releasing the item takes a reset of both.
    CvlComPtr<ITelvoZELQSync> m_sync{m_chassis.item};
    CallerStatus m_status;
};

TEST_F(ChassisSynchronisation, ConnectionsAreThoseOfTheItemsTarget)
{
    // Connections belong to a target system and not to an item: a module on the Linux target must
    // not see what the local chassis added.
    const CvlComPtr<ITelvoZELQSync> remote(device(kClassZELQModule, {}, kLinuxTarget).item);
    EXPECT_EQ(m_sync->AddSyncConnections(L"a => b", &m_status), S_OK);
    EXPECT_EQ(remote->AddSyncConnections(L"c => d", &m_status), S_OK);
    CvlBStr connections;
    EXPECT_EQ(remote->GetSyncConnections(connections.put(), &m_status), S_OK);
    EXPECT_EQ(connections.view(), L"c => d");

    EXPECT_EQ(m_sync->RemoveSyncConnections(L"a => b", &m_status), S_OK);
    m_sync->GetSyncConnections(connections.put(), &m_status);
    EXPECT_EQ(connections, CvlBStr(L""));
    EXPECT_EQ(m_status.code, 0);

    // Removing the same connection again is an error of the driver. It arrives in the caller's
    // status, while the HRESULT stays S_OK, so a caller has to look at both.
    EXPECT_EQ(m_sync->RemoveSyncConnections(L"a => b", &m_status), S_OK);
    EXPECT_EQ(m_status.code, -200002);
    EXPECT_STREQ(m_status.description, L"Status -200002");
}

TEST_F(ChassisSynchronisation, ACallersErrorStopsEverythingAndAWarningNothing)
{
    // Started before the recording, so the cancel below names a job that exists and would reach
    // the driver if the caller's error did not stop it.
    const GUID running = start();
    CallerStatus failed(-1);
    BSTR connections = nullptr;
    GUID job{};
    recordCalls();
    EXPECT_EQ(m_sync->GetSyncConnections(&connections, &failed), S_OK);
    EXPECT_EQ(m_sync->AddSyncConnections(L"a", &failed), S_OK);
    EXPECT_EQ(m_sync->StartSyncVerifyConnections(&job, &failed), S_OK);
    EXPECT_EQ(m_sync->CancelSyncJob(running, &failed), S_OK);
    EXPECT_THAT(recordedCalls(), IsEmpty());
    EXPECT_EQ(connections, nullptr);
    EXPECT_EQ(job, GUID{});

    // A positive code is a warning: the connection is added all the same, and the warning is still
    // there afterwards, now with its text.
    CallerStatus warned(3);
    m_sync->AddSyncConnections(L"a", &warned);
    EXPECT_THAT(model()->system().syncConnections, ElementsAre(L"a"));
    EXPECT_STREQ(warned.description, L"Status 3");
}

TEST_F(ChassisSynchronisation, NullPointersAreRefused)
{
    BSTR connections = nullptr;
    GUID job{};
    // Each call has one null, either the place for the result or the status record. The refusal
    // comes as the HRESULT, since without a status record there is nowhere else to put it.
    for (const HRESULT result :
         {m_sync->GetSyncConnections(nullptr, &m_status), m_sync->GetSyncConnections(&connections, nullptr),
          m_sync->AddSyncConnections(L"", nullptr), m_sync->RemoveSyncConnections(L"", nullptr),
          m_sync->StartSyncAutoConfigure(nullptr, &m_status), m_sync->StartSyncVerifyConnections(&job, nullptr),
          m_sync->CancelSyncJob(job, nullptr)})
        EXPECT_EQ(result, E_POINTER);
}

TEST_F(ChassisSynchronisation, JobsCompleteOnTheHostsThreads)
{
    host.runJobsOnThreads();
    const GUID configure = start();
    const GUID verify = start(&ITelvoZELQSync::StartSyncVerifyConnections);
    host.waitForJobs();
    EXPECT_THAT(host.log().jobNames, ElementsAre("Telvo Async Job", "Telvo Async Job"));
    // The two jobs may finish in either order on the threads, so the results are compared without
    // regard to order.
    EXPECT_THAT(host.log().jobResults,
                UnorderedElementsAre(FieldsAre(m_chassis.id, configure, L"All chassis are configured.", 0, _, _),
                                     FieldsAre(m_chassis.id, verify, L"No cable is disconnected.", 0, _, _)));
    EXPECT_EQ(openCount(kSyncSession), 0);
}

// The item's thread queues and cancels while the host's threads take out the jobs that they have completed.
TEST_F(ChassisSynchronisation, ManyJobsMayBeQueuedWhileEarlierOnesComplete)
{
    constexpr int kJobs = 200;
    // A manual-reset event, so that a single SetEvent lets all waiting jobs go and keeps the gate
    // open for later ones until the next round resets it.
    const UniqueHandle go(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    onCall("doZELQSyncAutoConfig", [&] { WaitForSingleObject(go.get(), INFINITE); });
    host.runJobsOnThreads();
    for (int round = 0; round < 8; ++round) {
        host.clearLog();
        ResetEvent(go.get());
        std::set<GUID, GuidLess> started;
        for (int i = 0; i < kJobs; ++i) {
            // Jobs 0 to 65 are queued with the gate closed, so the configure jobs among them
            // cannot complete. The other 134 are queued while earlier ones finish, which is the
            // overlap that the test is after.
            if (i == kJobs / 3)
                SetEvent(go.get());
            const GUID job =
                start(i % 2 ? &ITelvoZELQSync::StartSyncVerifyConnections : &ITelvoZELQSync::StartSyncAutoConfigure);
            started.insert(job);
            // The job may be waiting, running or already completed by now, and the cancel must
            // succeed in each case.
            EXPECT_EQ(m_sync->CancelSyncJob(job, &m_status), S_OK);
        }
        host.waitForJobs();

        std::set<GUID, GuidLess> completed;
        for (const JobResult& result : host.log().jobResults)
            completed.insert(result.job);
        EXPECT_EQ(started.size(), std::size_t{kJobs});
        EXPECT_EQ(completed, started);
        // The set alone would hide a job that reported twice, so the number of results is compared
        // as well. Cancelled jobs count too: each job reports exactly once.
        EXPECT_EQ(host.log().jobResults.size(), std::size_t{kJobs});
        ASSERT_EQ(openCount(kSyncSession), 0) << "the item still holds jobs that have completed";
    }
}

TEST_F(ChassisSynchronisation, ARunningJobCanBeCancelledWithoutTheOthers)
{
    std::promise<void> running;
    std::promise<void> cancelled;
    // The hook sets a promise, which works once, so exactly one configure job may run here; the
    // other job is a verification.
    onCall("doZELQSyncAutoConfig", [&] {
        running.set_value();
        cancelled.get_future().wait();
    });
    const GUID other = start(&ITelvoZELQSync::StartSyncVerifyConnections);
    const GUID job = start();
    // Cancelling an id that no job has is not an error and must leave both queued jobs alone.
    EXPECT_EQ(m_sync->CancelSyncJob(newId(), &m_status), S_OK);
    host.runJobsOnThreads();
    // Waits until the driver is inside the operation, so the cancel meets a job that is running.
    // The operation goes on only after the cancel has returned; otherwise it could finish first
    // and report success.
    running.get_future().wait();
    EXPECT_EQ(m_sync->CancelSyncJob(job, &m_status), S_OK);
    cancelled.set_value();
    host.waitForJobs();

    EXPECT_THAT(host.log().jobResults,
                UnorderedElementsAre(FieldsAre(_, job, L"", -200006, L"Status -200006", HasSubstr(L"Code -200006")),
                                     FieldsAre(_, other, _, 0, _, _)));
    EXPECT_EQ(openCount(kSyncSession), 0);
}

TEST_F(ChassisSynchronisation, ASessionThatDoesNotOpenIsTheJobsResult)
{
    failCall("openZELQSyncSession", {.result = -7});
    const GUID job = start();
    // The job has no session on which anything could be aborted. The cancel still succeeds, and
    // the job reports the failure of its session and not a cancellation.
    m_sync->CancelSyncJob(job, &m_status);
    host.runJobs();
    EXPECT_EQ(m_status.code, 0);
    EXPECT_THAT(host.log().jobResults, ElementsAre(FieldsAre(_, job, L"", -7, _, _)));
    EXPECT_EQ(callCount("abortZELQSyncSessionOperation"), 0);
}

TEST_F(ChassisSynchronisation, AJobThatTheHostRefusesLeavesNothingBehind)
{
    failCall("IovHost::QueueJob", {.result = E_ACCESSDENIED});
    GUID job{};
    // A refusal by the host comes back as the HRESULT. The id stays empty, so the caller does not
    // wait for a job that will not run.
    EXPECT_EQ(m_sync->StartSyncAutoConfigure(&job, &m_status), E_ACCESSDENIED);
    EXPECT_EQ(job, GUID{});
    EXPECT_EQ(openCount(kSyncSession), 0);
}

// Another component may still hold the chassis, and ask for a job, once the explorer has shut the provider down and
// let go of its host.
TEST_F(ChassisSynchronisation, NoJobIsStartedAfterTheShutdown)
{
    host.disconnect();
    for (const auto operation :
         {&ITelvoZELQSync::StartSyncAutoConfigure, &ITelvoZELQSync::StartSyncVerifyConnections}) {
        GUID job{};
        EXPECT_EQ((m_sync.get()->*operation)(&job, &m_status), E_FAIL);
        EXPECT_EQ(job, GUID{});
    }
    // The call is turned down before a session is opened or the host is asked, so there is nothing
    // to clean up after the shutdown.
    EXPECT_EQ(callCount("openZELQSyncSession"), 0);
    EXPECT_EQ(callCount("IovHost::QueueJob"), 0);
}

TEST_F(ChassisSynchronisation, TheItemMayGoBeforeOrWhileItsJobCompletes)
{
    // Lets go of the three references: the synchronisation interface, the item and the host's own.
    // The drop in the handle count proves that the item is really gone, and so that no job keeps
    // it alive.
    const auto releaseItem = [this] {
        const int handles = openCount(kConfigHandle);
        m_sync.reset();
        m_chassis.item.reset();
        host.dropItem(m_chassis.id);
        EXPECT_EQ(openCount(kConfigHandle), handles - 1);
    };
    start();
    releaseItem();
    // The job was queued while the item lived and runs after it has gone. It must complete without
    // an error and without a result, since there is no item left to report for.
    EXPECT_EQ(host.runJobs(), S_OK);
    EXPECT_THAT(host.log().jobResults, IsEmpty());

    m_chassis = show(m_chassis.id);
    m_sync = CvlComPtr<ITelvoZELQSync>(m_chassis.item);
    std::promise<void> reporting;
    std::promise<void> released;
    // Holds the report on the host's thread, so that the item can be released in the middle of it.
    // Both promises work once, which is enough for the single job below.
    onCall("IovHostServices::ReportJobResult", [&] {
        reporting.set_value();
        released.get_future().wait();
    });
    host.runJobsOnThreads();
    const GUID job = start();
    reporting.get_future().wait();
    // The handle count falls here while the report is still held up, so the release neither waits
    // for the job nor is put off by it. The result must arrive all the same.
    releaseItem();
    released.set_value();
    host.waitForJobs();
    EXPECT_THAT(host.log().jobResults, ElementsAre(FieldsAre(m_chassis.id, job, _, 0, _, _)));
    EXPECT_EQ(openCount(kSyncSession), 0);
}

} // namespace
