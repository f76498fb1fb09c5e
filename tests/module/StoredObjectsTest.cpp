// The items of channels, tasks, scales and TEDS sensors.

#include "tests/fixture/ModuleTest.h"

#include "standins/host/ReportWriter.h"

#include <cstdlib>
#include <map>

using namespace standin;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;

namespace {

// Machine name of the second system, which the fixture's constructor adds next to the local one.
// The local system goes by the empty name, so tests pass either this or L"".
constexpr wchar_t kRemote[] = L"10.0.0.5";
constexpr wchar_t kDuplicatePanel[] = L"CopyGlobalChannel.gxt";
// A success code other than S_OK, since its high bit is clear. The tests expect it from GetFlags
// when the flags were read from the driver; sensors and items on an incompatible driver return
// plain S_OK instead.
constexpr HRESULT kOverridden = 0x00040208;

class StoredObjects : public ModuleTest {
protected:
    StoredObjects() { addSystem(kRemote); }

    // Goes through the item's SetName, as a rename in the tree would, and not straight to the
    // store. The temporary BSTR lives until the whole expression ends, so its pointer stays valid
    // during the call.
    HRESULT rename(const GUID& id, const std::wstring& name) { return host.item(id)->SetName(CvlBStr(name).get()); }
    static std::wstring storedName(const GUID& id) { return model()->object(id).name(); }
    static bool exists(const GUID& id) { return model()->findObject(id) != nullptr; }
    // Writes straight into the driver's side of the model, without a Transaction. A test can so
    // change what the driver will answer while the stored object stays as it was.
    static void setProperty(const GUID& id, tAttributeID property, ULONG value)
    {
        model()->driverObject(id).driver.properties[property] = value;
    }

    /// Puts `parent` at the end of the object's parents, as the store would for an object with several.
    static void addParent(const GUID& id, const GUID& parent)
    {
        // The link is kept at both ends, as a parent list on the child and a child list on the
        // parent, so both are copied, extended and written back together. One transaction on the
        // child's machine carries both, so the parent has to belong to the same system.
        References parents = model()->object(id).get<References>(kAttrParents);
        References children = model()->object(parent).get<References>(kAttrChildren);
        parents.push_back({parent});
        children.push_back({id});
        Transaction change(model()->object(id).machine);
        change.set(id, kAttrParents, parents);
        change.set(parent, kAttrChildren, children);
    }

    /// A local sensor under these parents, in this order.
    static GUID addSensorUnder(const std::vector<GUID>& parents)
    {
        // The first parent is given at creation and the others are appended one by one, because
        // order matters to the icon tests: {A, B, C} creates the sensor under A, then adds B, then
        // C. An empty list skips the loop and passes a null GUID as parent.
        const GUID sensor = addSensor(L"Sensor", L"AI:Voltage", parents.empty() ? GUID{} : parents.front());
        for (std::size_t i = 1; i < parents.size(); ++i)
            addParent(sensor, parents[i]);
        return sensor;
    }

    // The result check doesn't stop the test, so the flags come back even when GetFlags is
    // expected to fail. That is needed because some tests expect E_FAIL together with a meaningful
    // value such as 0x16.
    DWORD flagsOf(const GUID& id, HRESULT expected = kOverridden)
    {
        DWORD flags = 0;
        EXPECT_EQ(host.item(id)->GetFlags(&flags), expected);
        return flags;
    }

    // Relies on Delete being the last entry of the popup menu, as it is for a channel after
    // "Duplicate...". The menu must not be empty, so this can't be used on an item that was opened
    // without a session.
    bool deleteIsEnabled(const GUID& id)
    {
        const auto item = host.item(id);
        return isEnabled(item.get(), popupMenuOf(item.get()).back().command);
    }

    /// The boxes that were shown since the last call.
    std::vector<ShownMessage> boxes()
    {
        // Copies the messages before the log is cleared. The clearing drops the recorded
        // notifications too, so a test has to check its notifications before it calls this.
        const auto shown = host.log().messages;
        host.clearLog();
        return shown;
    }

    // Expects S_OK whether or not the item writes anything; a report that was skipped shows up as
    // an empty string. The machine has to match the item's system for a task to write its report.
    std::wstring reportOf(const GUID& id, const wchar_t* machine = L"")
    {
        const auto writer = ReportWriter::create();
        EXPECT_EQ(CvlComPtr<IovReportable>(host.item(id))->WriteReport(machine, 0, 0, writer.get()), S_OK);
        return writer->html();
    }

    /// Opens the item's only view for a moment, and gives its panel.
    std::shared_ptr<ScriptedPanel> showView(const GUID& id, const wchar_t* program)
    {
        // The count is only expected, not asserted, so the loop rather than an index keeps an
        // empty list from being read out of bounds. The panel is fetched after its window is
        // destroyed, and callers must allow for a null one.
        const auto views = viewsOf(host.item(id).get());
        EXPECT_EQ(views.size(), 1U);
        for (const auto& view : views) {
            HWND window = nullptr;
            EXPECT_EQ(view->OvkCreateWindow(host.mainWindow(), &window), S_OK);
            view->DestroyWindow();
        }
        return lastPanel(program);
    }
};

// What differs between channels, tasks and scales, so that one test body can run for all three.
// The constants below fill it by position, so a field that is added or moved here must be added or
// moved in each of them.
struct Kind {
    const char* name;
    GUID (*add)(const std::wstring&, std::wstring_view);
    // A pointer to a member of System, so the folder can be looked up on whichever system the test
    // is using: model()->system(machine).*kind.folder.
    GUID System::*folder;
    GUID deleteCommand;
    // Keys of the driver properties that permit deletion and renaming. Tests set them to 0 through
    // setProperty to withdraw the permission.
    tAttributeID deletable;
    tAttributeID renamable;
    int icon;
    // Equal to the normal icon for scales, so the icon tests can't tell a valid scale from an
    // invalid one.
    int invalidIcon;
    const wchar_t* rejection;
    const wchar_t* rejectionCaption;
    const wchar_t* confirmationCaption;

    // Recognises the kind by its creating function. Tests ask this where scales behave
    // differently: the driver isn't asked about their validity, their Delete entry stays enabled
    // without permission, and their name is still known without a session.
    bool isScale() const { return add == addScale; }
    ShownMessage rejected() const { return {rejection, rejectionCaption, MB_OK}; }
    // Builds the exact text the box must have. For kChannel and "Old" it is: Are you sure you want
    // to delete the channel 'Old'?
    ShownMessage confirmation(const std::wstring& object) const
    {
        return {L"Are you sure you want to delete the " + widen(name) + L" '" + object + L"'?", confirmationCaption,
                MB_YESNO};
    }
};

// Channels and tasks share this text and differ only in the caption. Boxes are compared as a
// whole, so a change of one character here makes the rename tests fail.
constexpr wchar_t kTaskOrChannelRejected[] =
    L"Error:  the selected name is in use by another task or channel, or the name contains illegal characters.";

const Kind kChannel{"channel",
                    addChannel,
                    &System::channelFolder,
                    "{7E63E1F6-EA11-48A0-A2C3-50821F169F16}"_guid,
                    8914,
                    8913,
                    115,
                    149,
                    kTaskOrChannelRejected,
                    L"Invalid Channel Name",
                    L"Confirm Channel Deletion"};
const Kind kTask{"task",
                 addTask,
                 &System::taskFolder,
                 "{B98084EA-C303-4A6C-B0DD-B33381636409}"_guid,
                 8910,
                 8909,
                 116,
                 150,
                 kTaskOrChannelRejected,
                 L"Invalid Task Name",
                 L"Confirm Task Deletion"};
const Kind kScale{"scale",
                  addScale,
                  &System::scaleFolder,
                  "{1670DB6F-FF64-4B2F-9B18-0CD6531BD41F}"_guid,
                  8918,
                  8917,
                  114,
                  114,
                  L"Error:  the selected name is in use by another scale, or the name contains illegal characters.",
                  L"Invalid Scale Name",
                  L"Confirm Scale Deletion"};

// Holds the tests for objects whose name the user can change. Sensors are left to the plain
// fixture, since a rename has no effect on them.
class NamedObjects : public StoredObjects {
protected:
    /// Runs `check` on a new object called "Old" of each kind, each on a remote system of its own.
    void forEachKind(const std::function<void(const Kind&, const GUID&)>& check)
    {
        for (const Kind& kind : {kChannel, kTask, kScale}) {
            SCOPED_TRACE(kind.name);
            // A new system per kind keeps names such as "Old", "Taken" and "New" from clashing.
            // The counter is a member, so a test that calls forEachKind twice runs on systems 1 to
            // 6 and never reuses one.
            machine = L"10.0.1." + std::to_wstring(++m_systems);
            addSystem(machine);
            // Failures set up for the previous kind would otherwise last into this one, so they
            // are lifted before the new object is added. Log and call counts also start afresh,
            // which lets each check state absolute numbers.
            stopFailingCalls();
            host.clearLog();
            recordCalls();
            check(kind, kind.add(L"Old", machine));
        }
    }

    // The system of the object being checked. It is set before each call of `check`, whose lambda
    // reads it to find folders and to add more objects beside the first.
    std::wstring machine;

private:
    int m_systems = 0;
};

TEST_F(NamedObjects, AreRenamedThroughTheDriverAndTheirFolderIsTold)
{
    forEachKind([&](const Kind& kind, const GUID& id) {
        // Renaming to the very same name succeeds without opening a write operation. A change of
        // case alone, tried next, counts as a real rename.
        EXPECT_EQ(rename(id, L"Old"), S_OK);
        EXPECT_EQ(callCount("beginWriteOperation"), 0);

        EXPECT_EQ(rename(id, L"OLD"), S_OK);
        EXPECT_EQ(nameOf(host.item(id).get()), L"OLD");
        const GUID folder = model()->system(machine).*kind.folder;
        // The item itself gets 0x810 and its folder 0x840. This is checked before boxes(), which
        // would empty the log.
        EXPECT_THAT(host.log().notifications,
                    IsSupersetOf({Notification{machine, id, 0x810}, Notification{machine, folder, 0x840}}));
        EXPECT_THAT(boxes(), IsEmpty());
    });
}

TEST_F(NamedObjects, ARenameTellsEveryParent)
{
    forEachKind([&](const Kind& kind, const GUID& id) {
        const GUID folder = model()->system(machine).*kind.folder;
        // Two further parents of different classes, besides the folder that the object is already
        // in. A rename that told only the first parent would leave these two without a
        // notification.
        const GUID others[] = {addObject(kClassContainer, L"Group", {}, machine),
                               addDevice(kClassTEDSCarrier, L"Carrier", {}, machine)};
        for (const GUID& parent : others)
            addParent(id, parent);
        // Drops whatever adding and linking the parents has logged, so the notifications found
        // below can only come from the rename.
        host.clearLog();

        EXPECT_EQ(rename(id, L"New"), S_OK);
        for (const GUID& parent : {folder, others[0], others[1]})
            EXPECT_THAT(host.log().notifications, Contains(Notification{machine, parent, 0x840}));
    });
}

TEST_F(NamedObjects, KeepTheirNameWhenTheDriverRefusesTheNewOne)
{
    forEachKind([&](const Kind& kind, const GUID& id) {
        // Three different refusals follow: a name already in use, an empty name, and a driver that
        // can't save. All three must end in E_FAIL with the same box, and leave both the stored
        // name and the tree untouched.
        kind.add(L"Taken", machine);
        EXPECT_EQ(rename(id, L"Taken"), E_FAIL);
        EXPECT_EQ(rename(id, L""), E_FAIL);
        // Without a `times` limit the failure lasts until stopFailingCalls, which forEachKind
        // calls before the next kind.
        failCall("save");
        EXPECT_EQ(rename(id, L"New"), E_FAIL);

        EXPECT_EQ(storedName(id), L"Old");
        EXPECT_THAT(host.log().notifications, IsEmpty());
        EXPECT_THAT(boxes(), ElementsAre(kind.rejected(), kind.rejected(), kind.rejected()));
    });
}

TEST_F(NamedObjects, ReportAStoreFailureInARenameWithoutABox)
{
    forEachKind([&](const Kind&, const GUID& id) {
        // Opens the item while the store still works. The host keeps it for the later calls, so
        // the failure set up next hits the rename and not the opening.
        host.item(id);
        failCall("IovsObject::GetString");
        EXPECT_EQ(rename(id, L"New"), E_FAIL);
        // An empty name gets a box when the driver refuses it, but here the failed read of the
        // store ends the rename first, so none appears.
        EXPECT_EQ(rename(id, L""), E_FAIL);
        EXPECT_EQ(storedName(id), L"Old");

        stopFailingCalls();
        // Fails at a later step than before: the driver has already taken the new name when the
        // folder is looked up. The caller therefore sees E_FAIL although the name has changed.
        failCall("IovsStorage::GetObject");
        EXPECT_EQ(rename(id, L"New"), E_FAIL) << "the folder could not be told";
        EXPECT_EQ(storedName(id), L"New");
        EXPECT_THAT(boxes(), IsEmpty());
    });
}

TEST_F(NamedObjects, AskOnceWhetherToFixTheirDependants)
{
    // One row per pairing of a renamed object and the kind that depends on it. `fixed` says
    // whether the dependant still shows its valid icon afterwards. The two rows without a question
    // differ in this: a task using a renamed scale turns invalid, while a channel using a renamed
    // task does not.
    const struct {
        const Kind& used;
        const Kind& user;
        int answer; ///< 0: no question is expected
        bool fixed;
    } cases[] = {
        {kChannel, kTask, IDYES, true},  {kChannel, kTask, IDNO, false},  {kChannel, kChannel, IDYES, true},
        {kScale, kChannel, IDYES, true}, {kScale, kChannel, IDNO, false}, {kScale, kTask, 0, false},
        {kTask, kChannel, 0, true},
    };
    // A box waits for the user, so no read operation may be open while it is shown. The check runs
    // inside each MessageBox call.
    onCall("IovHostServices::MessageBox", [] { EXPECT_EQ(openCount("read operation"), 0); });

    for (int number = 0; const auto& [usedKind, userKind, answer, fixed] : cases) {
        // All rows share the local system, so each gets names of its own: the first uses "Used1",
        // "User1" and "New1".
        const std::wstring suffix = std::to_wstring(++number);
        SCOPED_TRACE(number);
        const GUID used = usedKind.add(L"Used" + suffix, {});
        const GUID user = userKind.add(L"User" + suffix, {});
        addDependency(user, used);
        // With a second dependant, a question asked per dependant would show two boxes; the
        // comparison at the end of the loop allows one at most.
        addDependency(userKind.add(L"Second user" + suffix, {}), used);
        host.answerWith({answer});

        EXPECT_EQ(rename(used, L"New" + suffix), S_OK);
        EXPECT_EQ(storedName(used), L"New" + suffix);
        EXPECT_TRUE(showsIcon(host.item(user), 0, fixed ? userKind.icon : userKind.invalidIcon));

        const std::wstring noun = widen(usedKind.name);
        const ShownMessage question{L"Would you like to fix the dependencies of the " + noun +
                                        L" to refer to the new " + noun + L" name?",
                                    L"Fix Dependencies?", MB_YESNO};
        // The parentheses pick the constructor that takes a count and a value: an answer of IDYES
        // or IDNO gives a list with one question, an answer of 0 an empty list.
        EXPECT_EQ(boxes(), std::vector(answer ? 1 : 0, question));
    }
}

TEST_F(NamedObjects, AreDeletedOnlyWhenTheUserAgrees)
{
    forEachKind([&](const Kind& kind, const GUID& id) {
        const GUID folder = model()->system(machine).*kind.folder;
        // Opens the folder's item before anything is deleted, so that the folder is already known
        // to the host when it has to be told.
        host.item(folder);
        // The answers are used up in order: the first Delete is declined and returns S_FALSE, the
        // menu command is agreed to and removes the object.
        host.answerWith({IDNO, IDYES});
        EXPECT_EQ(host.item(id)->Delete(FALSE), S_FALSE);
        EXPECT_TRUE(exists(id));

        EXPECT_EQ(popupMenuOf(host.item(id).get()).back().command.guid, kind.deleteCommand);
        EXPECT_EQ(choose(host.item(id), L"Delete"), S_OK);
        EXPECT_FALSE(exists(id));
        EXPECT_THAT(host.log().notifications, Contains(Notification{machine, folder, 0x840}));
        EXPECT_THAT(boxes(), ElementsAre(kind.confirmation(L"Old"), kind.confirmation(L"Old")));

        // The first object is gone by now, so the silent path needs another one. TRUE suppresses
        // the question, which the empty list of boxes confirms.
        const GUID unasked = kind.add(L"Unasked", machine);
        EXPECT_EQ(host.item(unasked)->Delete(TRUE), S_OK);
        EXPECT_FALSE(exists(unasked));
        EXPECT_THAT(boxes(), IsEmpty());
    });
}

TEST_F(NamedObjects, TakeTheirFlagsFromTheDriver)
{
    forEachKind([&](const Kind& kind, const GUID& id) {
        // 0x16 has both permission bits set. Withdrawing renaming clears 0x4 and leaves 0x12;
        // withdrawing deletion then clears 0x2 and leaves 0x10.
        EXPECT_EQ(flagsOf(id), 0x16U);
        EXPECT_TRUE(deleteIsEnabled(id));
        setProperty(id, kind.renamable, 0);
        EXPECT_EQ(flagsOf(id), 0x12U);
        setProperty(id, kind.deletable, 0);
        EXPECT_EQ(flagsOf(id), 0x10U);
        // For a scale the menu entry stays enabled without the permission. The deletion itself is
        // still refused for all three kinds, as the next call shows.
        EXPECT_EQ(deleteIsEnabled(id), kind.isScale());

        EXPECT_EQ(host.item(id)->Delete(TRUE), E_FAIL);
        EXPECT_TRUE(exists(id));
        EXPECT_THAT(boxes(), IsEmpty());

        // Both properties are 0 here and a single read fails. The result goes from 0x10 to 0x12,
        // so the unreadable deletion property counts as allowed while the renaming property, which
        // could be read, still forbids.
        failCall("getObjectU32Property", {.times = 1});
        EXPECT_EQ(flagsOf(id), 0x12U) << "only what cannot be read is allowed";
        // When not even the read operation can begin, neither property is known. Both permissions
        // are then reported, but together with E_FAIL.
        failCall("beginReadOperation");
        EXPECT_EQ(flagsOf(id, E_FAIL), 0x16U);
    });
}

TEST_F(NamedObjects, CheckTheirValidityOnceForEachChange)
{
    forEachKind([&](const Kind& kind, const GUID& id) {
        const auto item = host.item(id);
        EXPECT_TRUE(showsIcon(item, 0, kind.icon));
        // The driver's answer changes but the system's change number does not, so the item must go
        // on showing the result it has kept. Only the increment below makes it ask again.
        model()->driverObject(id).driver.invalid = true;
        EXPECT_TRUE(showsIcon(item, 1, kind.icon));
        ++model()->system(machine).changeNumber;
        EXPECT_TRUE(showsIcon(item, 0, kind.invalidIcon));
        EXPECT_TRUE(showsIcon(item, 1, kind.invalidIcon));
        // Four icon requests lead to two checks, one for each change number. Scales never ask the
        // driver at all.
        EXPECT_EQ(callCount("isObjectInInvalidState"), kind.isScale() ? 0 : 2);

        HICON overlay = nullptr;
        // Only the values 0 and 1 name an icon that the item can give; 2 and 3 are refused.
        EXPECT_EQ(item->GetIcon(2, &overlay), E_FAIL);
        EXPECT_EQ(item->GetIcon(3, &overlay), E_FAIL);
    });
}

TEST_F(NamedObjects, DoNotTakeAFailedValidityCheckForAnAnswer)
{
    for (const char* call : {"translateGUIBlobIDToObjectIDForSession", "isObjectInInvalidState"}) {
        forEachKind([&](const Kind& kind, const GUID& id) {
            const auto item = host.item(id);
            // The first check ever made fails, so there is no earlier result to fall back on and
            // the invalid icon is shown. The failure must not be kept: the next request asks again
            // and gets the valid icon, although the change number is the same.
            failCall(call, {.times = 1});
            EXPECT_TRUE(showsIcon(item, 0, kind.invalidIcon)) << call;
            EXPECT_TRUE(showsIcon(item, 0, kind.icon)) << call;

            // Now a good result is known from before. When the check that this change calls for
            // fails, the item keeps showing the last known state instead of turning invalid.
            ++model()->system(machine).changeNumber;
            failCall(call, {.times = 1});
            EXPECT_TRUE(showsIcon(item, 0, kind.icon)) << call;
        });
    }
}

TEST_F(NamedObjects, ReadNothingFromAnIncompatibleDriver)
{
    forEachKind([&](const Kind& kind, const GUID& id) {
        model()->system(machine).driverCompatible = false;
        // The object is invalid for the driver, yet the item shows its normal icon, because on an
        // incompatible driver it opens no read operation and never finds out. Its flags are then a
        // fixed 0x12, without the renaming bit.
        model()->driverObject(id).driver.invalid = true;
        EXPECT_TRUE(showsIcon(host.item(id), 0, kind.icon));
        EXPECT_EQ(flagsOf(id, S_OK), 0x12U);
        EXPECT_EQ(callCount("beginReadOperation"), 0);
    });
}

TEST_F(NamedObjects, CanDoNothingWithoutTheirSession)
{
    forEachKind([&](const Kind& kind, const GUID& id) {
        // The error is in force only while the item is created. The failures below therefore come
        // from the item having no session of its own, not from a system that is still broken.
        model()->system(machine).sessionError = -201233;
        const auto item = host.item(id);
        model()->system(machine).sessionError = 0;

        EXPECT_THAT(popupMenuOf(item.get()), IsEmpty());
        EXPECT_TRUE(showsIcon(item, 0, kind.invalidIcon));
        EXPECT_EQ(flagsOf(id, E_FAIL), 0x16U);
        EXPECT_EQ(rename(id, L"New"), E_FAIL);
        EXPECT_EQ(item->Delete(FALSE), E_FAIL);
        // The deletion still asks before it fails. A scale can name itself in the question,
        // whereas a channel or task has an empty name between the quotes.
        EXPECT_THAT(boxes(), ElementsAre(kind.rejected(), kind.confirmation(kind.isScale() ? L"Old" : L"")));
        EXPECT_EQ(storedName(id), L"Old");
    });
}

TEST_F(NamedObjects, WorkAfterAWarningAtTheOpen)
{
    forEachKind([&](const Kind&, const GUID& id) {
        // A positive result is a warning, not an error. The session must be used as usual: the
        // menu has its Delete entry, renaming works, and there is no error view, unlike with a
        // negative result.
        failCall("getConfigUISession", {.result = 5});
        EXPECT_THAT(textsOf(popupMenuOf(host.item(id).get())), Contains(L"Delete"));
        EXPECT_THAT(viewsOf(host.item(id).get()), IsEmpty());
        EXPECT_EQ(rename(id, L"New"), S_OK);
    });
}

TEST_F(NamedObjects, RefuseNullPointersAndTakeNamesOfAnyLength)
{
    forEachKind([&](const Kind& kind, const GUID& id) {
        const auto item = host.item(id);
        EXPECT_EQ(item->SetName(nullptr), E_POINTER);
        EXPECT_EQ(item->GetFlags(nullptr), E_POINTER);
        EXPECT_EQ(item->GetIcon(0, nullptr), E_POINTER);

        // Longer than a fixed text buffer is likely to be, and ending in printf directives. If the
        // name were ever used as a format string or cut, the confirmation box would not repeat it
        // exactly.
        const std::wstring name = std::wstring(5000, L'x') + L"%s%n";
        EXPECT_EQ(rename(id, name), S_OK);
        // No answer has been queued here, and the deletion goes ahead, so the test host agrees by
        // default.
        EXPECT_EQ(item->Delete(FALSE), S_OK);
        EXPECT_THAT(boxes(), ElementsAre(kind.confirmation(name)));
    });
}

TEST_F(StoredObjects, TheTreeFollowsTheNewerOfTwoItemsOfATaskWhenTheOlderDetaches)
{
    const GUID task = addTask(L"Task");
    const auto older = host.item(task);
    const VLIM moniker = *monikerOf(task);
    CvlComPtr<IUnknown> newer;
    // Asks the provider directly, because host.item would hand back the item it already keeps.
    // This gives two live items for one task.
    ASSERT_EQ(provider->CreateItemUIByIndex(&moniker, older.get(), 0, nullptr, newer.put()), S_OK);
    EXPECT_EQ(older->Detach(), S_OK);

    host.clearLog();
    // Renames in the store, past both items, so the notification must come from something that
    // still watches the task. Detaching the older item must not have ended that for the newer one.
    Transaction(L"").rename(task, L"Renamed");
    EXPECT_THAT(host.log().notifications, Contains(Notification{L"", task, 0x810}));
}

TEST_F(StoredObjects, FailOnceTheProviderHasShutDown)
{
    const GUID id = addChannel(L"Channel");
    // The item is obtained before the shutdown and outlives it, as when the host still holds a
    // reference. Its calls must fail cleanly and leave the store unchanged.
    const auto item = host.item(id);
    EXPECT_EQ(host.disconnect(), S_OK);
    EXPECT_EQ(item->SetName(CvlBStr(L"New").get()), E_FAIL);
    EXPECT_EQ(item->Delete(TRUE), E_FAIL);
    EXPECT_EQ(storedName(id), L"Channel");
}

TEST_F(StoredObjects, ShowWhyTheirSessionsCouldNotBeOpened)
{
    failCall("getConfigUISession", {.result = -201233});
    // A task and a sensor stand for the two sorts of item here, and both must show the failure in
    // the same way.
    for (const GUID& id : {addTask(L"Task"), addSensor(L"Sensor", L"AI:Voltage")}) {
        const auto item = host.item(id);
        EXPECT_THAT(toolbarOf(item.get()), IsEmpty());
        // Only a plain or a routed request gets the error view, and nothing else.
        for (const DWORD flags : {1, 3, 4, 6})
            EXPECT_THAT(viewsOf(item.get(), flags), IsEmpty()) << flags;
        EXPECT_EQ(viewsOf(item.get(), 0).size(), 1U);

        const auto views = viewsOf(item.get(), 2);
        ASSERT_EQ(views.size(), 1U);
        // These start with values that differ from the expected ones, so a method that left its
        // output untouched would be noticed.
        DWORD order = 0;
        HICON icon = nullptr;
        views[0]->Method17(&order);
        views[0]->GetIcon(&icon);
        EXPECT_EQ(order, 20000U);
        EXPECT_TRUE(isIcon(icon, -11134));

        const auto panel = showView(id, L"ErrorView.gxt");
        ASSERT_TRUE(panel);
        EXPECT_THAT(panel->text(L"errorString"), HasSubstr(L"Error -201233 occurred at Device Communication"));
    }
}

TEST_F(StoredObjects, WriteTheReportOfTheirOwnKind)
{
    const GUID task = addTask(L"Remote", kRemote);
    EXPECT_THAT(reportOf(task, kRemote), HasSubstr(L"<h3>VL-Telvo Task"));
    EXPECT_THAT(reportOf(addChannel(L"Channel")), HasSubstr(L"Channel</h3>"));
    EXPECT_THAT(reportOf(addScale(L"Scale")), HasSubstr(L"Scale</h3>"));
    // The task lives on another machine than the one asked for. It writes nothing, but still
    // returns S_OK, which reportOf checks.
    EXPECT_EQ(reportOf(task, L"10.9.9.9"), L"");

    // Counting starts only after the real reports above. The zero at the end then says that
    // neither the sensor nor the call without a writer began to build a report.
    recordCalls();
    EXPECT_EQ(reportOf(addSensor(L"Sensor", L"AI:Voltage")), L"");
    EXPECT_EQ(CvlComPtr<IovReportable>(host.item(task))->WriteReport(kRemote, 0, 0, nullptr), S_OK);
    EXPECT_EQ(callCount("tReportSpec"), 0);
}

TEST_F(StoredObjects, OnlyAChannelOffersToBeDuplicated)
{
    const auto channel = host.item(addChannel(L"Channel"));
    const Menu menu = popupMenuOf(channel.get());
    ASSERT_THAT(textsOf(menu), ElementsAre(L"Duplicate...", L"Delete"));
    EXPECT_EQ(menu[0].command.guid, "{14714E0B-67D9-4238-8E2D-F4894F7CC2C7}"_guid);
    EXPECT_EQ(menu[1].command.guid, "{7E63E1F6-EA11-48A0-A2C3-50821F169F16}"_guid);
    EXPECT_TRUE(isIcon(menu[0].icon, 193));
    EXPECT_TRUE(isIcon(menu[1].icon, -11129));
    for (const MenuItem& entry : menu) {
        EXPECT_EQ(entry.secondText, entry.text);
        // Both values are unsigned, so their OR is 0 only if each of them is 0.
        EXPECT_EQ(entry.kind | entry.placement, 0U);
    }
    EXPECT_THAT(toolbarOf(channel.get()), IsEmpty());

    const std::pair<GUID, GUID> others[] = {{addTask(L"Task"), "{B98084EA-C303-4A6C-B0DD-B33381636409}"_guid},
                                            {addScale(L"Scale"), "{1670DB6F-FF64-4B2F-9B18-0CD6531BD41F}"_guid}};
    for (const auto& [id, deletion] : others) {
        const Menu only = popupMenuOf(host.item(id).get());
        ASSERT_THAT(textsOf(only), ElementsAre(L"Delete"));
        EXPECT_EQ(only[0].command.guid, deletion);
        EXPECT_EQ(only[0].secondText, L"Delete");
        EXPECT_TRUE(isIcon(only[0].icon, -11129));
        EXPECT_EQ(only[0].kind | only[0].placement, 0U);
        EXPECT_THAT(toolbarOf(host.item(id).get()), IsEmpty());
    }
}

TEST_F(StoredObjects, TheDuplicatePanelIsToldWhichChannelOnWhichSystem)
{
    const GUID id = addChannel(L"Pressure", kRemote);
    // The scripted user cancels the panel, and the command still returns S_OK. What matters is
    // what was written to the panel before that: the target machine, the object's id and the
    // channel's name.
    panelScript(kDuplicatePanel).user = {user::pressesCancel};
    EXPECT_EQ(choose(host.item(id), L"Duplicate..."), S_OK);
    EXPECT_THAT(writesTo(kDuplicatePanel),
                IsSupersetOf(std::vector<std::string>{"remoteTarget: string 10.0.0.5",
                                                      "OVS Object: string " + GuidToPlainText(id),
                                                      "Channel Name: string Pressure"}));
    EXPECT_THAT(boxes(), IsEmpty());

    // With the panel gone it can't be launched, and the user must get exactly one box saying so.
    removePanel(kDuplicatePanel);
    choose(host.item(id), L"Duplicate...");
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_THAT(shown[0].text, HasSubstr(L"Unable to launch dialog.  Please confirm"));
    EXPECT_THAT(shown[0].text, HasSubstr(L"occurred at VL-Telvo"));
}

using Sensors = StoredObjects;

TEST_F(Sensors, AreShownByNameAndMeasurementType)
{
    const auto shownAs = [&](const std::wstring& type) { return nameOf(host.item(addSensor(L"Accel01", type)).get()); };
    for (const std::wstring type :
         {L"AI:Acceleration", L"AI:Acceleration or Force", L"AI:Microphone", L"AI:Voltage", L"AI:Current",
          L"AI:Resistance", L"AI:Custom Voltage with Excitation", L"AI:Bridge", L"AI:LVDT or RVDT", L"AI:Strain Gage",
          L"AI:Temperature:Thermocouple", L"AI:Temperature:RTD", L"AI:Temperature:Thermistor Iex or Vex"})
        EXPECT_EQ(shownAs(type), L"Accel01:  " + type);
    // The type is matched exactly: another case, a trailing space or an empty type all fall back
    // to the general text.
    for (const wchar_t* unknown : {L"ai:voltage", L"AI:Voltage ", L""})
        EXPECT_EQ(shownAs(unknown), L"Accel01:  TEDS Capable Sensor");

    // 1020 characters of name and the three of the separator make 1023, which fills the name
    // completely. The type is dropped without an error.
    const auto item = host.item(addSensor(std::wstring(1020, L'x'), L"AI:Voltage"));
    EXPECT_EQ(nameOf(item.get()), std::wstring(1020, L'x') + L":  ");
    EXPECT_EQ(item->GetName(nullptr), E_POINTER);
    // A single failed read leaves both parts unknown: the name is empty and the type falls back to
    // the general text, but a name is still given.
    failCall("IovsObject::GetString", {.times = 1});
    EXPECT_EQ(nameOf(item.get()), L":  TEDS Capable Sensor");
}

using SensorsAbroad = Sensors;

TEST_F(SensorsAbroad, ShowTheirMeasurementTypeInTheUsersLanguage)
{
    // English texts, and the string of each in the language modules.
    const std::pair<const wchar_t*, UINT> types[] = {
        {L"AI:Acceleration", 140},
        {L"AI:Acceleration or Force", 254},
        {L"AI:Microphone", 141},
        {L"AI:Voltage", 142},
        {L"AI:Current", 143},
        {L"AI:Resistance", 144},
        {L"AI:Custom Voltage with Excitation", 147},
        {L"AI:Bridge", 269},
        {L"AI:LVDT or RVDT", 174},
        {L"AI:Strain Gage", 175},
        {L"AI:Temperature:Thermocouple", 180},
        {L"AI:Temperature:RTD", 181},
        {L"AI:Temperature:Thermistor Iex or Vex", 182},
    };
    const std::map<std::string, const wchar_t*> modules{{"de", L"vltkfuideuu.dll"},
                                                        {"fr", L"vltkfuifrau.dll"},
                                                        {"ja", L"vltkfuijpnu.dll"},
                                                        {"ko", L"vltkfuikoru.dll"},
                                                        {"zh", L"vltkfuichsu.dll"}};
    // The first two letters of LC_ALL choose the module, so "de_DE" gives "de". If the variable is
    // unset or the language has no entry, no module is loaded and the English texts are expected.
    const auto module = modules.find(std::string(orEmpty(std::getenv("LC_ALL"))).substr(0, 2));
    UniqueModule language;
    if (module != modules.end()) {
        language.reset(LoadLibraryW((installationFolder() + LR"(Orvikan\UI Providers\)" + module->second).c_str()));
        ASSERT_TRUE(language.get());
    }
    // The text as the user reads it, which passes through the process's code page on its way.
    const auto shown = [&](const wchar_t* english, UINT id) {
        if (!language.get())
            return std::wstring(english);
        const wchar_t* text = nullptr;
        // With a buffer size of 0, LoadStringW stores a pointer to the resource itself instead of
        // copying it. That text need not end in a null character, so the string below is built
        // from the returned length.
        const int length = LoadStringW(language.get(), id, reinterpret_cast<wchar_t*>(&text), 0);
        EXPECT_GT(length, 0) << id;
        return widen(narrow(std::wstring(text, std::max(length, 0))));
    };
    if (language.get()) {
        // Guards the comparisons that follow: if the module held the English text, they would pass
        // without showing that anything was translated.
        EXPECT_NE(shown(L"TEDS Capable Sensor", 183), L"TEDS Capable Sensor") << "the language has texts of its own";
    }

    const auto nameOfSensor = [&](const std::wstring& type) {
        return nameOf(host.item(addSensor(L"Accel01", type)).get());
    };
    for (const auto& [type, id] : types)
        EXPECT_EQ(nameOfSensor(type), L"Accel01:  " + shown(type, id)) << type;
    for (const wchar_t* unknown : {L"ai:voltage", L"AI:Voltage ", L""})
        EXPECT_EQ(nameOfSensor(unknown), L"Accel01:  " + shown(L"TEDS Capable Sensor", 183)) << unknown;
}

TEST_F(Sensors, ANameIsNeverCutInsideADoubleByteCharacter)
{
    // Restores the locale on every way out, including the early return of the assertion below, so
    // that later tests in this process don't run in Japanese.
    const ScopeExit restore([locale = GetThreadLocale()] { SetThreadLocale(locale); });
    ASSERT_TRUE(SetThreadLocale(MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT)));
    // Each of these characters takes two bytes in the Japanese code page. In 1023 bytes there is
    // room for 511 of them, which is 1022 bytes, and the last byte stays unused rather than
    // holding half a character.
    const auto item = host.item(addSensor(std::wstring(600, L'\u8868'), L"AI:Voltage"));
    EXPECT_EQ(nameOf(item.get()), std::wstring(511, L'\u8868'));
}

TEST_F(Sensors, TakeTheirIconFromTheFirstParent)
{
    const GUID parent = addObject(kClassContainer, L"Carrier", {}, kRemote);
    const auto item = host.item(addSensor(L"Sensor", L"AI:Voltage", parent, kRemote));
    // The icon is 174 while the parent lacks the attribute or has it as 0, and 198 once it is not
    // 0. The same item is asked each time, so it must read the parent anew for every request.
    EXPECT_TRUE(showsIcon(item, 0, 174));
    setAttribute(parent, 0x58C00025, ULONG{0});
    EXPECT_TRUE(showsIcon(item, 0, 174));
    setAttribute(parent, 0x58C00025, ULONG{7});
    EXPECT_TRUE(showsIcon(item, 1, 198));

    HICON overlay = nullptr;
    EXPECT_EQ(item->GetIcon(2, &overlay), E_FAIL);
    EXPECT_EQ(item->GetIcon(0, nullptr), E_POINTER);
    EXPECT_TRUE(showsIcon(host.item(addSensor(L"Orphan", L"AI:Voltage")), 0, 174));

    // The parent still has its value of 7, but on an incompatible driver the sensor shows the
    // default icon.
    model()->system(kRemote).driverCompatible = false;
    EXPECT_TRUE(showsIcon(host.item(addSensor(L"Old", L"AI:Voltage", parent, kRemote)), 0, 174));
}

TEST_F(Sensors, TakeTheirIconFromTheFirstOfSeveralParentsOfAnyKind)
{
    using Parent = std::pair<GUID (*)(const std::wstring&), std::optional<ULONG>>; // no flag: the attribute is absent
    // These lambdas capture nothing, because they have to convert to the plain function pointer in
    // Parent.
    const auto container = [](const std::wstring& name) { return addObject(kClassContainer, name); };
    const auto carrier = [](const std::wstring& name) { return addDevice(kClassTEDSCarrier, name); };
    const auto device = [](const std::wstring& name) { return addDevice(kClassDevice, name); };
    // Only the first parent decides. {carrier 0, container 7} gives 174 although the second parent
    // has the attribute set, and a first parent without the attribute does not pass the choice on
    // to the next one.
    const struct {
        std::vector<Parent> parents;
        int icon;
    } cases[] = {
        {{}, 174},
        {{{container, 7}}, 198},
        {{{carrier, 1}}, 198},
        {{{device, 0xFFFFFFFF}}, 198},
        {{{carrier, 0}}, 174},
        {{{container, {}}}, 174},
        {{{carrier, 7}, {container, 0}}, 198},
        {{{carrier, 0}, {container, 7}}, 174},
        {{{device, {}}, {carrier, 7}}, 174},
        {{{container, 7}, {carrier, 0}, {device, 0}}, 198},
        {{{device, 0}, {carrier, 7}, {container, 7}}, 174},
        {{{container, 0}, {device, 0}, {carrier, 7}}, 174},
    };
    for (int number = 0; const auto& [parents, icon] : cases) {
        SCOPED_TRACE(++number);
        std::vector<GUID> ids;
        for (const auto& [add, flag] : parents) {
            ids.push_back(add(L"Parent" + std::to_wstring(ids.size())));
            // An empty optional leaves the attribute off the parent altogether, which is a
            // different case from storing 0.
            if (flag)
                setAttribute(ids.back(), 0x58C00025, *flag);
        }
        EXPECT_TRUE(showsIcon(host.item(addSensorUnder(ids)), 0, icon));
    }
}

TEST_F(Sensors, ADeletionTellsEveryParentThatTheTreeShows)
{
    const auto carrier = [](const std::wstring& name) { return addDevice(kClassTEDSCarrier, name); };
    // Covers a single parent, and folders both after and before a carrier, so that telling only
    // the first parent or only carriers would not be enough.
    const std::vector<std::vector<GUID>> arrangements = {
        {carrier(L"Alone")},
        {carrier(L"First"), model()->system().channelFolder},
        {model()->system().taskFolder, carrier(L"Second"), carrier(L"Third")},
    };
    for (int number = 0; const std::vector<GUID>& parents : arrangements) {
        SCOPED_TRACE(++number);
        const GUID sensor = addSensorUnder(parents);
        // Opens an item for each parent, which makes it one that the tree shows. The log is
        // cleared afterwards, so only the deletion can supply the notifications.
        for (const GUID& parent : parents)
            host.item(parent);
        host.clearLog();

        EXPECT_EQ(host.item(sensor)->Delete(TRUE), S_OK);
        EXPECT_FALSE(exists(sensor));
        for (const GUID& parent : parents)
            EXPECT_THAT(host.log().notifications, Contains(Notification{L"", parent, 0x840}));
    }
}

TEST_F(Sensors, OfferDeletionButNoRenaming)
{
    const GUID id = addSensor(L"Sensor", L"AI:Voltage");
    const auto item = host.item(id);
    EXPECT_EQ(flagsOf(id, S_OK), 0x12U);
    // A rename is accepted with S_OK but changes nothing. That fits the flags of 0x12, which lack
    // the 0x4 bit that renamable objects have.
    EXPECT_EQ(rename(id, L"New"), S_OK);
    EXPECT_EQ(nameOf(item.get()), L"Sensor:  AI:Voltage");

    std::vector<std::string> entries;
    for (const Menu& menu : {popupMenuOf(item.get()), toolbarOf(item.get())}) {
        for (const MenuItem& entry : menu) {
            // Puts text, command, kind and placement (in hexadecimal) on one line, so that a
            // single comparison covers the menu and the toolbar together, including the order of
            // entries.
            entries.push_back(formatText("%ls %ls %lu %lX", textsOf({entry})[0].c_str(),
                                         GUIDToString(entry.command.guid).c_str(), entry.kind, entry.placement));
            // The status text is blank but there; a separator has neither it nor an icon.
            const bool separator = entry.type == OvkEntryType::Separator;
            EXPECT_EQ(entry.sizeAndFields & 0x80, separator ? 0U : 0x80U);
            EXPECT_EQ(entry.secondText, L"");
            if (separator) {
                EXPECT_EQ(entry.icon, nullptr);
            } else {
                EXPECT_TRUE(isIcon(entry.icon, -11129));
            }
        }
    }
    // The first line comes from the popup menu, the other two from the toolbar, where a separator
    // follows the button. Both Delete entries carry the same command and differ only in placement.
    EXPECT_THAT(entries, ElementsAre("Delete {625DE3A7-B03C-4ECD-BE8C-FC0BA82005F0} 3 6040",
                                     "Delete {625DE3A7-B03C-4ECD-BE8C-FC0BA82005F0} 3 1801",
                                     "- {00000000-0000-0000-0000-000000000000} 3 600"));
}

TEST_F(Sensors, AreDeletedOnlyWhenTheUserAndTheDriverAgree)
{
    const GUID id = addSensor(L"Sensor", L"AI:Voltage");
    host.answerWith({IDNO});
    EXPECT_EQ(host.item(id)->Delete(FALSE), S_FALSE);
    // The driver fails one save. The deletion then returns S_FALSE, just as when the user
    // declines, and the sensor stays.
    failCall("save", {.times = 1});
    EXPECT_EQ(host.item(id)->Delete(TRUE), S_FALSE);
    EXPECT_TRUE(exists(id));

    HCURSOR whileSaving = nullptr;
    const HCURSOR before = GetCursor();
    // Samples the cursor in the middle of the save, the only moment at which the wait cursor can
    // be seen. Afterwards the earlier cursor must be back.
    onCall("save", [&] { whileSaving = GetCursor(); });
    EXPECT_EQ(choose(host.item(id), L"Delete"), S_OK);
    EXPECT_FALSE(exists(id));
    EXPECT_EQ(whileSaving, LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(GetCursor(), before);

    const ShownMessage question{L"Are you sure you want to delete the TEDS Bitstream?",
                                L"Confirm TEDS Bitstream Deletion", MB_YESNO};
    // Two questions for three deletions: the one called with TRUE asked nothing, and its failed
    // save showed no box either.
    EXPECT_THAT(boxes(), ElementsAre(question, question));
}

TEST_F(Sensors, OfferTheirDataSheetToEveryRequestForViews)
{
    const GUID id = addSensor(L"Sensor", L"AI:Voltage", {}, kRemote);
    // Unlike the error view, which appears for 0 and 2 only, the data sheet is offered for each of
    // these four values.
    for (const DWORD flags : {0, 1, 2, 3})
        EXPECT_EQ(viewsOf(host.item(id).get(), flags).size(), 1U) << flags;

    // Looks up the number that was written to the control among the model's handles and returns
    // what kind it is. An unknown number makes at() throw, which fails the test.
    const auto kindOfHandle = [&](const wchar_t* control) {
        const auto panel = showView(id, L"TEDSDatasheetView.gxt");
        return panel ? model()->handles.at(panel->get<std::uint32_t>(control)).kind : "no panel";
    };
    EXPECT_EQ(kindOfHandle(L"tarvenHandle"), "configuration-UI session");
    // A panel without this control gets a handle of another kind, through configHandle. The script
    // must be changed before the view is opened again, since the handle is passed at that point.
    panelScript(L"TEDSDatasheetView.gxt").controls.erase(L"tarvenHandle");
    EXPECT_EQ(kindOfHandle(L"configHandle"), "hardware-configuration handle");
}

} // namespace
