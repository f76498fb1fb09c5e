// What the explorer sees of a device: icons, menus, views, reports, and how a device fails to load.

#include "standins/host/Items.h"
#include "standins/host/ReportWriter.h"
#include "tests/module/devices/DeviceFixture.h"

#include "sdk/SystemApi.h"
#include "sdk/driver/TelvoInterfaces.h"
#include "standins/model/DriverCall.h"

#include <fstream>

using namespace standin;
using namespace testing;

namespace {

// Adds the ways to read a shown device: its report, the orders of its views, their icons, and the
// whole picture of a failed load. The helpers go through the item's own interfaces, so what they
// return is what the explorer would be given.
class Devices : public DeviceFixture {
protected:
    struct Report {
        HRESULT result;
        std::vector<tStorageClass> classes; ///< of the report specifications that were made
        std::wstring html;
    };

    // `machine` has to be the system that the device is on, because the model keeps the reported
    // classes per system. With another name the list would come from the wrong system.
    static Report reportOf(const Device& device, const wchar_t* machine = L"")
    {
        const auto writer = ReportWriter::create();
        const HRESULT result = CvlComPtr<IovReportable>(device.item)->WriteReport(machine, 0, 0, writer.get());
        // Takes the classes out of the model instead of copying them, so that a second report on
        // the same system starts from an empty list. A test that expects IsEmpty() after an
        // earlier successful report depends on this.
        return {result, std::exchange(model()->system(machine).reportedClasses, {}), writer->html()};
    }

    static std::vector<DWORD> viewOrdersOf(const Device& device)
    {
        std::vector<DWORD> orders;
        // emplace_back() adds a zero and returns a reference to it, whose address the view fills
        // in at once. The address may not be kept, since the next emplace_back() can move the
        // elements. A view that writes nothing shows up as 0.
        for (const auto& view : viewsOf(device.item.get()))
            view->Method17(&orders.emplace_back());
        return orders;
    }

    // Gives null when the view has no icon, since the result of GetIcon is not looked at.
    static HICON iconOf(const CvlComPtr<IovItemView3>& view)
    {
        HICON icon = nullptr;
        view->GetIcon(&icon);
        return icon;
    }

    /// The device offers nothing but the error view, whose text names `code`.
    void expectFailure(const Device& device, int code)
    {
        EXPECT_EQ(overlayOf(device), -11134);
        EXPECT_THAT(popupMenuOf(device.item.get()), IsEmpty());
        EXPECT_THAT(toolbarOf(device.item.get()), IsEmpty());
        // An ASSERT and not an EXPECT, since front() below needs a view. It leaves this helper
        // only; the calling test goes on.
        ASSERT_THAT(viewOrdersOf(device), ElementsAre(20000));

        const auto view = viewsOf(device.item.get()).front();
        EXPECT_TRUE(isIcon(iconOf(view), -11134));
        HWND window = nullptr;
        ASSERT_EQ(view->OvkCreateWindow(host.mainWindow(), &window), S_OK);
        // The code is written with its sign, so -50150 must give "Error -50150 occurred at Device
        // Communication" and a line break. What follows that line is left open.
        EXPECT_THAT(lastPanel(L"ErrorView.gxt")->text(L"errorString"),
                    StartsWith(L"Error " + std::to_wstring(code) + L" occurred at Device Communication\n"));
        view->DestroyWindow();
    }

    /// Runs `change` on the first call of `call` only.
    static void once(const char* call, std::function<void()> change)
    {
        // The flag is shared because std::function may copy the callback, and the copies must
        // agree on whether it has run. It is set before `change` runs, so a nested call made by
        // `change` itself does not start it again. The callback stays registered afterwards and
        // does nothing.
        onCall(call, [change = std::move(change), done = std::make_shared<bool>()] {
            if (!std::exchange(*done, true))
                change();
        });
    }
};

/// A row for each device class that the registry enters; EveryClassIsOnTheProvidersListForBothTargets notices one
/// that has none.
struct DeviceKind {
    const char* name;
    GUID classId;
    // Indexed by the same number as `states` in the test of every class, so both must keep one
    // order.
    std::array<int, 3> icons;  ///< simulated, present, missing; 0 for the explorer's own
    bool measures;             ///< it has the measurement device's Configure entry and button
    bool synchronises;         ///< it offers chassis synchronisation to other components
    tStorageClass reportClass; ///< 0 for none
    // Empty by default, so that a row can end after reportClass, as those in the table do.
    Texts menu{};              ///< the context-menu entries of its own, after its base's
    Texts toolbar{};           ///< the toolbar buttons of its own, after its base's
};

// An empty `{}` for the icons means three zeros, for which GetIcon must answer E_NOTIMPL. The
// number of rows counts too: the test of the provider's list expects two records for each, 28 for
// these 14. A new device class therefore needs a row here.
const DeviceKind kKinds[] = {
    {"accessory", "{4AEE07F0-608E-3FD2-7A26-B8207214F283}"_guid, {}, false, false, 0},
    {"ZELQ chassis", "{B61D6721-60CE-3A6D-F25C-B3893E7CC9C5}"_guid, {}, false, true, 14810},
    {"carried device", "{4D2281A2-F51A-3D86-1BB5-E51B0E1CD0FB}"_guid, {}, true, false, 14798},
    {"ZELQ module", "{08E33CD6-13DC-3A39-16CB-E1215A713FB9}"_guid, {}, true, true, 14804},
    {"Ferrow", "{B4A05A9C-458C-3BA9-346D-FE5F4D1C7761}"_guid, {291, 292, 292}, false, false, 16149},
    {"Ferrow bank", "{1790FA3D-876E-3F98-0207-D7DA345C7459}"_guid, {291, 292, 292}, true, false, 14804},
    {"KTRA chassis", "{642EAEB9-AA16-3A36-A6E3-F7ABEE2FD50D}"_guid, {187, 131, 143}, false, false, 14802},
    {"KTRA module", "{EF389D48-09E3-3FE8-D3D6-B558427A533C}"_guid, {188, 121, 206}, true, false, 14804},
    {"WQC carrier", "{291A27E9-F917-3E4C-7A86-E006A9EB67C9}"_guid, {189, 139, 148}, false, false, 14805},
    {"WQC module", "{50B1B30A-5A5F-3FC8-1C7A-F6CAD548E37F}"_guid, {199, 140, 204}, true, false, 14804},
    {"TEDS carrier", "{984A8180-3AB4-3DC1-D624-ABCE49D9A7DB}"_guid, {198, 174, 175}, false, false, 14807},
    {"standalone device", "{B1C4B7E8-3887-3FF6-6786-EB4573A6D9A7}"_guid, {}, true, false, 14798},
    {"Relayon", "{C1B74069-2108-3D9C-6DBD-F106BC02CA2E}"_guid, {}, true, false, 15867},
    {"device", "{FD0CEC60-8263-383F-D0AF-C3369715499C}"_guid, {}, true, false, 14798},
};

TEST_F(Devices, EveryClassHasItsIconsMenusViewsAndReportOnEverySystem)
{
    // Each kind is tried through a product class derived from it, so the right item has to be
    // found by way of the base class. The single view is what makes the expected list of orders
    // just 4096.
    const ClassAttributes attributes{{kClassAttrViews, Texts{L"DeviceSettings.gxt"}},
                                     {kClassAttrConfigPages, Texts{L"DevicePowerUpPage.gxt"}}};
    const Properties states[] = {{{kTagSimulated, true}, {kTagPresent, LONG{0}}},
                                 {{kTagSimulated, false}, {kTagPresent, LONG{1}}},
                                 {{kTagSimulated, false}, {kTagPresent, LONG{0}}}};

    for (const DeviceKind& kind : kKinds) {
        for (const wchar_t* machine : {L"", kWindowsTarget}) {
            SCOPED_TRACE(Message() << kind.name << " on " << machine);
            const Device shown = device(product(attributes, kind.classId), {}, machine);

            // The base's entries stand before the kind's own, and separators count as entries with
            // the text "-". A kind that measures and adds nothing thus has Help, Configure... and
            // a closing separator.
            Texts menu = kind.measures ? Texts{L"Help", L"Configure...", L"-"} : Texts{L"Help"};
            Texts toolbar = kind.measures ? Texts{L"Configure...", L"-"} : Texts{};
            menu.insert(menu.end(), kind.menu.begin(), kind.menu.end());
            toolbar.insert(toolbar.end(), kind.toolbar.begin(), kind.toolbar.end());
            EXPECT_EQ(textsOf(popupMenuOf(shown.item.get())), menu);
            EXPECT_EQ(textsOf(toolbarOf(shown.item.get())), toolbar);
            EXPECT_THAT(viewOrdersOf(shown), ElementsAre(4096));
            EXPECT_EQ(static_cast<bool>(CvlComPtr<ITelvoZELQSync>(shown.item)), kind.synchronises);

            const Report report = reportOf(shown, machine);
            EXPECT_EQ(report.result, kind.reportClass ? S_OK : E_NOTIMPL);
            // Both branches name a vector because the conditional operator needs one common type.
            // A kind without a report class must leave no trace: E_NOTIMPL, no specification, and
            // no mention of the device in the HTML.
            EXPECT_EQ(report.classes, kind.reportClass ? std::vector{kind.reportClass} : std::vector<tStorageClass>{});
            EXPECT_EQ(report.html.find(L"_telvo_Dev1") != std::wstring::npos, kind.reportClass != 0);

            for (std::size_t state = 0; state < std::size(states); ++state) {
                for (const auto& [tag, value] : states[state])
                    setProperty(shown.id, tag, value);
                // The item keeps the icon from its last reading of the bag, so it has to be told
                // to refresh before the new state can show.
                shown->Notify(5, 0);
                HICON icon = nullptr;
                // With 0 the item must decline with E_NOTIMPL, which leaves the icon to the
                // explorer. Otherwise the same icon is expected for the icon states 0 and 1.
                if (const int id = kind.icons[state])
                    EXPECT_TRUE(showsIcon(shown.item, 0, id) && showsIcon(shown.item, 1, id)) << id;
                else
                    EXPECT_EQ(shown->GetIcon(0, &icon), E_NOTIMPL);
                EXPECT_EQ(overlayOf(shown), 0);
            }
        }
    }
}

TEST_F(Devices, EveryClassIsOnTheProvidersListForBothTargets)
{
    UniqueTaskMemory<GUID> list;
    ULONG count = 0;
    ASSERT_EQ(provider->GetItemClasses(list.put(), &count), S_OK);
    const std::span classes(list.get(), count);

    // Under the explorer's shared device key each class has a record for each target, so a class that the table
    // lacks shows here.
    EXPECT_EQ(std::ranges::count(classes, "{5AA38421-5A74-42D7-B9A2-C6AA3B480BDB}"_guid), 2 * std::ssize(kKinds));
    // The total alone could balance an extra record of one class against a lacking one of another,
    // so each class is counted as well. Both checks together leave no room for a class outside the
    // table.
    for (const DeviceKind& kind : kKinds)
        EXPECT_EQ(std::ranges::count(classes, kind.classId), 2) << kind.name;
}

TEST_F(Devices, TheOverlayFollowsStateAndReservation)
{
    // The reservation is weighed together with the state. State 2 alone gives -11147, but with
    // reservation 7002 it gives -11134, while 7000 leaves the state's own overlay. Reservation
    // 7001 is enough without any state. The flagged accessory starts out with -11134 and loses it
    // when its presence state is 2 or when it is not present.
    const struct {
        GUID classId;
        Properties properties;
        int overlay;
    } cases[] = {
        {kClassDevice, {{kTagDeviceState, 2UL}}, -11147},
        {kClassDevice, {{kTagDeviceState, 3UL}}, -11134},
        {kClassDevice, {{kTagDeviceState, 2UL}, {kTagReservationState, 7002UL}}, -11134},
        {kClassDevice, {{kTagDeviceState, 2UL}, {kTagReservationState, 7000UL}}, -11147},
        {kClassDevice, {{kTagReservationState, 7001UL}}, -11134},
        {kClassDevice, {{kTagDeviceState, 1UL}, {kTagReservationState, 7000UL}}, 0},
        {kClassFlaggedAccessory, {}, -11134},
        {kClassFlaggedAccessory, {{kTagPresenceState, 1UL}}, -11134},
        {kClassFlaggedAccessory, {{kTagPresenceState, 2UL}}, 0},
        {kClassFlaggedAccessory, {{kTagPresent, LONG{0}}}, 0},
    };
    // The index is worked out from the address of the row, so `row` must stay a reference; a copy
    // would lie outside the array.
    for (const auto& row : cases)
        EXPECT_EQ(overlayOf(device(row.classId, row.properties)), row.overlay) << "case " << &row - cases;
}

TEST_F(Devices, SomeClassesReadTheirStateForEveryIcon)
{
    for (const auto& [classId, overlay] : {std::pair{kClassZELQChassis, -11147}, std::pair{kClassFerrow, -11147},
                                           std::pair{kClassFerrowBank, -11147}, std::pair{kClassKTRAChassis, 0}}) {
        const Device shown = device(classId);
        // Set after the load and without a Notify, so an overlay can appear only if the class
        // reads its state when the icon is asked for. The KTRA chassis does not, and still shows
        // none.
        setProperty(shown.id, kTagDeviceState, 2UL);
        EXPECT_EQ(overlayOf(shown), overlay);
    }
}

TEST_F(Devices, AChangeInTheStoreRefreshesTheDeviceFromTheStoresThread)
{
    for (const wchar_t* machine : {L"", kWindowsTarget}) {
        const Device carrier = device(kClassWQCCarrier, {}, machine);
        setProperty(carrier.id, kTagPresent, LONG{0});
        setProperty(carrier.id, kTagDeviceState, 3UL);
        // There is no Notify here: touching the object in the store has to bring the refresh by
        // itself. The join ends the other thread before the checks start.
        std::jthread([&] { Transaction(machine).touch(carrier.id, kAttrState); }).join();

        // In the table of kinds, 148 is the WQC carrier's icon for a device that is not present.
        // Without the refresh it would still be 139.
        EXPECT_TRUE(showsIcon(carrier.item, 0, 148));
        EXPECT_EQ(overlayOf(carrier), -11134);
        EXPECT_THAT(host.log().notifications, Contains(Notification{machine, carrier.id, 0x810}));
    }
}

TEST_F(Devices, AChangeInTheStoreDoesNotReachAnItemThatIsLoadingOrBeingDestroyed)
{
    device(kClassWQCCarrier); // so that the store is observed
    // A device is found through the explorer's item for it, a channel straight by its name.
    for (const GUID& id : {plugIn(kClassZELQModule), addChannel(L"Channel")}) {
        host.dropItem(id);
        host.clearLog();
        const GUID twin = model()->object(id).twin;
        // The touch has to hit the object that is observed in the store, which is the twin where
        // there is one and otherwise the object itself.
        const GUID watched = isNull(twin) ? id : twin;
        int changes = 0;
        const auto change = [&] {
            // Joined inside the callback, so the load or the destruction waits until the store's
            // thread is done. If that thread in turn waited for the item, the test would hang
            // here.
            std::jthread([&] { Transaction(L"").touch(watched, kAttrState); }).join();
            ++changes;
        };

        // pvInitialize is called while the item loads, which puts the change in the middle of
        // host.item(). The empty callback afterwards takes it off again, so that it cannot run at
        // another time.
        onCall("pvInitialize", change);
        CvlComPtr<IovItemUI5> item = host.item(id);
        onCall("pvInitialize", {});

        // The explorer puts an item of its own in its place, and releases ours without a Detach.
        host.setItem(id, Node::create(*monikerOf(id)).get());
        onCall("pvFinalize", change);
        // The explorer holds the replacement by now, so this gives up the last reference and the
        // destruction, with its pvFinalize, runs inside this line.
        item.reset();
        onCall("pvFinalize", {});

        // Proves that both callbacks ran. Otherwise the lack of a notification below would say
        // nothing.
        EXPECT_EQ(changes, 2);
        EXPECT_THAT(host.log().notifications, Not(Contains(Notification{L"", id, 0x810})));
    }
}

TEST_F(Devices, ADeviceOutlivesTheRefreshThatMakesTheExplorerDropIt)
{
    Device carrier = device(kClassWQCCarrier);
    // A plain pointer without a reference. Once carrier.item is reset, the explorer's reference is
    // what keeps the item alive, and the callback below drops that one in the middle of Notify.
    IovItemUI5* borrowed = carrier.item.get();
    carrier.item.reset();
    const int handles = openCount(kConfigHandle);
    onCall("IovHostServices::NotifyItem", [&] {
        host.dropItem(carrier.id);
        // The configuration handle is still open although the explorer has let go, so the item
        // must hold on to itself until its Notify is over.
        EXPECT_EQ(openCount(kConfigHandle), handles);
    });
    EXPECT_EQ(borrowed->Notify(5, 0), S_OK);
    onCall("IovHostServices::NotifyItem", {});
    // The handle has closed by now, which shows that the item was destroyed when Notify returned.
    // `borrowed` may not be used from here on.
    EXPECT_EQ(openCount(kConfigHandle), handles - 1);
}

TEST_F(Devices, ARefreshLeavesADeviceAloneWhileItsSystemIsOffline)
{
    const Device carrier = device(kClassWQCCarrier, {}, kWindowsTarget);
    setProperty(carrier.id, kTagPresent, LONG{0});

    setConnectionState(kWindowsTarget, -1);
    // The refresh reports success but does not read the bag: the icon stays 139, the one for a
    // present device, although the bag says otherwise. The one notification has the value 0xC00,
    // not the 0x810 of a refresh that comes from the store.
    EXPECT_EQ(carrier->Notify(5, 0), S_OK);
    EXPECT_TRUE(showsIcon(carrier.item, 0, 139));
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{kWindowsTarget, carrier.id, 0xC00}));

    setConnectionState(kWindowsTarget, 1);
    // Coming back online is followed by a Notify here, and that one reads the bag and brings the
    // icon 148.
    carrier->Notify(5, 0);
    EXPECT_TRUE(showsIcon(carrier.item, 0, 148));
}

TEST_F(Devices, ViewsAreOrderedFilteredAndGivenTheirIcons)
{
    // Seven entries, one of them empty, become four views. The orders fit a start at 4096 that
    // falls by 16 for each entry that is not empty, whether it is kept or not: the .wpf entry is
    // the third of these and gets 4096 - 2 * 16 = 4064. A single entry, as in the test of every
    // class, gets 4096.
    const GUID classId = product({{kClassAttrViews, Texts{L"NETWORKCONFIG.gxt", L"", L"DeviceResourceView.gxt",
                                                          L"7b1f3c52-9a44-4d0e-8c61-2f5e0d9a7b13.wpf", L"Other.xap",
                                                          L"SigCondFirmwareUpdater.gxt", L"DeviceSettings.gxt"}}});
    const Device real = device(classId);
    ASSERT_THAT(viewOrdersOf(real), ElementsAre(19000, 4064, 4032, 4016));
    // Simulating the device takes away the view with the order 19000 and leaves the other orders
    // as they were.
    EXPECT_THAT(viewOrdersOf(device(classId, {{kTagSimulated, true}})), ElementsAre(4064, 4032, 4016));
    EXPECT_THAT(viewsOf(real.item.get(), 2), SizeIs(4));
    EXPECT_THAT(viewsOf(real.item.get(), 1), IsEmpty());

    const auto views = viewsOf(real.item.get());
    EXPECT_TRUE(isIcon(iconOf(views[0]), -12112));
    EXPECT_TRUE(isIcon(iconOf(views[1]), 279));
    EXPECT_TRUE(isIcon(iconOf(views[2]), 270));
    OvkViewInfo info;
    views[1]->GetInfo(&info);
    // The id of this view is the GUID in its file name, whatever the letter case.
    EXPECT_EQ(info.viewId, "{7B1F3C52-9A44-4D0E-8C61-2F5E0D9A7B13}"_guid);
    EXPECT_EQ(nameOf(views[1].get()), L"Pinout");

    for (const auto& [kind, icon] : {std::pair{11UL, 139}, std::pair{9UL, -12105}}) {
        // No refresh is needed: the views are asked for anew, and the last one takes its icon from
        // the bag as it is then.
        setProperty(real.id, kTagDeviceKind, kind);
        EXPECT_TRUE(isIcon(iconOf(viewsOf(real.item.get()).back()), icon));
    }
    // Just the view with the order 4064 is lost, so that one depends on the explorer's
    // CreateItemView. One view that cannot be made must not take the others with it.
    failCall("IovHostServices::CreateItemView");
    EXPECT_THAT(viewOrdersOf(real), ElementsAre(19000, 4032, 4016));
}

TEST_F(Devices, ABadBagEndsInTheErrorView)
{
    // A required value may be absent or have the wrong type; either way the whole load must fail
    // with -50150, and no default may step in.
    const std::function<void(Properties&)> faults[] = {
        [](Properties& bag) { bag.erase(kTagSimulated); },
        [](Properties& bag) { bag.erase(kTagPresent); },
        [](Properties& bag) { bag[kTagPresent] = std::wstring(L"yes"); },
        [](Properties& bag) { bag[kTagDeviceState] = true; },
        [](Properties& bag) { bag[kTagToolbarSeparator] = 1.0; },
        // The registry takes the owner's name in any letter case; the item does not.
        [](Properties& bag) { bag[kTagOwnerName] = std::wstring(L"TELVO"); },
    };
    for (const auto& spoil : faults) {
        SCOPED_TRACE(&spoil - faults);
        const GUID id = plugIn(kClassDevice);
        // Spoilt between plugIn and show, so that the item that show() loads afresh is the one
        // that meets the bad bag.
        spoil(model()->object(id).properties);
        expectFailure(show(id), -50150);
    }
}

// The hardware-configuration handle is the driver session's, and closes with it at the shutdown. A view that the
// explorer asks for afterwards gives its panel none.
TEST_F(Devices, AViewMadeAfterTheShutdownGivesItsPanelNoHandleOfTheClosedSession)
{
    const GUID good = plugIn(product({{kClassAttrViews, Texts{L"DeviceSettings.gxt"}}}));
    const GUID bad = plugIn(kClassDevice);
    model()->object(bad).properties.erase(kTagSimulated);
    // Holds the items of a good and a failed device past the shutdown, because both kinds of view
    // pass a handle to their panel.
    const std::pair<Device, const wchar_t*> cases[] = {{show(good), L"DeviceSettings.gxt"},
                                                       {show(bad), L"ErrorView.gxt"}};
    const auto handleOfView = [this](const Device& shown, const wchar_t* program) {
        // A panel without a configuration-UI session is given the hardware-configuration handle.
        panelScript(program).controls.erase(L"tarvenHandle");
        const auto views = viewsOf(shown.item.get());
        HWND window = nullptr;
        // The size is tested first, so front() is not reached on an empty list. An empty optional
        // means that no panel came up, and since it does not equal 0U, the check after the
        // shutdown cannot pass by mistake.
        if (views.size() != 1 || views.front()->OvkCreateWindow(host.mainWindow(), &window) != S_OK)
            return std::optional<std::uint32_t>();
        views.front()->DestroyWindow();
        return std::optional(lastPanel(program)->get<std::uint32_t>(L"configHandle"));
    };

    for (const auto& [shown, program] : cases) {
        SCOPED_TRACE(narrow(program, CP_UTF8));
        const auto handle = handleOfView(shown, program);
        ASSERT_TRUE(handle);
        // Shows that the panel does get an open handle before the shutdown, so that the 0
        // afterwards is an effect of the shutdown.
        EXPECT_TRUE(model()->findHandle(*handle, kConfigHandle)) << *handle;
    }
    host.disconnect();
    for (const auto& [shown, program] : cases) {
        SCOPED_TRACE(narrow(program, CP_UTF8));
        EXPECT_EQ(handleOfView(shown, program), 0U);
    }
}

// However the bag fails, the device shows the error view; only a lack of memory is told apart.
TEST_F(Devices, ABagThatCannotBeReadNamesTheFailureInTheErrorView)
{
    const std::pair<HRESULT, int> cases[] = {
        {E_OUTOFMEMORY, -50352},
        {E_FAIL, -50150},
        {E_INVALIDARG, -50150},
        {static_cast<HRESULT>(0x80040371), -50150},
    };
    // The explorer reads the bag too, to choose the item; the item's own reads come after the driver's version.
    const GUID probe = plugIn(kClassDevice);
    int explorersReads = 0;
    recordCalls();
    // Counts the reads made up to the driver's version check in a trial load. With a count of 3,
    // for instance, the `.after = 3` below lets three reads through and fails from the fourth on,
    // which is the item's own first.
    once("isTelvoVersionCompatible", [&] { explorersReads = callCount("IovSysPropertyBag::GetLong"); });
    show(probe);
    for (const auto& [fault, shown] : cases) {
        SCOPED_TRACE(fault);
        const GUID id = plugIn(kClassDevice);
        // Comes after plugIn, where an item may already be made; reads made there would use up the
        // allowance.
        failCall("IovSysPropertyBag::GetLong", {.result = fault, .after = explorersReads});
        const Device failed = show(id);
        // Ended before the checks, which ask the item and the explorer for more and must not run
        // into the same fault.
        stopFailingCalls();
        expectFailure(failed, shown);
    }
}

TEST_F(Devices, TheDriversEntryIsFoundAmongOtherOwners)
{
    // Owner entry n has its name and object id at the base tags plus n. Entry 0 belongs to another
    // owner and its id leads nowhere useful; entry 1 is the one to find.
    const GUID id = plugIn(kClassDevice, {{kTagOwnerCount, LONG{2}},
                                          {kTagOwnerName, std::wstring(L"other")},
                                          {kTagOwnerObjectId, newId()},
                                          {kTagOwnerName + 1, std::wstring(L"telvo")}});
    // Set separately because the id is not known until the device has been added. The report
    // succeeds only if the item has taken this entry's id.
    setProperty(id, kTagOwnerObjectId + 1, id);
    EXPECT_EQ(reportOf(show(id)).result, S_OK);
}

TEST_F(Devices, ADriverThatFailsDuringTheLoadEndsInTheErrorView)
{
    // Most codes reach the error view unchanged. Two cases are translated: a store that cannot be
    // observed is shown as -50401, and -201233 from pvInitialize becomes -201474 on the Windows
    // target, while locally it stays as it is.
    const struct {
        const char* call;
        const wchar_t* machine;
        HRESULT fault;
        int shown;
    } cases[] = {
        {"isTelvoVersionCompatible", L"", -7, -7},
        {"pvInitialize", L"", -7, -7},
        {"getMHWConfigHandleForSession", L"", -7, -7},
        {"getSDCClassAttribute1DString", L"", -7, -7},
        {"IovsStorage::AdviseObserver", kLinuxTarget, kStoreUnavailable, -50401},
        {"pvInitialize", L"", -201233, -201233},
        {"pvInitialize", kWindowsTarget, -201233, -201474},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.call);
        const GUID id = plugIn(kClassDevice, {}, row.machine);
        failCall(row.call, {.result = row.fault});
        const Device failed = show(id);
        stopFailingCalls();
        expectFailure(failed, row.shown);
    }
}

TEST_F(Devices, ASystemThatListsNoSoftwareHasNoFramework)
{
    const GUID id = plugIn(kClassDevice);
    // The list is emptied while the driver is being initialised, so everything before that point
    // in the load still finds the software listed.
    once("pvInitialize", [] { model()->system().components.clear(); });
    expectFailure(show(id), -50150);
}

TEST_F(Devices, ADeviceWithoutAStorageAsksForTheDriversOwn)
{
    // The last reading of the object's storage before the load is the one that the item would be bound with.
    const auto bindWithoutStorage = [&](const wchar_t* machine) {
        // A trial load counts the storage reads before the version check. With 4 of them, `.after
        // = 3, .times = 1` fails just the fourth, and the reads before and after it succeed.
        const GUID probe = plugIn(kClassDevice, {}, machine);
        int reads = 0;
        recordCalls();
        once("isTelvoVersionCompatible", [&] { reads = callCount("IovsObject::GetStorage"); });
        show(probe);
        const GUID id = plugIn(kClassDevice, {}, machine);
        failCall("IovsObject::GetStorage", {.after = reads - 1, .times = 1});
        return show(id);
    };

    EXPECT_THAT(popupMenuOf(bindWithoutStorage(kWindowsTarget).item.get()), Not(IsEmpty()));
    // The probe had its storage and needed no such call, so the one call comes from the second
    // device.
    EXPECT_EQ(callCount("ovsGetConfigurationEx"), 1);

    // With the driver's way closed too, the load has to fail, and the code differs between the
    // local system and a target.
    failCall("ovsGetConfigurationEx");
    expectFailure(bindWithoutStorage(L""), -229771);
    expectFailure(bindWithoutStorage(kWindowsTarget), -201192);
}

TEST_F(Devices, ABagThatGoesBadShowsTheErrorViewUntilItCanBeReadAgain)
{
    const Device shown = device(kClassDevice);
    model()->object(shown.id).properties.erase(kTagPresent);
    // Notify answers S_OK even though the refresh ended in the error view; the failure is shown,
    // not returned.
    EXPECT_EQ(shown->Notify(5, 0), S_OK);
    expectFailure(shown, -50150);
    // The item stays bindable while it shows the error view.
    EXPECT_EQ(CvlComPtr<IovBindable>(shown.item)->Advise(), S_OK);

    setProperty(shown.id, kTagPresent, LONG{1});
    // The same item recovers at the next refresh, with no need to load it again.
    shown->Notify(5, 0);
    EXPECT_EQ(overlayOf(shown), 0);
    EXPECT_THAT(popupMenuOf(shown.item.get()), Not(IsEmpty()));
}

TEST_F(Devices, AnIncompatibleDriverTakesTheMenusAway)
{
    model()->system().driverCompatible = false;
    const Device chassis = device(kClassZELQChassis, {{kTagSimulated, true}});
    // Starts as a failure, so that S_OK must have come from the call. An incompatible driver gives
    // an empty menu without an error, and no error overlay either.
    HRESULT answer = E_FAIL;
    EXPECT_THAT(popupMenuOf(chassis.item.get(), 0, &answer), IsEmpty());
    EXPECT_EQ(answer, S_OK);
    EXPECT_THAT(toolbarOf(chassis.item.get()), IsEmpty());
    EXPECT_EQ(overlayOf(chassis), 0);
}

TEST_F(Devices, ADeviceIsEditedUnderItsOwnNameAndCannotBeDeleted)
{
    // The edit name comes from this property and not from the object's name, which is Dev1.
    const Device shown = device(kClassDevice, {{kTagDeviceName, std::wstring(L"Bench")}});
    CvlBStr name;
    EXPECT_EQ(shown->GetEditName(name.put()), S_OK);
    EXPECT_EQ(name.view(), L"Bench");
    EXPECT_EQ(shown->Delete(TRUE), E_FAIL);
    EXPECT_NE(model()->findObject(shown.id), nullptr);

    // No refresh in between: the name is read from the bag at each call. Without the name property
    // the answer is an empty name with S_OK, and with nothing left in the bag it is E_FAIL.
    model()->object(shown.id).properties.erase(kTagDeviceName);
    EXPECT_EQ(shown->GetEditName(name.put()), S_OK);
    EXPECT_EQ(name.view(), L"");
    model()->object(shown.id).properties.clear();
    EXPECT_EQ(shown->GetEditName(name.put()), E_FAIL);

    EXPECT_EQ(shown->GetEditName(nullptr), E_POINTER);
    EXPECT_EQ(shown->GetIcon(0, nullptr), E_POINTER);
    EXPECT_EQ(CvlComPtr<IovReportable>(shown.item)->WriteReport(L"", 0, 0, nullptr), E_POINTER);
}

// A provider of its own shares the session of the machine with the fixture's provider, which keeps it open past the
// other's shutdown. A device of the provider that has shut down still reaches the driver through none of its ways.
TEST_F(Devices, ADeviceOfAProviderThatHasShutDownReachesTheDriverNoMore)
{
    const GUID id = plugIn(product({{kClassAttrViews, Texts{L"DeviceSettings.gxt"}}}));
    const auto own = module.provider(true);
    Host other;
    ASSERT_EQ(other.connect(own.get()), S_OK);
    ASSERT_EQ(other.runJobs(), S_OK);
    // The same device gets an item in each of the two hosts, so the same calls can be compared
    // after one provider has shut down.
    const Device stopped{id, other.item(id)};
    const Device kept = show(id);
    ASSERT_TRUE(stopped.item);
    // The report works before the shutdown, so the E_FAIL that follows is due to the shutdown.
    ASSERT_EQ(reportOf(stopped).result, S_OK);
    EXPECT_EQ(other.disconnect(), S_OK);

    // Recorded from here on, so that the driver calls made by the successful report above do not
    // count.
    recordCalls();
    EXPECT_EQ(reportOf(stopped).result, E_FAIL);
    EXPECT_EQ(stopped->SetName(CvlBStr(L"Not renamed").get()), E_FAIL);
    // A panel with a control for the configuration-UI session is given that, one without it the hardware handle.
    for (const wchar_t* control : {L"tarvenHandle", L"configHandle"}) {
        SCOPED_TRACE(narrow(control, CP_UTF8));
        const auto views = viewsOf(stopped.item.get());
        HWND window = nullptr;
        ASSERT_EQ(views.size(), 1U);
        ASSERT_EQ(views.front()->OvkCreateWindow(host.mainWindow(), &window), S_OK);
        views.front()->DestroyWindow();
        EXPECT_EQ(lastPanel(L"DeviceSettings.gxt")->get<std::uint32_t>(control), 0U);
        // Ends the first round by taking the control away, so that the panel of the second round
        // is one without it. The order of the two names in the loop therefore matters.
        panelScript(L"DeviceSettings.gxt").controls.erase(L"tarvenHandle");
    }
    // The failures and zeros above could also come from a driver that was asked and refused; this
    // shows that it was not asked at all.
    EXPECT_THAT(recordedCalls({"beginReadOperation", "getConfigUISession"}), IsEmpty());
    EXPECT_EQ(model()->object(id).name(), L"Dev1");

    // The other provider's device goes on.
    EXPECT_EQ(reportOf(kept).result, S_OK);
    EXPECT_EQ(kept->SetName(CvlBStr(L"Renamed").get()), S_OK);
    EXPECT_EQ(model()->object(id).name(), L"Renamed");
}

TEST_F(Devices, HelpComesFromTheDeviceClass)
{
    const std::wstring folder = installationFolder() + L"Telvo";
    // The process id in the name keeps test processes that run at the same time from sharing, and
    // deleting, one file.
    const std::wstring file = L"driver" + std::to_wstring(GetCurrentProcessId());
    const std::string path = narrow(folder + L'\\' + file + L".chm");
    // An empty file will do, since the menu needs it only to exist and choosing the entry is
    // expected to end in a message.
    std::ofstream(path).close();
    const ScopeExit removeFile([&] { DeleteFileA(path.c_str()); });
    // HTML Help's registry key maps a file's name to its folder, which is how a help file named
    // without a path is found.
    registry.setText(L"Software\\Microsoft\\Windows\\HTML Help", (file + L".chm").c_str(), folder);

    const Device shown = device(product({{kClassAttrBusKind, LONG{14828}},
                                         {kClassAttrTelvoHelp, 1UL},
                                         {kClassAttrDriverHelp, file + L"::page.html"}},
                                        kClassKTRAChassis),
                                {{kTagSimulated, true}});
    const Menu menu = popupMenuOf(shown.item.get());
    ASSERT_THAT(textsOf(menu), ElementsAre(L"Help", L"Driver Help", L"VL-Telvo Help"));
    // The two commands hang below the first entry, so Help is a submenu here, not a command.
    EXPECT_EQ(menu[1].parent.guid, menu[0].command.guid);
    EXPECT_EQ(menu[2].position, 1);
    // The submenu has no status text at all; its commands have a blank one.
    for (const auto& [entry, placement, hasStatus] :
         {std::tuple{0, 0x3080UL, false}, std::tuple{1, 0x3050UL, true}, std::tuple{2, 0x3050UL, true}}) {
        EXPECT_EQ(menu[entry].kind, 3U) << entry;
        EXPECT_EQ(menu[entry].placement, placement) << entry;
        EXPECT_EQ((menu[entry].sizeAndFields & 0x80) != 0, hasStatus) << entry;
    }
    expectLooks(menu, {{L"Help", {}, L"", 0},
                       {L"Driver Help", "{0D383C41-6B23-4714-ACDE-605AAA33C34A}"_guid, L"", 0},
                       {L"VL-Telvo Help", "{C044A883-9016-4901-8E12-A4D884474194}"_guid, L"", 0}});
    // Neither file is one that HTML Help can open.
    choose(shown.item, L"Driver Help");
    choose(shown.item, L"VL-Telvo Help");
    EXPECT_THAT(host.log().messages, SizeIs(2));

    const auto topicOf = [](const Device& of) {
        CvlBStr topic;
        DWORD value = 0;
        of->GetHelpInfo(0, topic.put(), &value);
        return topic.str();
    };
    // The topic depends on the class: this chassis, with its bus kind set, leads to the network
    // page, and a plain device to the general one.
    EXPECT_THAT(topicOf(shown), EndsWith(L".chm::/Telvo_NetworkBasics.html"));
    EXPECT_THAT(topicOf(device(kClassDevice)), EndsWith(L".chm::/Telvo_Device.html"));

    tTelvoCallerStatus status;
    CvlBStr found;
    const std::wstring topic = file + L".chm::/page.html";
    // The path that comes back is the topic as given, with the registered folder in front of the
    // file.
    EXPECT_EQ(CvlComPtr<ITelvoHelpUtils>(shown.item)->GetHelpTopicPath(topic.c_str(), found.put(), &status), S_OK);
    EXPECT_EQ(found.view(), folder + L'\\' + topic);
}

TEST_F(Devices, OtherComponentsCanAskAboutADeviceClass)
{
    const CvlComPtr<ITelvoSDCAttrib> attributes(device(kClassDevice).item);
    tTelvoCallerStatus status;
    BOOL value = FALSE;
    // The class asked about need not be that of the device whose item answers. Any value other
    // than zero counts as true, so 5 gives TRUE.
    EXPECT_EQ(attributes->GetSDCClassAttributeBool(product({{77, 5UL}}), 77, &value, &status), S_OK);
    EXPECT_EQ(value, TRUE);
    EXPECT_EQ(attributes->GetSDCClassAttributeBool({}, 77, nullptr, &status), E_POINTER);
}

TEST_F(Devices, AMeasurementDeviceReportsTheChildrenThatItCan)
{
    const Device shown = device(kClassDevice);
    addDevice(kClassAccessory, L"Unreadable", shown.id);
    model()->object(shown.id).driver.children.push_back({});
    const GUID sensor = addSensor(L"NoContainer", L"Voltage");
    model()->object(shown.id).driver.children.push_back(sensor);
    addDevice(kClassAccessory, L"Last", shown.id);

    // The device's own specification succeeds, the one for "Unreadable" fails, and later ones
    // succeed again. The null child and the sensor add nothing, so the list is 14798 for the
    // device and 14804 for "Last".
    failCall("tReportSpec", {.after = 1, .times = 1});
    const Report report = reportOf(shown);
    EXPECT_EQ(report.result, S_OK);
    EXPECT_THAT(report.classes, ElementsAre(14798, 14804));
    EXPECT_THAT(report.html, AllOf(HasSubstr(L"_telvo_Dev1"), HasSubstr(L"_telvo_Last")));

    // Here the device's own specification is the one that fails, and then the whole report does,
    // with nothing written.
    failCall("tReportSpec", {.times = 1});
    EXPECT_THAT(reportOf(shown), FieldsAre(E_FAIL, IsEmpty(), L""));
}

TEST_F(Devices, ARelayonReportEndsAtTheFirstCardThatFails)
{
    const Device relayon = device(kClassRelayonDevice);
    for (const wchar_t* card : {L"Card1", L"Card2", L"Card3"})
        addDevice(kClassAccessory, card, relayon.id);
    EXPECT_THAT(reportOf(relayon), FieldsAre(S_OK, ElementsAre(15867, 15868, 15868, 15868), HasSubstr(L"Card3")));

    // The specifications for the Relayon and Card1 succeed and the one for Card2 fails. Unlike the
    // children of a measurement device, the cards after it are not tried, and the report fails but
    // keeps what is already written.
    failCall("tReportSpec", {.after = 2, .times = 1});
    EXPECT_THAT(reportOf(relayon), FieldsAre(E_FAIL, ElementsAre(15867, 15868), HasSubstr(L"Card1")));
}

TEST_F(Devices, AChassisReportSucceedsWhateverTheDriverSays)
{
    const Device chassis = device(kClassKTRAChassis);
    failCall("tReportSpec");
    // Even without a single specification the answer is S_OK, with an empty report.
    EXPECT_THAT(reportOf(chassis), FieldsAre(S_OK, IsEmpty(), L""));
}

TEST_F(Devices, ARealTimeChassisFollowsItsSystem)
{
    const GUID id = addObject("{64FC9343-69F3-11E1-80C9-ADEEF742659C}"_guid, L"Chassis");
    // The chassis is tied to its system by this entry in the system, not by a machine name of its
    // own. It has to be there before show() loads the item.
    model()->system(kLinuxTarget).chassis = id;
    const Device chassis = show(id);
    EXPECT_TRUE(showsIcon(chassis.item, 0, -12105) && showsIcon(chassis.item, 1, -12105));
    setConnectionState(kLinuxTarget, -1);
    // The icon follows the connection without a Notify.
    EXPECT_TRUE(showsIcon(chassis.item, 0, -11116));
    setConnectionState(kLinuxTarget, 1);
    EXPECT_TRUE(showsIcon(chassis.item, 0, -12105) && showsIcon(chassis.item, 1, -12105));

    const CvlComPtr<IovRemoteItemUI2> remote(chassis.item);
    DWORD word = 0;
    for (const auto& [osText, flags] :
         {std::pair{L"Windows 7", 0x42055UL}, std::pair{L"Not Windows", 0x39FFUL}, std::pair{L"", 0x39FFUL}}) {
        // Changed between calls on the same item, so the flags must be worked out from the
        // system's text at each call. A text that is not recognised gives the same flags as an
        // empty one.
        model()->system(kLinuxTarget).osText = osText;
        EXPECT_EQ(remote->GetRemoteFlags(&word), S_OK);
        EXPECT_EQ(word, flags);
    }
    EXPECT_EQ(remote->GetRemoteKind(&word), S_OK);
    EXPECT_EQ(word, 11U);
    EXPECT_EQ(remote->GetRemoteFlags(nullptr), E_POINTER);

    const CvlComPtr<IovRemoteItemUI2> unbound(host.item(addObject(kClassRTZELQChassis, L"Unbound")));
    // No system names this chassis as its own, so there is an item but nothing to take the flags
    // from.
    EXPECT_EQ(unbound->GetRemoteFlags(&word), E_FAIL);
    EXPECT_FALSE(host.item(addObject(kClassRTZELQChassis, L"Remote", {}, kLinuxTarget)));
}

} // namespace
