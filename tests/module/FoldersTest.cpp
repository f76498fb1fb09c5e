// The folders of tasks, channels and scales, and how a change comes back into the tree and into their list.

#include "tests/fixture/ModuleTest.h"

#include "support/com/TaskMemory.h"

using namespace standin;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr wchar_t kRemote[] = L"10.0.0.5";

// Gives each test a model with the local system and a second one named kRemote. Folders are
// reached by id through host.item, so a test starts from folderOf and a pointer to the System
// member that holds the id.
class Folders : public ModuleTest {
protected:
    Folders() { addSystem(kRemote); }

    // The member pointer lets one table name all three folders, and the empty default means the
    // local system. For example, folderOf(&System::taskFolder, kRemote) gives the id of the remote
    // system's task folder.
    static GUID folderOf(GUID System::*folder, const wchar_t* machine = L"")
    {
        return model()->system(machine).*folder;
    }

    HRESULT listChildren(const GUID& folder, ULONG& count)
    {
        return host.item(folder)->GetChildObjects(children.put(), &count);
    }

    // Holds the array that listChildren receives. The pointers in it come with references, which a
    // test that gets a list with children has to take over.
    UniqueTaskMemory<IUnknown*> children;
};

TEST_F(Folders, HaveANameAnIconAndACommandToCreateTheirKind)
{
    constexpr GUID kData = "{F5D1D4DE-69B2-498F-AC42-617EAAFD68DB}"_guid;
    const struct {
        GUID System::*folder;
        const wchar_t* name;
        int icon;
        const wchar_t* entry;
        GUID command;
        GUID category;
        GUID kind;
    } cases[] = {
        {&System::taskFolder, L"VL-Telvo Tasks", 137, L"Create New VL-Telvo Task...",
         "{5D285D3E-7D68-46D3-BF87-F32654CCC173}"_guid, kData, "{4F4910A5-76B4-46AA-96E2-7741F5C54D92}"_guid},
        {&System::channelFolder, L"VL-Telvo Global Virtual Channels", 135, L"Create New VL-Telvo Channel...",
         "{5D285D3E-7A68-45D3-BF87-A32654CCC173}"_guid, kData, "{B3DE8520-C4FF-4A92-A054-4A05C72B33E5}"_guid},
        {&System::scaleFolder, L"VL-Telvo Scales", 133, L"Create New VL-Telvo Scale...",
         "{5D385D3E-7D68-46D3-BF87-F32655DCC173}"_guid, "{6CA2D9F4-E19A-4CEC-B383-35493E8FFDA2}"_guid,
         "{CC4EB7B3-9EA3-43A0-AF2B-D32710D012DD}"_guid},
    };
    for (const wchar_t* machine : {L"", kRemote}) {
        for (const auto& expected : cases) {
            SCOPED_TRACE(narrow(expected.name));
            const GUID id = folderOf(expected.folder, machine);
            const auto folder = host.item(id);
            EXPECT_EQ(nameOf(folder.get()), expected.name);
            EXPECT_TRUE(showsIcon(folder, 0, expected.icon));
            EXPECT_TRUE(showsIcon(folder, 1, expected.icon));

            for (const Menu& menu : {popupMenuOf(folder.get()), toolbarOf(folder.get())}) {
                ASSERT_THAT(textsOf(menu), ElementsAre(expected.entry));
                EXPECT_EQ(menu[0].secondText, expected.entry);
                EXPECT_EQ(menu[0].command.guid, expected.command);
                EXPECT_TRUE(isIcon(menu[0].icon, -11048));
            }

            // Each folder is given all three commands, and just its own may lead to a request. The
            // log is cleared first, because the request of the previous folder would otherwise
            // still be in it.
            host.clearLog();
            for (const auto& any : cases)
                folder->Execute(any.command, 0);
            EXPECT_THAT(host.log().createNewRequests,
                        ElementsAre(CreateNewRequest{machine, id, expected.category, expected.kind}));
        }
    }
    // Names, icons, menus and commands of both systems have to work without a call to
    // getConfigUISession.
    EXPECT_EQ(callCount("getConfigUISession"), 0);
}

TEST_F(Folders, ListTheirChildrenInNaturalOrderAndReadEachNameOnce)
{
    const auto folder = host.item(folderOf(&System::scaleFolder));
    std::vector<GUID> ascending(50);
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        // As 7 and 50 have no common factor, i * 7 % 50 takes each number from 0 to 49 once, in
        // the order 0, 7, 14 and so on up to 49, then 6. The scales are thus created out of order,
        // while ascending holds their ids by number.
        const std::size_t number = i * 7 % ascending.size();
        // Odd numbers get a capital S and even ones a small s, so an order that minds the case
        // would separate them. A plain text order would also put scale10 before scale2.
        ascending[number] = addScale((number % 2 ? L"Scale" : L"scale") + std::to_wstring(number));
    }

    recordCalls();
    EXPECT_EQ(childrenOf(folder.get()), ascending);
    // The names have to be fetched before the sorting, since reading them in the comparisons would
    // take more than one call for each of the 50 scales.
    EXPECT_EQ(callCount("IovsObject::GetString"), 50);
    EXPECT_THAT(recordedCalls({"beginReadOperation", "IovsStorage::GetObject", "endReadOperation"}),
                ElementsAre("beginReadOperation", "IovsStorage::GetObject", "endReadOperation"));
}

TEST_F(Folders, PutNullReferencesAndThenUnreadableNamesFirst)
{
    const GUID folder = folderOf(&System::taskFolder);
    const GUID first = addTask(L"A");
    const GUID unreadable = addTask(L"Z");
    model()->object(unreadable).attributes.erase(kAttrName);
    // The list is written directly, as A, null, unreadable, null, so that the expected order
    // cannot come from the stored one.
    setAttribute(folder, kAttrChildren, References{{first}, {}, {unreadable}, {}});

    ULONG count = 0;
    ASSERT_EQ(listChildren(folder, count), S_OK);
    std::vector<GUID> ids;
    for (IUnknown* child : std::span(children.get(), count)) {
        ids.emplace_back();
        // attach takes over the reference that came with the array, so it is released when object
        // goes. A null child fails the condition and leaves its id empty.
        if (const CvlComPtr<IovsObject> object{CvlComPtr<IUnknown>::attach(child)})
            object->GetID(&ids.back());
    }
    EXPECT_THAT(ids, ElementsAre(GUID{}, GUID{}, unreadable, first));
}

TEST_F(Folders, TellAnEmptyListFromOneThatCannotBeRead)
{
    const GUID folder = folderOf(&System::taskFolder);
    // count starts at 1, so the 0 below must have been written by the call. An empty folder gives
    // an array that is not null but has no elements.
    ULONG count = 1;
    EXPECT_EQ(listChildren(folder, count), S_OK);
    EXPECT_TRUE(children);
    EXPECT_EQ(count, 0U);

    addTask(L"Task");
    for (const char* call : {"beginReadOperation", "IovsStorage::GetObject", "IovsObject::GetReferenceArray"}) {
        // Each step of the reading fails once. The folder has a child by now, so the null array
        // and the count of 0 must come from the failure.
        failCall(call, {.times = 1});
        count = 1;
        EXPECT_EQ(listChildren(folder, count), E_FAIL) << call;
        EXPECT_FALSE(children);
        EXPECT_EQ(count, 0U);
    }
    // A missing place for a result gives E_FAIL from GetChildObjects, but E_POINTER from GetName.
    EXPECT_EQ(host.item(folder)->GetChildObjects(nullptr, &count), E_FAIL);
    EXPECT_EQ(host.item(folder)->GetChildObjects(children.put(), nullptr), E_FAIL);
    EXPECT_EQ(host.item(folder)->GetName(nullptr), E_POINTER);
}

TEST_F(Folders, HaveNoChildrenAndNoMenusWithoutTheirSession)
{
    // With a task in the folder, the missing children can be put down to the session error and not
    // to an empty folder.
    addTask(L"Task", kRemote);
    model()->system(kRemote).sessionError = -201233;
    const GUID folder = folderOf(&System::taskFolder, kRemote);

    ULONG count = 0;
    EXPECT_EQ(listChildren(folder, count), E_FAIL);
    EXPECT_THAT(popupMenuOf(host.item(folder).get()), IsEmpty());
    EXPECT_THAT(toolbarOf(host.item(folder).get()), IsEmpty());
}

TEST_F(Folders, OfferOneAttributeView)
{
    const auto folder = host.item(folderOf(&System::taskFolder));
    EXPECT_THAT(viewsOf(folder.get(), 1), IsEmpty());
    const auto views = viewsOf(folder.get(), 2);
    ASSERT_EQ(views.size(), 1U);

    OvkViewInfo info;
    HICON icon = nullptr;
    DWORD order = 0;
    views[0]->GetInfo(&info);
    views[0]->GetIcon(&icon);
    views[0]->Method17(&order);
    EXPECT_EQ(nameOf(views[0].get()), L"Attributes");
    EXPECT_EQ(info.viewId, "{2F079E40-FAB7-11D3-8CB3-00A02416C493}"_guid);
    EXPECT_TRUE(isIcon(icon, -12101));
    EXPECT_EQ(order, 4103U);
}

TEST_F(Folders, AViewStillShowsAFolderThatTheExplorerHasDropped)
{
    addTask(L"Task");
    const GUID folder = folderOf(&System::taskFolder);
    // The test keeps no pointer to the folder item and the host then drops its own, so the view
    // has to list the one task from what it holds itself.
    const auto view = viewsOf(host.item(folder).get()).at(0);
    host.dropItem(folder);

    HWND window = nullptr;
    ASSERT_EQ(view->OvkCreateWindow(host.mainWindow(), &window), S_OK);
    pumpMessages();
    EXPECT_EQ(ListView_GetItemCount(FindWindowExA(window, nullptr, "SysListView32", nullptr)), 1);
    view->DestroyWindow();
}

/// The list of the channel folder, of the local and of a remote system, with the channels A, B and C in it.
class FolderListWithFocus : public Folders, public testing::WithParamInterface<const char*> {
protected:
    // Opens the window after the member initialisers have created the channels. When an assertion
    // fails here, the test body is skipped but TearDown still runs, hence its check of view.
    void SetUp() override
    {
        view = viewsOf(host.item(folder).get()).at(0);
        HWND window = nullptr;
        ASSERT_EQ(view->OvkCreateWindow(host.mainWindow(), &window), S_OK);
        MoveWindow(window, 0, 0, 500, 300, FALSE);
        list = FindWindowExA(window, nullptr, "SysListView32", nullptr);
        ASSERT_THAT(lines(), ElementsAre("A", "B", "C"));
    }

    void TearDown() override
    {
        if (view)
            view->DestroyWindow();
    }

    // Handles the waiting messages before it reads, so that a change still in the queue shows up.
    // A text longer than 63 characters would be cut.
    std::vector<std::string> lines() const
    {
        pumpMessages();
        std::vector<std::string> texts;
        for (int line = 0; line < ListView_GetItemCount(list); ++line) {
            char text[64] = "";
            ListView_GetItemText(list, line, 0, text, sizeof text);
            texts.emplace_back(text);
        }
        return texts;
    }

    // ListView_EditLabel needs the list to have the focus, and Return then commits the text. A
    // failed assertion ends this helper alone, and the calling test goes on.
    void typeLabel(int line, const char* text) const
    {
        SetFocus(list);
        HWND edit = ListView_EditLabel(list, line);
        ASSERT_TRUE(edit);
        SetWindowTextA(edit, text);
        SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    }

    void pressDeleteOn(std::initializer_list<int> selected) const
    {
        // Index -1 addresses all lines, so an earlier selection is gone before the new lines are
        // marked.
        ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
        for (const int line : selected)
            ListView_SetItemState(list, line, LVIS_SELECTED, LVIS_SELECTED);
        SendMessageA(list, WM_KEYDOWN, VK_DELETE, 0);
    }

    // Matches the notification about the folder itself, which the tests expect after a channel was
    // renamed, deleted or duplicated.
    auto includesFolderChange() const { return Contains(Notification{machine, folder, 0x840}); }

    // The order of these members matters, as they are initialised from top to bottom: folder and
    // channels need machine. The braces add A, B and C from left to right, so channels[0] is A.
    const std::wstring machine = widen(GetParam());
    const GUID folder = folderOf(&System::channelFolder, machine.c_str());
    const GUID channels[3] = {addChannel(L"A", machine), addChannel(L"B", machine), addChannel(L"C", machine)};
    CvlComPtr<IovItemView3> view;
    HWND list = nullptr;
};

TEST_P(FolderListWithFocus, HasOneColumnNamedAfterTheFolder)
{
    char title[64] = "";
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    ListView_GetColumn(list, 0, &column);
    EXPECT_STREQ(title, "VL-Telvo Global Virtual Channels");
    EXPECT_EQ(column.cx, 150);
    EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(list)), 1);
}

TEST_P(FolderListWithFocus, LeadsToTheFoldersSystemWhenTheStoreDoesNotNameIt)
{
    failCall("IovsStorage::GetMachineName");
    SendMessageA(GetParent(list), RegisterWindowMessageA("AttributeView Refresh Msg"), 0, 0);

    NMITEMACTIVATE click{};
    click.hdr = {list, 0, static_cast<UINT>(NM_DBLCLK)};
    click.iItem = 1;
    SendMessageA(GetParent(list), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{machine, channels[1], 1}));
}

TEST_P(FolderListWithFocus, ShowsARenameInTheTreeOrInTheListItself)
{
    EXPECT_EQ(host.item(channels[0])->SetName(CvlBStr(L"Z").get()), S_OK);
    EXPECT_THAT(host.log().notifications, Contains(Notification{machine, channels[0], 0xDD6}));
    EXPECT_THAT(host.log().notifications, includesFolderChange());
    // An open list keeps the renamed channel on its line, so Z stays first. The tree sorts by name
    // instead, and after the second rename it gives C, Y, Z.
    EXPECT_THAT(lines(), ElementsAre("Z", "B", "C"));

    typeLabel(1, "Y");
    EXPECT_THAT(lines(), ElementsAre("Z", "Y", "C"));
    EXPECT_THAT(childrenOf(host.item(folder).get()), ElementsAre(channels[2], channels[1], channels[0]));

    // The first channel already has the name Z, so the line goes back to C and a message appears.
    typeLabel(2, "Z");
    EXPECT_THAT(lines(), ElementsAre("Z", "Y", "C"));
    EXPECT_EQ(host.log().messages.at(0).caption, L"Invalid Channel Name");
}

TEST_P(FolderListWithFocus, LosesADeletedChannel)
{
    // The answers are used up in order: the first Delete is declined and must change nothing, the
    // second is confirmed.
    host.answerWith({IDNO, IDYES});
    choose(host.item(channels[1]), L"Delete");
    EXPECT_THAT(host.log().notifications, IsEmpty());
    EXPECT_THAT(lines(), ElementsAre("A", "B", "C"));

    choose(host.item(channels[1]), L"Delete");
    EXPECT_THAT(host.log().notifications, includesFolderChange());
    EXPECT_THAT(lines(), ElementsAre("A", "C"));
}

TEST_P(FolderListWithFocus, DeletesAllOfItsSelectionOrNone)
{
    // Property 8914 at 0 keeps B from being deleted. deleteObject is called for A as well, yet A
    // must still be in the list afterwards.
    model()->driverObject(channels[1]).driver.properties[8914] = 0;
    pressDeleteOn({0, 1});
    EXPECT_EQ(callCount("deleteObject"), 2);
    EXPECT_THAT(lines(), ElementsAre("A", "B", "C"));

    // Without B in the selection both lines go, and one save covers the two deletions.
    pressDeleteOn({0, 2});
    EXPECT_EQ(callCount("save"), 1);
    EXPECT_THAT(host.log().notifications, includesFolderChange());
    EXPECT_THAT(lines(), ElementsAre("B"));
    EXPECT_THAT(childrenOf(host.item(folder).get()), ElementsAre(channels[1]));
}

TEST_P(FolderListWithFocus, GainsADuplicate)
{
    panelScript(L"CopyGlobalChannel.gxt").user = {user::pressesOk};
    EXPECT_EQ(choose(host.item(channels[1]), L"Duplicate..."), S_OK);
    EXPECT_THAT(host.log().notifications, includesFolderChange());
    // The duplicate joins the open list at its end and is not sorted in behind B.
    EXPECT_THAT(lines(), ElementsAre("A", "B", "C", "B Copy"));
}

// The second value has to be the same text as kRemote, because that is the remote system that the
// base class adds.
INSTANTIATE_TEST_SUITE_P(, FolderListWithFocus, testing::Values("", "10.0.0.5"));

} // namespace
