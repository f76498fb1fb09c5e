#include "framework/attributes/AttributeView.h"
#include "framework/attributes/ItemIcon.h"
#include "framework/provider/Resources.h"
#include "framework/view/ItemView.h"
#include "resources/ResourceIds.h"
#include "sdk/explorer/Resources.h"
#include "tests/framework/item/ItemFixture.h"

#include <algorithm>
#include <array>
#include <future>

using namespace standin;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

using Texts = std::vector<std::string>;

constexpr DWORD kAttrValue = 0x1001;
constexpr DWORD kAttrOther = 0x1002;
// The posted message with which the view takes waiting changes on its own thread. Tests that step
// through deliveries filter for this number.
constexpr UINT kDispatchMessage = 0x401;

// An item whose rows and columns a test can replace at any time. The view sees the new ones at its
// next rebuild, not at once, so a test that changes them calls refresh or open afterwards.
class TestItem : public CovItemUI {
public:
    using CovItemUI::m_flags;
    using CovItemUI::m_iconIds;

    std::vector<OvkAttributeRowGroup> rows;
    std::vector<OvkAttributeColumn> columns{{.width = 150, .titleId = kExplorerTextNameColumn},
                                            {.width = 120, .titleId = kExplorerTextValueColumn}};
    // Runs whenever the view asks for the text of a row with a custom display id. Tests use it to
    // learn which lines were updated, and to reenter the view in the middle of an update.
    std::function<void(const OvkAttributeRow&)> onDisplayString;
    // Grows by one with each full rebuild, the one made by opening included; updates of single
    // lines leave it alone.
    int rowRequests = 0;

    TestItem()
    {
        m_flags |= kItemRenamable;
        m_iconIds[kIconNormal] = IDI_TASK;
    }

    void GetAttributeRows(std::vector<OvkAttributeRowGroup>& groups) override
    {
        ++rowRequests;
        groups = rows;
    }

    void GetAttributeColumns(std::vector<OvkAttributeColumn>& given) override { given = columns; }

    std::wstring GetAttributeDisplayString(const OvkAttributeRow& row) override
    {
        if (onDisplayString)
            onDisplayString(row);
        return L"custom " + std::to_wstring(row.elementIndex);
    }

    STDMETHODIMP GetEditName(BSTR* name) noexcept override { return handOut(L"edit name", name); }

    STDMETHODIMP SetName(BSTR name) noexcept override
    {
        // The stored name differs from the typed one, so a test can tell whether a label shows
        // what the item kept or what the user typed. The name "taken" stands for a rename that the
        // item refuses.
        const std::wstring typed = name;
        return typed == L"taken" ? E_FAIL : CovItemUI::SetName(CvlBStr(typed + L" (as the item spells it)").get());
    }
};

OvkAttributeRow valueRow(const GUID& object, DWORD attribute, ULONG column = 0)
{
    return {.objectId = object, .attributeIds = {attribute}, .displayFlags = kShowValue, .column = column};
}

OvkAttributeRow textRow(const wchar_t* text, ULONG column = 0)
{
    return {.displayFlags = kShowRowText, .text = CvlBStr(text), .column = column};
}

class AttributeView : public ItemFixture {
protected:
    AttributeView()
    {
        // Writes each menu request down as the item's name and the screen position, such as "B
        // 120,45", instead of showing a menu that would wait for the user.
        host.onPopupMenu = [this](IovPopupMenu* menu, POINT at) {
            menus.push_back(narrow(nameOf(CvlComPtr<IovItemUI>(menu).get())) + formatText(" %ld,%ld", at.x, at.y));
        };
        owner = showItem<TestItem>(folder);
        // The standard set-up is a single group that follows the folder's children, so the number
        // of lines changes with the children and not with the rows.
        owner->rows = {{valueRow(folder, kAttrChildren)}};
    }

    ~AttributeView() override { DestroyWindow(view); }

    GUID addChild(const wchar_t* name)
    {
        const GUID id = addObject(name, folder);
        items.push_back(showItem<TestItem>(id));
        return id;
    }

    std::vector<GUID> openWithThreeChildren()
    {
        std::vector<GUID> children{addChild(L"A"), addChild(L"B"), addChild(L"C")};
        open();
        return children;
    }

    /// One line for each task, showing its name.
    std::vector<GUID> openWithNameRowsOfFourTasks()
    {
        // The custom display id makes the view ask the owner for the text, so each update of a
        // line arrives in onDisplayString together with its object. The name attribute ties the
        // line to changes of that name.
        std::vector<GUID> objects;
        owner->rows.clear();
        for (int i = 0; i < 4; ++i) {
            objects.push_back(addChild(L"Task"));
            owner->rows.push_back(
                {{.customDisplayId = newId(), .objectId = objects.back(), .attributeIds = {kAttrName}}});
        }
        open();
        return objects;
    }

    void open()
    {
        // Closes the view of an earlier call first, so a test may call this again to see changed
        // columns or rows from the start.
        DestroyWindow(view);
        const auto made = CVLComObject<CovpItemViewT<CovAttributeView>>::CreateAddRefed();
        made->Init(owner.get(), newId(), CvlBStr(L"Attributes"), kStandardViewWord, nullptr);
        // A failed assertion leaves only this function. The test goes on with the handles it has,
        // so its later checks may fail as well.
        ASSERT_EQ(made->OvkCreateWindow(host.mainWindow(), &view), S_OK);
        // Kept so that a test can close the view through its interface, as the explorer does, and
        // not only by destroying the window.
        itemView = made;
        MoveWindow(view, 10, 10, 500, 300, FALSE);
        list = FindWindowExA(view, nullptr, "SysListView32", nullptr);
    }

    void show()
    {
        // Keyboard focus goes only to a window of the foreground thread, and an edit control needs
        // it to stay open, so the view and its parent are shown and raised before any label is
        // edited.
        ShowWindow(view, SW_SHOW);
        ShowWindow(host.mainWindow(), SW_SHOW);
        SetForegroundWindow(host.mainWindow());
        pumpMessages();
    }

    // Sent and not posted, so the view has handled it when this returns. During an update the view
    // only notes the request and rebuilds later.
    void refresh() { SendMessageA(view, RegisterWindowMessageA("AttributeView Refresh Msg"), 0, 0); }

    // Reads the control without pumping, so waiting changes stay waiting. Use it to check what
    // must be true at once, such as the label right after an edit ends.
    Texts shownNow(int column = 0) const
    {
        Texts texts;
        for (int line = 0; line < ListView_GetItemCount(list); ++line) {
            char text[2048] = "";
            ListView_GetItemText(list, line, column, text, sizeof text);
            texts.emplace_back(text);
        }
        return texts;
    }

    Texts shown(int column = 0) const
    {
        // Changes wait as posted messages until the thread pumps; without this the list would
        // still show its former state.
        pumpMessages();
        return shownNow(column);
    }

    // Returns a line's image index and the number in lParam. The view counts these numbers up from
    // 100 as it makes lines, so they tell a line that was kept from one that was made anew.
    LVITEMA lineInfo(int line) const
    {
        LVITEMA item{};
        item.mask = LVIF_IMAGE | LVIF_PARAM;
        item.iItem = line;
        ListView_GetItem(list, &item);
        return item;
    }

    Texts headings() const
    {
        Texts texts;
        char title[64];
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = title;
        column.cchTextMax = sizeof title;
        // The number of headings found so far is also the index of the next column. The loop ends
        // when the control has no column at that index.
        while (ListView_GetColumn(list, texts.size(), &column))
            texts.push_back(formatText("%s %d", title, column.cx));
        return texts;
    }

    CvlComPtr<IovIconCache> icons()
    {
        CvlComPtr<IovIconCache> cache;
        host.GetIconCache(cache.put());
        return cache;
    }

    HICON iconOf(int id) { return LoadResourceIcon(provider.get(), id); }

    int imageOf(HICON icon)
    {
        // Starts at -2 so that a failed lookup cannot be taken for -1, the index of a line without
        // an icon.
        int index = -2;
        icons()->GetIconIndex(icon, 0, &index);
        return index;
    }

    void select(std::initializer_list<int> lines)
    {
        // Index -1 addresses every line at once, so the former selection is gone before the new
        // one is made. The last line given ends up with the focus mark.
        ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
        for (const int line : lines)
            ListView_SetItemState(list, line, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    RECT labelOnScreen(int line) const
    {
        RECT label{};
        ListView_GetItemRect(list, line, &label, LVIR_LABEL);
        // A null target maps to screen coordinates. The rectangle is passed as two points, its top
        // left and bottom right corner.
        MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&label), 2);
        return label;
    }

    void notify(UINT code, int line)
    {
        // Hands the view what the list would send, without mouse or focus. A line of -1 stands for
        // a place beside the lines.
        NMITEMACTIVATE notification{};
        notification.hdr = {list, 0, code};
        notification.iItem = line;
        SendMessageA(view, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notification));
    }

    /// The objects that a double click on each line leads to.
    std::vector<GUID> objectsOfLines()
    {
        // Old entries must go first, as the result is read from the whole log. A line without a
        // known object adds nothing, so the result can be shorter than the list.
        host.clearLog();
        for (int line = 0; line < ListView_GetItemCount(list); ++line)
            notify(NM_DBLCLK, line);
        std::vector<GUID> objects;
        for (const Notification& notification : host.log().notifications)
            objects.push_back(notification.objectId);
        return objects;
    }

    void press(WPARAM key) { SendMessageA(list, WM_KEYDOWN, key, 0); }

    const GUID folder = addObject(L"Folder");
    CvlComPtr<TestItem> owner;
    std::vector<CvlComPtr<TestItem>> items;
    CvlComPtr<IovItemView> itemView;
    // Both handles belong to the view that open made last, and are stale once that view's window
    // is destroyed.
    HWND view = nullptr;
    HWND list = nullptr;
    Texts menus;
};

TEST_F(AttributeView, FollowsTheChildrenOfAFolder)
{
    const auto children = openWithThreeChildren();
    EXPECT_THAT(shown(), ElementsAre("A", "B", "C"));
    EXPECT_EQ(lineInfo(2).iImage, imageOf(iconOf(IDI_TASK)));

    setAttribute(children[1], kAttrName, L"Renamed");
    EXPECT_THAT(shown(), ElementsAre("A", "Renamed", "C"));
    const GUID added = addChild(L"D");
    EXPECT_THAT(shown(), ElementsAre("A", "Renamed", "C", "D"));
    Transaction(L"").remove(children[0]);
    EXPECT_THAT(shown(), ElementsAre("Renamed", "C", "D"));
    EXPECT_THAT(objectsOfLines(), ElementsAre(children[1], children[2], added));
}

TEST_F(AttributeView, ForgetsTheRowsOfAnEarlierExpansion)
{
    const auto children = openWithThreeChildren();
    // The child itself stays in the model and only leaves the folder, so it can still report
    // changes to a view that no longer shows it.
    Transaction(L"").removeReference(folder, kAttrChildren, children[0]);
    pumpMessages();

    recordCalls();
    setAttribute(children[0], kAttrName, L"Gone");
    setAttribute(children[1], kAttrName, L"Moved up");
    EXPECT_THAT(shown(), ElementsAre("Moved up", "C"));
    // The one read is for the second child. A row left over from the earlier expansion would add a
    // read for the first, or write "Gone" over the line that moved up.
    EXPECT_EQ(callCount("IovsObject::GetString"), 1);
}

TEST_F(AttributeView, TheSelectionNeverPassesToAnotherObject)
{
    const auto children = openWithThreeChildren();
    addChild(L"D");
    pumpMessages();

    select({0, 1});
    Transaction(L"").remove(children[1]);
    EXPECT_THAT(shown(), ElementsAre("A", "C", "D"));
    press(VK_DELETE);
    EXPECT_THAT(host.log().deletionRequests, ElementsAre(children[0]));
}

TEST_F(AttributeView, RebuildsOnlyWhenARemovedObjectIsShown)
{
    const auto children = openWithThreeChildren();
    // An object that no line shows must not cost a rebuild, so the single request is still the one
    // made by open.
    host.lastSink()->NotifyRemoveItem(0, newId(), 0);
    pumpMessages();
    EXPECT_EQ(owner->rowRequests, 1);

    // The reference is taken out of the model's data itself and not through a transaction, so the
    // removal of the object is what tells the view to rebuild.
    std::get<References>(model()->object(folder).attributes[kAttrChildren]).pop_back();
    Transaction(L"").erase(children[2]);
    EXPECT_THAT(shown(), ElementsAre("A", "B"));
    // A rebuild starts the numbering again, so the first line has 100. Expanding the old rows anew
    // would have gone on from the numbers already given.
    EXPECT_EQ(lineInfo(0).lParam, 100);

    SendMessageA(view, RegisterWindowMessageA("VL:OVK:RefreshViewWindows"), 0, 0);
    // The three requests come from opening, from the removed child and from this message.
    EXPECT_EQ(owner->rowRequests, 3);
}

// What the view does for each kind of change that the explorer tells it of.
TEST_F(AttributeView, EachKindOfChangeUpdatesWhatItTouchesAndNoMore)
{
    const struct {
        const char* name;
        std::function<void(IovChangeNotify&, const GUID& shown)> tell;
        bool updatesTheLine;
        bool rebuilds;
    } cases[] = {
        {"attribute of a line",
         [](auto& sink, auto& shown) { sink.NotifyItemAttributeChange(0, shown, 1, &kAttrName); }, true, false},
        {"other attribute", [](auto& sink, auto& shown) { sink.NotifyItemAttributeChange(0, shown, 1, &kAttrValue); },
         false, false},
        {"attribute of another object",
         [](auto& sink, auto&) { sink.NotifyItemAttributeChange(0, newId(), 1, &kAttrName); }, false, false},
        {"removal of a line's object", [](auto& sink, auto& shown) { sink.NotifyRemoveItem(0, shown, 0); }, false,
         true},
        {"removal of another object", [](auto& sink, auto&) { sink.NotifyRemoveItem(0, newId(), 0); }, false, false},
        {"Method5", [](auto& sink, auto& shown) { sink.Method5(0, shown); }, false, false},
        {"Method8", [](auto& sink, auto& shown) { sink.Method8(0, shown); }, false, false},
        {"Method9", [](auto& sink, auto& shown) { sink.Method9(0, shown, 1, kAttrName); }, false, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const std::vector<GUID> objects = openWithNameRowsOfFourTasks();
        pumpMessages();
        std::vector<GUID> updated;
        // Set only after the window is open and the queue is empty, so the record holds the effect
        // of the one change that follows.
        owner->onDisplayString = [&](const OvkAttributeRow& row) { updated.push_back(row.objectId); };
        owner->rowRequests = 0;

        each.tell(*host.lastSink(), objects[3]);
        pumpMessages();
        EXPECT_EQ(owner->rowRequests, each.rebuilds ? 1 : 0);
        // A rebuild reads all the lines again, so which lines were updated says something only
        // when there was none.
        if (!each.rebuilds) {
            EXPECT_EQ(updated, each.updatesTheLine ? std::vector{objects[3]} : std::vector<GUID>());
        }
        // The callback refers to a vector of this round. Left in place, it would run with a dead
        // reference when the next round opens its view.
        owner->onDisplayString = nullptr;
    }
}

TEST_F(AttributeView, ShowsEveryTypeOfValue)
{
    const GUID target = addChild(L"Target");
    // The same value is tried in two places. In the first column it decides how many lines there
    // are; in the second it sits beside two lines that another array made, and each line takes the
    // element with its own index.
    struct Case {
        Value value;
        Texts inFirstColumn;
        Texts besideTwoLines;
    };
    // The view cuts a text at 1023 characters, which with the terminator fill a buffer of 1024.
    // The value of 5000 characters below runs into that limit.
    const std::string longest(1023, 'x');
    // For example, {1, 2, 3} makes three lines of its own but shows only 1 and 2 beside two lines,
    // while {-1} has nothing for the second line and reports the index there. A single value
    // repeats on both. "100%s" must come out unchanged, which it would not if it were used as a
    // format.
    const Case cases[] = {
        {LONG{-5}, {"-5"}, {"-5", "-5"}},
        {ULONG{4000000000}, {"4000000000"}, {"4000000000", "4000000000"}},
        {1.5, {"1.500000e+00"}, {"1.500000e+00", "1.500000e+00"}},
        {std::wstring(L"100%s"), {"100%s"}, {"100%s", "100%s"}},
        {std::wstring(5000, L'x'), {longest}, {longest, longest}},
        {Reference{}, {}, {"NULL object reference", "NULL object reference"}},
        {OvsType::Reference, {}, {"Could not get object reference", "Could not get object reference"}},
        {target, {"TODO: Implement GUID"}, {"TODO: Implement GUID", "TODO: Implement GUID"}},
        {std::monostate(), {}, {"", ""}},
        {std::vector<LONG>{-1}, {"-1"}, {"-1", "Invalid array index"}},
        {std::vector<ULONG>{1, 2, 3}, {"1", "2", "3"}, {"1", "2"}},
        {std::vector<double>{0.25}, {"2.500000e-01"}, {"2.500000e-01", "Invalid array index"}},
        {std::vector<double>{}, {}, {"Empty array", "Empty array"}},
        {std::vector<std::wstring>{L"a"}, {"TODO: Implement String Array"}, Texts(2, "TODO: Implement String Array")},
        {std::vector<GUID>(2), Texts(2, "TODO: Implement GUID"), Texts(2, "TODO: Implement GUID")},
        {OvsType::Collection, {}, {"", ""}},
        {OvsType::Opaque, {}, {"", ""}},
        // The target lacks the attribute, so the row that it gets in the first column has nothing to show.
        {Reference{target}, {""}, {"Target", "Target"}},
        {References{{target}}, {""}, {"Target", "Could not get reference array item"}},
    };
    // Two elements give the two lines that stand beside the value in the second half of each case.
    setAttribute(folder, kAttrOther, std::vector<LONG>(2));
    open();

    for (const Case& each : cases) {
        SCOPED_TRACE(&each - cases);
        // Writes into the model directly, so the refresh below is what makes the view read the new
        // value.
        model()->object(folder).attributes[kAttrValue] = each.value;
        owner->rows = {{valueRow(folder, kAttrValue)}};
        refresh();
        EXPECT_EQ(shown(), each.inFirstColumn);
        owner->rows = {{valueRow(folder, kAttrOther), valueRow(folder, kAttrValue, 1)}};
        refresh();
        EXPECT_EQ(shown(1), each.besideTwoLines);
    }
}

TEST_F(AttributeView, TakesTheFirstKindOfTextThatARowAsksFor)
{
    // The expected texts show the order of choice. A custom id comes before everything; then bit
    // 0x2 picks the title, 0x100 the object's name and 0x80 the row's own text. So 0x186 gives
    // "Error", 0x184 without 0x2 gives "Folder", and 0x84 without 0x100 gives "own text". A kind
    // that is asked for but yields nothing leaves the cell empty: title -12002 does not fall
    // through to the name.
    const auto row = [&](DWORD flags, int title = IDS_ERROR, const GUID& custom = {}) -> OvkAttributeRowGroup {
        return {{.customDisplayId = custom,
                 .objectId = folder,
                 .titleId = title,
                 .displayFlags = flags,
                 .text = CvlBStr(L"own text")}};
    };
    owner->rows = {
        row(0x186, 0, newId()), row(0), row(0x186), row(0x186, -12002), row(0x184), row(0x84), row(4), row(8)};
    open();
    EXPECT_THAT(shown(), ElementsAre("custom 0", "", "Error", "", "Folder", "own text", "",
                                     "TODO: Implement custom display string cell values"));
}

TEST_F(AttributeView, AnArrayGrowsAndShrinksBetweenItsNeighbours)
{
    setAttribute(folder, kAttrValue, std::vector<LONG>{1, 2, 3});
    setAttribute(folder, kAttrOther, LONG{7});
    // The array sits between two other groups, and the text in its second column is repeated on
    // each line that the array makes.
    owner->rows = {
        {textRow(L"top")}, {valueRow(folder, kAttrValue), textRow(L"unit", 1)}, {valueRow(folder, kAttrOther)}};
    open();
    EXPECT_THAT(shown(), ElementsAre("top", "1", "2", "3", "7"));

    setAttribute(folder, kAttrValue, std::vector<LONG>{1, 2, 3, 4, 5});
    // The line of this attribute has moved from index 4 to index 6 by now, so the update must find
    // it by its new place.
    setAttribute(folder, kAttrOther, LONG{8});
    EXPECT_THAT(shown(), ElementsAre("top", "1", "2", "3", "4", "5", "8"));
    EXPECT_THAT(shown(1), ElementsAre("", "unit", "unit", "unit", "unit", "unit", ""));
    // Opening gave 100 to "top", 101 to 103 to the array and 104 to the last line. The longer
    // array got five new lines, 105 to 109, while its neighbours kept theirs.
    EXPECT_EQ(lineInfo(1).lParam, 105);
    EXPECT_EQ(lineInfo(5).lParam, 109);

    // An empty array has no line at all. The view must still remember where it belongs, because
    // the next value has to appear between "top" and the last line again.
    setAttribute(folder, kAttrValue, std::vector<LONG>{});
    setAttribute(folder, kAttrOther, LONG{9});
    EXPECT_THAT(shown(), ElementsAre("top", "9"));
    setAttribute(folder, kAttrValue, std::vector<LONG>{6});
    EXPECT_THAT(shown(), ElementsAre("top", "6", "9"));
}

TEST_F(AttributeView, ExpandsEveryColumnAndSurvivesACircleOfReferences)
{
    const GUID child = addChild(L"A");
    setAttribute(child, kAttrValue, LONG{1});
    setAttribute(folder, kAttrValue, LONG{99});
    // The folder refers to itself, so following the reference leads back to the same attribute.
    // The expansion must stop there, with one line that names the folder.
    setAttribute(folder, kAttrOther, Reference{folder});
    owner->rows = {{valueRow(folder, kAttrChildren), valueRow(folder, kAttrValue, 1)}, {valueRow(folder, kAttrOther)}};
    open();
    EXPECT_THAT(shown(), ElementsAre("A", "Folder"));
    // The second column reads the attribute from the object that the line shows: 1 from the child,
    // not 99 from the folder that the row names. The change to 2 below must therefore reach the
    // line through the child.
    EXPECT_THAT(shown(1), ElementsAre("1", ""));
    EXPECT_EQ(lineInfo(1).iImage, imageOf(iconOf(IDI_TASK)));

    setAttribute(child, kAttrValue, LONG{2});
    EXPECT_THAT(shown(1), ElementsAre("2", ""));
}

TEST_F(AttributeView, LeavesHiddenColumnsOutAndHasThreeByDefault)
{
    // The column of a row counts the defined columns, hidden ones included. With column 1 hidden,
    // the text for column 2 appears in the control's second column, and the text for column 3,
    // which nobody defined, appears nowhere.
    owner->rows = {{textRow(L"first"), textRow(L"third", 2), textRow(L"hidden", 1), textRow(L"beyond", 3)}};
    owner->columns = {{100, -12002, true}, {110, -12003, false}, {120, IDS_ERROR, true}};
    open();
    EXPECT_THAT(headings(), ElementsAre("Name 100", "Error 120"));
    EXPECT_THAT(shown(0), ElementsAre("first"));
    EXPECT_THAT(shown(1), ElementsAre("third"));

    // An owner that gives no columns gets three standard ones, each 200 wide.
    owner->columns.clear();
    open();
    EXPECT_THAT(headings(), ElementsAre("Name 200", "Value 200", "Description 200"));
}

TEST_F(AttributeView, ShowsIconsFromTheExplorersListAndLeavesThatListAlone)
{
    addChild(L"Overlaid");
    items[0]->m_iconIds[kIconOverlay] = IDI_SCALE;
    addChild(L"Without icon");
    // An icon id of -1 means no icon, and the line then has image index -1 and not the picture of
    // some other line.
    items[1]->m_iconIds[kIconNormal] = -1;
    owner->rows.push_back({{.objectId = folder, .iconId = IDI_SCALE_FOLDER}});
    HIMAGELIST images = nullptr;
    icons()->GetImageList(&images);
    // The colour marks the explorer's own image list, so a view that changed the shared list would
    // be noticed further down.
    ImageList_SetBkColor(images, RGB(1, 2, 3));
    open();

    // Composing the same pair here must give the icon that the view used, so comparing image
    // indexes shows that the overlay was applied.
    const OvkIconPair pair{iconOf(IDI_TASK), iconOf(IDI_SCALE)};
    HICON composed = nullptr;
    icons()->ComposeOverlayIcon(&pair, 0, 2, &composed);
    EXPECT_EQ(lineInfo(0).iImage, imageOf(composed));
    EXPECT_EQ(lineInfo(1).iImage, -1);
    EXPECT_EQ(lineInfo(2).iImage, imageOf(iconOf(IDI_SCALE_FOLDER)));
    EXPECT_EQ(ListView_GetImageList(list, LVSIL_SMALL), images);

    // A list control destroys its image lists with itself unless it is told that they are shared.
    // This one belongs to the explorer, so it must still answer with its colour and images
    // afterwards.
    DestroyWindow(view);
    EXPECT_EQ(ImageList_GetBkColor(images), RGB(1, 2, 3));
    EXPECT_GT(ImageList_GetImageCount(images), 0);

    HICON closed = nullptr;
    HICON opened = nullptr;
    // The ids stand for the normal, the opened and the overlay icon, and here the overlay goes
    // onto the closed icon only. In the second set the overlay equals the normal icon, and the
    // plain icon comes back without any composing.
    std::ranges::copy(std::array{IDI_TASK, IDI_TASK_FOLDER, IDI_SCALE, -1}, items[0]->m_iconIds.begin());
    EXPECT_EQ(GetItemDisplayIcon(items[0].get(), &closed, &opened), S_OK);
    EXPECT_EQ(closed, composed);
    EXPECT_EQ(opened, iconOf(IDI_TASK_FOLDER));
    std::ranges::copy(std::array{IDI_TASK, -1, IDI_TASK, -1}, items[0]->m_iconIds.begin());
    // The opened icon may be left out by passing null, but the closed one may not, as the last
    // call shows.
    EXPECT_EQ(GetItemDisplayIcon(items[0].get(), &closed, nullptr), S_OK);
    EXPECT_EQ(closed, iconOf(IDI_TASK));
    EXPECT_EQ(GetItemDisplayIcon(items[0].get(), nullptr, nullptr), E_POINTER);
}

TEST_F(AttributeView, ReadsAnArrayOnceAndDoesNotPaintWhileItFills)
{
    // Fifty children and fifty array elements make a hundred lines, enough for work done once per
    // line to stand out in the counts below.
    for (int i = 0; i < 50; ++i)
        addChild(L"Task");
    setAttribute(folder, kAttrValue, std::vector<LONG>(50));
    owner->rows.push_back({valueRow(folder, kAttrValue)});
    open();

    struct Seen {
        bool redrawing = true;
        int changesWhileRedrawing = 0;
        int searches = 0;
    } seen;
    // Sees each message before the list does. It follows WM_SETREDRAW and counts the lines
    // inserted or set while painting is on, and also the searches through the lines, which would
    // make filling slower the longer the list grows.
    const SUBCLASSPROC spy = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
                                 __attribute__((stdcall))
                                     ->LRESULT
    {
        auto& seen = *reinterpret_cast<Seen*>(data);
        if (message == WM_SETREDRAW)
            seen.redrawing = wParam;
        seen.changesWhileRedrawing += seen.redrawing && (message == LVM_INSERTITEMA || message == LVM_SETITEMA);
        seen.searches += message == LVM_FINDITEMA;
        return DefSubclassProc(window, message, wParam, lParam);
    };
    SetWindowSubclass(list, spy, 77, reinterpret_cast<DWORD_PTR>(&seen));
    recordCalls();
    refresh();
    // The limit stays at a few reads however many elements there are. Reading the array again for
    // each line would need at least fifty.
    EXPECT_LE(callCount("IovsObject::GetReferenceArray"), 3);
    EXPECT_LE(callCount("IovsObject::GetInt32Array"), 3);
    addChild(L"One more");
    // The 51 children and 50 elements make 101 lines.
    EXPECT_EQ(shown().size(), 101U);

    // A rebuild that fails on the way must still turn painting on again, or the list would stay
    // frozen. The flag is checked after the spy is gone.
    failCall("IovsStorage::GetObject");
    refresh();
    // The spy writes into a local, and the list lives on until the fixture destroys it, so the spy
    // has to go before the test returns.
    RemoveWindowSubclass(list, spy, 77);
    EXPECT_TRUE(seen.redrawing);
    EXPECT_EQ(seen.changesWhileRedrawing, 0);
    EXPECT_EQ(seen.searches, 0);
}

TEST_F(AttributeView, AFailingLineSparesTheOthersAndNeverNamesTheWrongObject)
{
    const auto children = openWithThreeChildren();
    // One call succeeds and the next fails, so A is read, B stays blank and C is read again.
    failCall("IovsObject::GetString", {.after = 1, .times = 1});
    refresh();
    EXPECT_THAT(shown(), ElementsAre("A", "", "C"));

    Transaction(L"").removeReference(folder, kAttrChildren, children[1]);
    // The first line cannot learn which object it shows. It stays blank, and a double click on it
    // must lead nowhere instead of to the object that stood there before, which leaves C as the
    // only answer.
    failCall("IovsObject::GetID", {.times = 1});
    EXPECT_THAT(shown(), ElementsAre("", "C"));
    EXPECT_THAT(objectsOfLines(), ElementsAre(children[2]));
}

TEST_F(AttributeView, StaysUsableWhicheverCallFails)
{
    addChild(L"A");
    addChild(L"B");
    // Round n lets the nth call fail, so one round after the other covers each call made while the
    // view opens and is used. The window must open every time, and a refresh afterwards must show
    // both lines. The loop ends with the first round that has no call left to fail.
    for (int n = 1;; ++n) {
        DestroyWindow(view);
        resetCalls();
        failNthCall(n);
        open();
        select({0});
        notify(NM_DBLCLK, 0);
        SendMessageA(view, WM_CONTEXTMENU, 0, -1);
        const std::string failed = failedCall();
        stopFailingCalls();

        refresh();
        EXPECT_THAT(shown(), ElementsAre("A", "B")) << failed;
        if (failed.empty()) {
            // Guards against a loop that ends early because hardly any calls were counted.
            EXPECT_GT(n, 20);
            break;
        }
    }
}

TEST_F(AttributeView, ChangesOfEachThreadArriveAsOneBatchInOrder)
{
    const std::vector<GUID> objects = openWithNameRowsOfFourTasks();
    std::vector<GUID> updated;
    owner->onDisplayString = [&](const OvkAttributeRow& row) { updated.push_back(row.objectId); };
    const auto change = [&](int index) {
        host.lastSink()->NotifyItemAttributeChange(0, objects[index], 1, &kAttrName);
    };
    // Takes one message from the queue and leaves the others, so the result is just what a single
    // delivery updates.
    const auto deliverOneMessage = [&] {
        updated.clear();
        MSG message;
        if (PeekMessageA(&message, view, kDispatchMessage, kDispatchMessage, PM_REMOVE))
            DispatchMessageA(&message);
        return updated;
    };

    // An end without a begin must not upset the count for the pair that follows. The begins are
    // then nested twice, and only the outer end may send the batch.
    host.lastSink()->EndAggregate(0);
    host.lastSink()->BeginAggregate(0);
    host.lastSink()->BeginAggregate(0);
    change(1);
    // The worker is joined before this thread ends its own batch. Its three changes must travel at
    // its own end and in their order, without the change that this thread still holds back.
    std::jthread([&] {
        host.lastSink()->BeginAggregate(0);
        for (const int index : {3, 0, 2})
            change(index);
        host.lastSink()->EndAggregate(0);
    }).join();
    host.lastSink()->EndAggregate(0);
    // The end just above closes only the inner begin, so change 1 is still held. The queue has the
    // worker's batch and nothing else until the outer end comes.
    EXPECT_THAT(deliverOneMessage(), ElementsAre(objects[3], objects[0], objects[2]));
    EXPECT_THAT(deliverOneMessage(), IsEmpty());
    host.lastSink()->EndAggregate(0);
    EXPECT_THAT(deliverOneMessage(), ElementsAre(objects[1]));

    // A pump inside a change neither nests nor lets a refresh overtake the changes that are waiting.
    owner->onDisplayString = [&](const OvkAttributeRow& row) {
        updated.push_back(row.objectId);
        // Only the first update of the delivery reenters. The count is still 1 after the refresh
        // and the pump, so both had to wait.
        if (updated.size() == 1) {
            refresh();
            pumpMessages();
            EXPECT_EQ(updated.size(), 1U);
        }
    };
    change(2);
    change(3);
    // The two changes, 2 and 3, come first. The refresh asked for during the first of them runs
    // after both and reads all four lines, 0 to 3.
    EXPECT_THAT(deliverOneMessage(),
                ElementsAre(objects[2], objects[3], objects[0], objects[1], objects[2], objects[3]));

    // The dialog manager uses the same message number.
    EXPECT_EQ(SendMessageA(view, kDispatchMessage, 0, 0x1234), 0);
}

// The explorer's threads post while the view's thread takes what they posted.
TEST_F(AttributeView, EveryChangePostedFromOtherThreadsArrivesOnce)
{
    constexpr int kChanges = 500;
    const std::vector<GUID> objects = openWithNameRowsOfFourTasks();
    std::map<GUID, int, GuidLess> updates;
    owner->onDisplayString = [&](const OvkAttributeRow& row) { ++updates[row.objectId]; };

    // Manual reset lets a single SetEvent release all four threads together, which makes their
    // posts overlap as much as possible.
    const UniqueHandle go(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    const UniqueHandle finished(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    std::atomic<std::size_t> notifying = objects.size();
    std::vector<std::jthread> threads;
    for (const GUID& object : objects) {
        threads.emplace_back([&, object, sink = host.lastSink()] {
            WaitForSingleObject(go.get(), INFINITE);
            for (int i = 0; i < kChanges; ++i)
                sink->NotifyItemAttributeChange(0, object, 1, &kAttrName);
            // The thread that counts down to zero has posted the last change, so nothing more is
            // posted once the event is set.
            if (--notifying == 0)
                SetEvent(finished.get());
        });
    }
    SetEvent(go.get());
    // Wakes for messages as well as for the event, so the view takes changes while the threads
    // still post them. A plain wait would leave the queue untouched until the end.
    for (HANDLE event = finished.get();
         MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0;)
        pumpMessages();
    threads.clear();
    // Messages may still be waiting when the event ends the loop, so the queue is emptied once
    // more before counting.
    pumpMessages();

    std::map<GUID, int, GuidLess> expected;
    for (const GUID& object : objects)
        expected[object] = kChanges;
    // Equal counts of 500 for each object mean that no change was lost and none came twice.
    EXPECT_EQ(updates, expected);
}

TEST_F(AttributeView, WaitsForAThreadThatIsStillNotifyingWhenItIsDestroyed)
{
    const auto children = openWithThreeChildren();
    std::promise<void> started;
    std::atomic<bool> unadvised = false;
    std::atomic<bool> lettingGo = false;
    // Marks the moment in the destruction when the view cuts its tie to the host. From then on the
    // worker acts as a thread caught in the middle of a notification.
    onCall("IovHost::UnadviseChangeNotify", [&] { unadvised = true; });

    const std::jthread worker([&, sink = host.lastSink(), window = host.mainWindow()]() mutable {
        sink->NotifyRemoveItem(0, children[0], 0);
        started.set_value();
        while (!unadvised)
            sink->NotifyItemAttributeChange(0, children[1], 1, &kAttrName);
        // This returns only because the view pumps while it waits.
        SendMessageA(window, WM_NULL, 0, 0);
        // Comes after the view has stopped listening, but while the worker still holds the sink,
        // so the sink must bear it.
        sink->NotifyRemoveItem(0, children[2], 0);
        lettingGo = true;
        sink.reset();
    });
    started.get_future().wait();
    DestroyWindow(view);
    // DestroyWindow may return only after the worker is done with the sink. If it came back
    // sooner, the flag would not be set yet.
    EXPECT_TRUE(lettingGo);
    // Neither removal led to a rebuild: the first was still waiting in the queue when the window
    // went, and the last came too late.
    EXPECT_EQ(owner->rowRequests, 1);
}

TEST_F(AttributeView, FreesADispatchThatNeverArrives)
{
    struct Heap {
        static std::size_t bytesInUse()
        {
            // Adds up the blocks in use on the C runtime's heap. Starting from a zeroed entry
            // makes the walk begin with the first block.
            std::size_t bytes = 0;
            PROCESS_HEAP_ENTRY entry{};
            while (HeapWalk(reinterpret_cast<HANDLE>(_get_heap_handle()), &entry))
                bytes += (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) ? entry.cbData : 0;
            return bytes;
        }
    };
    open();
    // 25,000 ids of four bytes are 100,000 bytes for each change, so ten waiting changes hold
    // about a million. Nothing pumps here, so they are never delivered. Less than 90,000 left over
    // means that not even one of the ten lists stayed behind.
    const std::vector<DWORD> many(25'000);
    const std::size_t before = Heap::bytesInUse();
    for (int i = 0; i < 10; ++i)
        host.lastSink()->NotifyItemAttributeChange(0, folder, many.size(), many.data());
    ASSERT_GT(Heap::bytesInUse(), before + 900'000);
    DestroyWindow(view);
    EXPECT_LT(Heap::bytesInUse(), before + 90'000);
}

TEST_F(AttributeView, ShowsTheMenuOfALineOrOfTheOwner)
{
    openWithThreeChildren();
    const auto ask = [&](LONG x, LONG y) {
        menus.clear();
        // The position travels as two 16-bit halves of lParam. When both are -1 the menu was asked
        // for with the keyboard, and the view chooses the place itself.
        SendMessageA(view, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(x, y));
        return menus;
    };
    const auto menu = [](const char* name, LONG x, LONG y) { return Texts{formatText("%s %ld,%ld", name, x, y)}; };
    const RECT label = labelOnScreen(1);
    const LONG middle = (label.top + label.bottom) / 2;
    RECT frame{};
    GetWindowRect(view, &frame);

    EXPECT_EQ(ask(label.left + 3, middle), menu("B", label.left + 3, middle));
    EXPECT_EQ(ask(label.left, frame.bottom - 30), menu("Folder", label.left, frame.bottom - 30));
    // From the keyboard and without a selection the owner's menu opens at the window's corner.
    // With one line selected the menu is that line's and opens at the end of its label.
    EXPECT_EQ(ask(-1, -1), menu("Folder", frame.left, frame.top));
    select({1});
    const Texts atEndOfLabel = menu("B", label.left + ListView_GetStringWidth(list, "B"), middle);
    EXPECT_EQ(ask(-1, -1), atEndOfLabel);

    // Without this interface the host has no additions to offer, and the line's menu must still
    // open in the same place.
    host.withhold(iidOf<IovItemExtensions>);
    EXPECT_EQ(ask(-1, -1), atEndOfLabel);
    EXPECT_EQ(callCount("IovHost::GetClassExtension"), 1);

    // There is no menu for two lines, even when the mouse is over one of them.
    select({0, 1});
    EXPECT_THAT(ask(label.left + 3, middle), IsEmpty());
}

TEST_F(AttributeView, DoubleClickAndDeleteNameTheObjectsToTheExplorer)
{
    addSystem(L"10.0.0.7");
    // The objects live on another system, so the notification below must carry that system's name
    // along with the object.
    const GUID remoteFolder = standin::addObject(kClassContainer, L"Folder", {}, L"10.0.0.7");
    std::vector<GUID> children;
    for (const wchar_t* name : {L"A", L"B", L"C"})
        children.push_back(standin::addObject(kClassContainer, name, remoteFolder, L"10.0.0.7"));
    owner = showItem<TestItem>(remoteFolder);
    owner->rows = {{valueRow(remoteFolder, kAttrChildren)}};
    open();

    // A double click beside the lines names no object. The log therefore holds only the entry of
    // the second click.
    notify(NM_DBLCLK, -1);
    notify(NM_DBLCLK, 1);
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{L"10.0.0.7", children[1], 1}));

    // Nothing is selected yet, so this key must not reach the explorer. The count of one further
    // down belongs to the second press.
    press(VK_DELETE);
    select({0, 2});
    press(VK_DELETE);
    EXPECT_EQ(callCount("IovHostServices::DeleteItems"), 1);
    EXPECT_THAT(host.log().deletionRequests, ElementsAre(children[0], children[2]));
}

TEST_F(AttributeView, MayBeDestroyedByTheActionThatItStarts)
{
    addChild(L"A");
    addChild(L"B");
    // The explorer may close the view in answer to its request. The view must then return from the
    // call without touching its window again.
    for (const char* call : {"IovHostServices::DeleteItems", "IovHostServices::NotifyItem"})
        onCall(call, [&] { DestroyWindow(view); });

    open();
    select({0});
    press(VK_DELETE);
    EXPECT_FALSE(IsWindow(view));

    open();
    notify(NM_DBLCLK, 0);
    EXPECT_FALSE(IsWindow(view));
    // Two views were opened and each must have cut its tie to the host exactly once.
    EXPECT_EQ(callCount("IovHost::UnadviseChangeNotify"), 2);
}

TEST_F(AttributeView, AViewWhoseWindowGoesWhileItOpensLeavesNoWindowSinkOrReference)
{
    addChild(L"A");
    // Each of these calls may pump messages while the view makes its window, and in one of them the explorer may close
    // the view, or destroy the pane and the view's window with it.
    const struct {
        const char* name;
        bool paneGoes;
    } ends[] = {{"the view is closed", false}, {"its pane goes", true}};
    for (const auto& end : ends) {
        for (const char* call : {"IovHost::GetIconCache", "IovHost::AdviseChangeNotify", "IovsObject::GetString"}) {
            SCOPED_TRACE(testing::Message() << end.name << " in " << call);
            const auto made = CVLComObject<CovpItemViewT<CovAttributeView>>::CreateAddRefed();
            made->Init(owner.get(), newId(), CvlBStr(L"Attributes"), kStandardViewWord, nullptr);
            UniqueWindow pane(
                CreateWindowA("STATIC", "Pane", WS_CHILD, 0, 0, 80, 20, host.mainWindow(), nullptr, nullptr, nullptr));
            const HWND parent = pane.get();
            bool gone = false;
            onCall(call, [&] {
                // The hooked call can come again while the view cleans up or opens a second time,
                // so the closing happens just once.
                if (std::exchange(gone, true))
                    return;
                if (end.paneGoes)
                    pane.reset();
                else
                    made->DestroyWindow();
            });
            // Starts with a real handle, so the null expected below can only come from the call
            // itself.
            HWND window = host.mainWindow();
            EXPECT_EQ(made->OvkCreateWindow(parent, &window), E_FAIL);
            onCall(call, {});
            EXPECT_TRUE(gone);
            EXPECT_EQ(window, nullptr);
            EXPECT_EQ(IsWindow(parent) != FALSE, !end.paneGoes);
            EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
            EXPECT_EQ(host.lastSink(), nullptr);

            // The failed opening must leave the view object usable: the same one now opens, shows
            // its line and closes in the ordinary way.
            ASSERT_EQ(made->OvkCreateWindow(host.mainWindow(), &window), S_OK);
            list = FindWindowExA(window, nullptr, "SysListView32", nullptr);
            EXPECT_THAT(shown(), ElementsAre("A"));
            EXPECT_EQ(made->DestroyWindow(), S_OK);
            EXPECT_FALSE(IsWindow(window));
            EXPECT_EQ(host.lastSink(), nullptr);
        }
    }
}

TEST_F(AttributeView, AViewOpenedAgainWhileItOpensHandsOutOnlyAWholeWindow)
{
    addChild(L"A");
    const UniqueWindow pane(
        CreateWindowA("STATIC", "Pane", WS_CHILD, 0, 0, 80, 20, host.mainWindow(), nullptr, nullptr, nullptr));
    const auto childrenOf = [](HWND parent) {
        std::vector<HWND> children;
        for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        return children;
    };
    struct Case {
        const char* name;
        bool closedFirst; ///< the explorer closes the view before it opens it again
        HRESULT outer;
        HRESULT inner;
    };
    // Opened again without a close, the view still makes its window for the first request, and has none to hand out
    // to the second. Closed and opened again, it keeps only the window of the second.
    const Case cases[] = {{.name = "opened again", .closedFirst = false, .outer = S_OK, .inner = E_FAIL},
                          {.name = "closed and opened again", .closedFirst = true, .outer = E_FAIL, .inner = S_OK}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const auto made = CVLComObject<CovpItemViewT<CovAttributeView>>::CreateAddRefed();
        made->Init(owner.get(), newId(), CvlBStr(L"Attributes"), kStandardViewWord, nullptr);
        HWND inner = host.mainWindow();
        HRESULT innerResult = S_FALSE;
        bool reopened = false;
        // The second request comes from inside the first one, while the view asks for its icons.
        // It names the pane as the parent, so the two windows can be told apart later.
        onCall("IovHost::GetIconCache", [&] {
            if (std::exchange(reopened, true))
                return;
            if (each.closedFirst)
                made->DestroyWindow();
            innerResult = made->OvkCreateWindow(pane.get(), &inner);
        });
        HWND outer = host.mainWindow();
        EXPECT_EQ(made->OvkCreateWindow(host.mainWindow(), &outer), each.outer);
        onCall("IovHost::GetIconCache", {});
        ASSERT_TRUE(reopened);
        EXPECT_EQ(innerResult, each.inner);

        // Exactly one of the two requests succeeds in each case, and its window is the one that
        // lives on. The other must have been answered with null.
        HWND kept = SUCCEEDED(each.outer) ? outer : inner;
        EXPECT_EQ(SUCCEEDED(each.outer) ? inner : outer, nullptr);
        EXPECT_EQ(GetParent(kept), SUCCEEDED(each.outer) ? host.mainWindow() : pane.get());
        // A view with a window hands out that same window again, moved under the parent now asked
        // for. In the second case this takes it out of the pane, which must be empty afterwards.
        HWND again = nullptr;
        EXPECT_EQ(made->OvkCreateWindow(host.mainWindow(), &again), S_OK);
        EXPECT_EQ(again, kept);
        EXPECT_THAT(childrenOf(host.mainWindow()), UnorderedElementsAre(pane.get(), kept));
        EXPECT_THAT(childrenOf(pane.get()), IsEmpty());
        EXPECT_EQ(made->DestroyWindow(), S_OK);
        EXPECT_FALSE(IsWindow(kept));
        EXPECT_EQ(host.lastSink(), nullptr);
    }
}

/// Says when it is gone.
class ViewThatTellsItsEnd : public CovpItemViewT<CovAttributeView> {
public:
    ~ViewThatTellsItsEnd() { *ended = true; }

    // Shared with the test, which reads the flag after the view and this member are gone.
    const std::shared_ptr<bool> ended = std::make_shared<bool>(false);
};

TEST_F(AttributeView, AViewLetGoWhileItOpensLastsUntilItsCallReturns)
{
    addChild(L"A");
    // The explorer closes a view by destroying its window and letting go of it, which it may do in a message that the
    // opening pumps. The opening comes from a request for the window, or for the menus before there is one.
    using Open = std::function<void(IovItemView3&)>;
    const std::pair<const char*, Open> requests[] = {
        {"window",
         [&](IovItemView3& view) {
             HWND window = nullptr;
             view.OvkCreateWindow(host.mainWindow(), &window);
         }},
        {"menu",
         [](IovItemView3& view) {
             // A part of the view, which the view's own reference keeps.
             IovPopupMenu* menu = CvlComPtr<IovPopupMenu>(&view).get();
             menu->BuildPopupMenu(0, nullptr);
         }},
    };
    for (const auto& [request, open] : requests) {
        SCOPED_TRACE(request);
        auto made = CVLComObject<ViewThatTellsItsEnd>::CreateAddRefed();
        made->Init(owner.get(), newId(), CvlBStr(L"Attributes"), kStandardViewWord, nullptr);
        // A plain reference that keeps nothing alive. Once made is cleared, only the running call
        // can hold the view.
        IovItemView3& view = *made;
        const std::shared_ptr<bool> ended = made->ended;
        bool closed = false;
        onCall("IovHost::GetIconCache", [&] {
            if (std::exchange(closed, true))
                return;
            view.DestroyWindow();
            // Drops the test's own reference in the middle of the call. The view must outlast this
            // point and then be gone as soon as the call has returned.
            made = {};
            EXPECT_FALSE(*ended) << "gone while its call runs";
        });
        open(view);
        onCall("IovHost::GetIconCache", {});
        EXPECT_TRUE(closed);
        EXPECT_TRUE(*ended);
        EXPECT_EQ(GetWindow(host.mainWindow(), GW_CHILD), nullptr);
        EXPECT_EQ(host.lastSink(), nullptr);
    }
}

TEST_F(AttributeView, ADragLastsWhileAButtonIsDown)
{
    CovAttributeView display(owner.get());
    const auto source = QueryInterfaceOrThrow<IDropSource>(static_cast<CvlIUnknown*>(&display));
    // The drag goes on while the left or the right button is down. With neither, the answer is
    // DRAGDROP_S_DROP, 0x40100. Escape takes precedence over a held button and gives
    // DRAGDROP_S_CANCEL, 0x40101.
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_RBUTTON), S_OK);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_CONTROL), 0x40100);
    EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), 0x40101);
    EXPECT_EQ(source->QueryInterface(IID_IDropSource, nullptr), E_POINTER);
}

// Adds the label edit to the fixture. Its tests call show first, because the edit control ends
// when it loses the focus.
class AttributeViewWithFocus : public AttributeView {
protected:
    /// A line's label as the list shows it, which may have lost what the code page cannot hold.
    std::wstring labelOf(int line) const
    {
        char label[64] = "";
        ListView_GetItemText(list, line, 0, label, sizeof label);
        return widen(label);
    }

    /// Opens a line's label edit from the keyboard, as the user does; null when none opens.
    HWND startEditing(int line)
    {
        SetFocus(list);
        select({line});
        press(VK_F2);
        return ListView_GetEditControl(list);
    }

    void finishEditing(const char* text, WPARAM key)
    {
        const HWND edit = ListView_GetEditControl(list);
        ASSERT_TRUE(edit);
        // Replaces the whole offered text. Enter then confirms it and Escape gives it up.
        SetWindowTextA(edit, text);
        SendMessageA(edit, WM_KEYDOWN, key, 0);
    }
};

TEST_F(AttributeViewWithFocus, EditsLabels)
{
    const auto children = openWithThreeChildren();
    show();
    // The view passes the focus on to its list and marks the first line when nothing is marked
    // yet, so that keys have a line to work on.
    SetFocus(view);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED | LVNI_FOCUSED), 0);

    press(VK_F2);
    char offered[32] = "";
    GetWindowTextA(ListView_GetEditControl(list), offered, sizeof offered);
    // The edit begins with the name that the item offers for editing, not with the label "A" that
    // the line shows.
    EXPECT_STREQ(offered, "edit name");
    finishEditing("New", VK_RETURN);
    // Read without pumping: the label must be right as soon as the edit ends, and must have the
    // item's spelling, not the typed text.
    EXPECT_THAT(shownNow(), ElementsAre("New (as the item spells it)", "B", "C"));
    EXPECT_EQ(model()->object(children[0]).name(), L"New (as the item spells it)");

    select({1});
    press(VK_F2);
    // The item refuses this name, so the label has to go back to B, just as it does after Escape.
    finishEditing("taken", VK_RETURN);
    press(VK_F2);
    finishEditing("Cancelled", VK_ESCAPE);
    EXPECT_EQ(shown()[1], "B");

    const auto askToRename = [&](const VLIM* moniker) {
        return SendMessageA(view, RegisterWindowMessageA("VLOvkRenameVLIMMsg"), 0, reinterpret_cast<LPARAM>(moniker));
    };
    // The request succeeds only if it names the object of the selected line. C is refused because
    // B is selected, and B itself is refused once it may no longer be renamed.
    EXPECT_EQ(askToRename(nullptr), 0);
    EXPECT_EQ(askToRename(&items[2]->moniker()), 0);
    EXPECT_EQ(askToRename(&items[1]->moniker()), 1);
    finishEditing("", VK_ESCAPE);
    items[1]->m_flags &= ~kItemRenamable;
    EXPECT_EQ(askToRename(&items[1]->moniker()), 0);
}

TEST_F(AttributeViewWithFocus, RenamesTheObjectWhoseLabelWasOpenedThoughTheLinesMove)
{
    const auto children = openWithThreeChildren();
    show();
    SetFocus(view);
    press(VK_F2);
    setAttribute(folder, kAttrChildren, References{{children[1]}, {children[0]}, {children[2]}});
    pumpMessages();

    finishEditing("New", VK_RETURN);
    EXPECT_THAT(shown(), ElementsAre("B", "New (as the item spells it)", "C"));
}

/// Takes a name as it is given, as the driver's objects do, and counts the renames.
class PlainItem : public CovItemUI {
public:
    PlainItem() { m_flags |= kItemRenamable; }

    STDMETHODIMP GetEditName(BSTR* name) noexcept override
    {
        return offersEditName ? GetName(name) : CovItemUI::GetEditName(name);
    }

    STDMETHODIMP SetName(BSTR name) noexcept override
    {
        // Counts the attempts, so a rename to the very same name shows up here although the model
        // would look unchanged.
        ++renames;
        return CovItemUI::SetName(name);
    }

    bool offersEditName = false;
    int renames = 0;
};

using LabelEditingWithFocusAbroad = AttributeViewWithFocus;

TEST_F(LabelEditingWithFocusAbroad, RenamesWithTheWholeTypedTextAndOnlyWhenItChanges)
{
    // Each name has letters that no single code page holds; the long one is longer than a label the list draws.
    const std::wstring flow = L"\u03A9-Flow \u6D41\u91CF \u00E9";
    std::wstring longName;
    while (longName.size() < 300)
        longName += L"\u03A9-Kanal \u00E9 ";
    longName.resize(300);

    struct Case {
        std::wstring name;
        std::wstring typed; ///< at the end of the name, before Enter
        bool offersEditName;
        GUID object{};
        CvlComPtr<PlainItem> item;
    };
    std::vector<Case> cases;
    // Two sources of the edit name, two names and two typed texts make eight lines, and each has
    // an item of its own to count renames.
    for (const bool offersEditName : {false, true}) {
        for (const std::wstring& name : {flow, longName}) {
            for (const wchar_t* typed : {L"", L"2\u00DF\u6D41"})
                cases.push_back(
                    {.name = name, .typed = typed, .offersEditName = offersEditName, .object = {}, .item = {}});
        }
    }
    for (Case& each : cases) {
        each.object = addObject(each.name, folder);
        each.item = showItem<PlainItem>(each.object);
        each.item->offersEditName = each.offersEditName;
    }
    open();
    show();

    for (int line = 0; line < std::ssize(cases); ++line) {
        const Case& each = cases[line];
        SCOPED_TRACE(testing::Message() << "line " << line);
        select({line});
        press(VK_F2);
        const HWND edit = ListView_GetEditControl(list);
        ASSERT_TRUE(edit);
        // The wide length and one more for the terminator; the call then returns how many
        // characters it really copied.
        std::wstring offered(GetWindowTextLengthW(edit) + 1, L'\0');
        offered.resize(GetWindowTextW(edit, offered.data(), offered.size()));
        EXPECT_EQ(offered, each.name);

        // The edit opens with its text selected, and typing would replace it. The End key moves
        // the caret behind the name, so the letters are added.
        SendMessageW(edit, WM_KEYDOWN, VK_END, 0);
        for (const wchar_t letter : each.typed)
            SendMessageW(edit, WM_CHAR, letter, 0);
        SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        pumpMessages();

        EXPECT_EQ(model()->object(each.object).name(), each.name + each.typed);
        // Enter without any typing must not rename, even for a name that the label can only show
        // in part.
        EXPECT_EQ(each.item->renames, each.typed.empty() ? 0 : 1);
    }
}

TEST_F(LabelEditingWithFocusAbroad, RenamesToTheTextThatTheLabelShowsUnlessTheEditIsCancelled)
{
    // Where the code page lacks a letter, the label is the name narrowed, and the list may take the label retyped for
    // no change. Leaving the edit confirms it as Enter does.
    enum class Ending {
        Escape,
        Enter,
        ClickElsewhere,
        FocusElsewhere
    };
    const UniqueWindow elsewhere(CreateWindowA("BUTTON", "Elsewhere", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20,
                                               host.mainWindow(), nullptr, nullptr, nullptr));
    struct Case {
        std::wstring name;
        Ending ending;
        GUID object{};
        CvlComPtr<PlainItem> item;
    };
    std::vector<Case> cases;
    // Which of these names survives narrowing depends on the machine's code page, so the
    // expectations further down compare the label with the name instead of naming a result.
    for (const wchar_t* name : {L"\u03A9-Flow", L"Caf\u00E9 \u00FC", L"T \U0001F600"}) {
        for (const Ending ending : {Ending::Escape, Ending::Enter, Ending::ClickElsewhere, Ending::FocusElsewhere}) {
            const GUID object = addObject(name, folder);
            cases.push_back({.name = name, .ending = ending, .object = object, .item = showItem<PlainItem>(object)});
        }
    }
    open();
    show();

    for (int line = 0; line < std::ssize(cases); ++line) {
        const Case& each = cases[line];
        const std::wstring shown = labelOf(line);
        SCOPED_TRACE(testing::Message() << "line " << line << ", shown as " << shown);

        const HWND edit = startEditing(line);
        ASSERT_TRUE(edit);
        // Types the label exactly as shown. The list sees no difference from what it had, though
        // the object's name may differ.
        SetWindowTextW(edit, shown.c_str());
        switch (each.ending) {
        case Ending::Escape:
        case Ending::Enter:
            SendMessageW(edit, WM_KEYDOWN, each.ending == Ending::Escape ? VK_ESCAPE : VK_RETURN, 0);
            break;
        case Ending::ClickElsewhere:
            // A button takes the focus on the left button's press, which is what ends the edit
            // here.
            SendMessageW(elsewhere.get(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            SendMessageW(elsewhere.get(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            EXPECT_EQ(GetFocus(), elsewhere.get());
            break;
        case Ending::FocusElsewhere:
            SetFocus(host.mainWindow());
            break;
        }
        pumpMessages();
        EXPECT_FALSE(IsWindow(edit));

        if (each.ending == Ending::Escape) {
            EXPECT_EQ(model()->object(each.object).name(), each.name);
            EXPECT_EQ(each.item->renames, 0);
        } else {
            // If the label had lost a letter, confirming it changes the name to the label, once.
            // If the label equals the name, there is nothing to rename.
            EXPECT_EQ(model()->object(each.object).name(), shown);
            EXPECT_EQ(each.item->renames, shown == each.name ? 0 : 1);
        }
    }
}

TEST_F(LabelEditingWithFocusAbroad, EscapeRenamesNothingThoughTheFocusLeavesAsTheEditCloses)
{
    // Stands for a version of the list that moves the focus away as Escape closes the edit, and so ends the edit as a
    // focus leaving it would. It sits between the view and the list's own handling of the edit control.
    const SUBCLASSPROC focusAwayOnEscape =
        [](HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR list) __attribute__((stdcall))
            ->LRESULT
    {
        // The focus leaves before the list handles Escape, so the edit hears of the lost focus
        // first.
        if (message == WM_KEYDOWN && wParam == VK_ESCAPE)
            SetFocus(reinterpret_cast<HWND>(list));
        return DefSubclassProc(edit, message, wParam, lParam);
    };
    const SUBCLASSPROC beforeTheView =
        [](HWND view, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR proc) __attribute__((stdcall))
            ->LRESULT
    {
        // In other messages lParam is something else, so the header is read only after the message
        // is known to be WM_NOTIFY.
        if (const auto& header = *reinterpret_cast<NMHDR*>(lParam);
            message == WM_NOTIFY && (header.code == LVN_BEGINLABELEDITA || header.code == LVN_BEGINLABELEDITW))
            SetWindowSubclass(ListView_GetEditControl(header.hwndFrom), reinterpret_cast<SUBCLASSPROC>(proc), 1,
                              reinterpret_cast<DWORD_PTR>(header.hwndFrom));
        return DefSubclassProc(view, message, wParam, lParam);
    };
    const std::wstring name = L"T \U0001F600";
    const GUID object = addObject(name, folder);
    const auto item = showItem<PlainItem>(object);
    open();
    show();
    SetWindowSubclass(view, beforeTheView, 1, reinterpret_cast<DWORD_PTR>(focusAwayOnEscape));

    const HWND edit = startEditing(0);
    ASSERT_TRUE(edit);
    SetWindowTextW(edit, labelOf(0).c_str());
    SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    pumpMessages();
    RemoveWindowSubclass(view, beforeTheView, 1);

    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(model()->object(object).name(), name);
    EXPECT_EQ(item->renames, 0);
}

TEST_F(LabelEditingWithFocusAbroad, AnEditThatIsOpenAsTheViewClosesEndsAsOneThatTheFocusLeaves)
{
    // The explorer closes the view from a toolbar button or a key, which take no focus, so the edit is still open.
    enum class Editing {
        NewName,
        RetypedLabel,
        EscapeFirst,
        // Has to stay last, because the host is not connected again within the loop.
        NewNameAfterTheShutdown
    };
    struct Case {
        Editing editing;
        GUID object{};
        CvlComPtr<PlainItem> item;
    };
    const std::wstring name = L"\u03A9-Flow";
    std::vector<Case> cases;
    for (const Editing editing :
         {Editing::NewName, Editing::RetypedLabel, Editing::EscapeFirst, Editing::NewNameAfterTheShutdown}) {
        const GUID object = addObject(name, folder);
        cases.push_back({.editing = editing, .object = object, .item = showItem<PlainItem>(object)});
    }

    for (int line = 0; line < std::ssize(cases); ++line) {
        const Case& each = cases[line];
        open();
        show();
        const std::wstring shown = labelOf(line);
        SCOPED_TRACE(testing::Message() << "line " << line << ", shown as " << shown);

        const HWND edit = startEditing(line);
        ASSERT_TRUE(edit);
        ASSERT_EQ(GetFocus(), edit);
        SetWindowTextW(edit, each.editing == Editing::RetypedLabel ? shown.c_str() : L"New name");
        // This edit has already ended as cancelled when the view closes, so closing must not bring
        // the typed name back.
        if (each.editing == Editing::EscapeFirst)
            SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
        if (each.editing == Editing::NewNameAfterTheShutdown) {
            host.disconnect();
            // Recording starts after the disconnect, so the check at the end sees only what the
            // closing itself calls.
            recordCalls();
        }
        // Closing while the edit is open must confirm the typed name as a lost focus would, and
        // must do it before the view loses its line and item.
        EXPECT_EQ(itemView->DestroyWindow(), S_OK);
        pumpMessages();
        EXPECT_FALSE(IsWindow(edit));

        switch (each.editing) {
        case Editing::NewName:
            EXPECT_EQ(model()->object(each.object).name(), L"New name");
            EXPECT_EQ(each.item->renames, 1);
            break;
        case Editing::RetypedLabel:
            EXPECT_EQ(model()->object(each.object).name(), shown);
            EXPECT_EQ(each.item->renames, shown == name ? 0 : 1);
            break;
        case Editing::EscapeFirst:
        case Editing::NewNameAfterTheShutdown:
            EXPECT_EQ(model()->object(each.object).name(), name);
            EXPECT_EQ(each.item->renames, 0);
            break;
        }
    }
    // After the shutdown the view only lets go of the host's notifications.
    auto calls = recordedCalls();
    std::erase_if(calls, [](const std::string& call) {
        return !call.starts_with("IovHost") && !call.starts_with("IovItemExtensions");
    });
    EXPECT_THAT(calls, ElementsAre("IovHost::UnadviseChangeNotify"));
}

TEST_F(AttributeViewWithFocus, ASecondEditEndsTheFirstAndEachNameGoesToItsOwnObject)
{
    const GUID first = addObject(L"A", folder);
    const auto firstItem = showItem<PlainItem>(first);
    const GUID second = addObject(L"B", folder);
    const auto secondItem = showItem<PlainItem>(second);
    open();
    show();

    select({0});
    press(VK_F2);
    const HWND firstEdit = ListView_GetEditControl(list);
    ASSERT_TRUE(firstEdit);
    SetWindowTextW(firstEdit, L"First");
    // Selecting another line and pressing F2 starts a second edit while the first still has
    // unconfirmed text. That text must go to A, and the second one to B.
    select({1});
    press(VK_F2);
    const HWND secondEdit = ListView_GetEditControl(list);
    ASSERT_TRUE(secondEdit);
    EXPECT_FALSE(IsWindow(firstEdit));
    SetWindowTextW(secondEdit, L"Second");
    SendMessageW(secondEdit, WM_KEYDOWN, VK_RETURN, 0);
    pumpMessages();

    EXPECT_EQ(model()->object(first).name(), L"First");
    EXPECT_EQ(model()->object(second).name(), L"Second");
    EXPECT_EQ(firstItem->renames + secondItem->renames, 2);
}

TEST_F(AttributeViewWithFocus, TheListsOwnMouseAndKeysReachTheMenusAndTheExplorer)
{
    const auto children = openWithThreeChildren();
    show();
    const RECT label = labelOnScreen(1);
    POINT inLabel{label.left + 3, (label.top + label.bottom) / 2};
    const std::string onLabel = formatText("B %ld,%ld", inLabel.x, inLabel.y);
    // The control takes the menu's place from the real cursor, so the cursor is put where the
    // messages below claim the mouse is.
    SetCursorPos(inLabel.x, inLabel.y);
    ScreenToClient(list, &inLabel);
    const LPARAM at = MAKELPARAM(inLabel.x, inLabel.y);

    // The control follows the button until it goes up again, and then asks for the menu where the mouse is.
    PostMessageA(list, WM_RBUTTONUP, 0, at);
    SendMessageA(list, WM_RBUTTONDOWN, MK_RBUTTON, at);
    EXPECT_THAT(menus, ElementsAre(onLabel));
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED | LVNI_FOCUSED), 1);

    menus.clear();
    BYTE keys[256]{};
    GetKeyboardState(keys);
    // The high bit marks Shift as held. The list's thread reads it when F10 arrives, and the state
    // is restored afterwards so that later keys do not count as shifted.
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    SendMessageA(list, WM_SYSKEYDOWN, VK_F10, 0);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    pumpMessages();
    const LONG end = labelOnScreen(1).left + ListView_GetStringWidth(list, "B");
    EXPECT_THAT(menus, ElementsAre(formatText("B %ld,%ld", end, (label.top + label.bottom) / 2)));

    host.clearLog();
    // Posted before the double click is sent, so the button's release is already waiting if the
    // control looks for it.
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    pumpMessages();
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{L"", children[1], 1}));
}

class DropTarget : public CVLComObjectRoot, public IDropTarget {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IDropTarget>(); }

    STDMETHODIMP DragEnter(IDataObject*, DWORD, POINTL, DWORD*) noexcept override { return S_OK; }
    STDMETHODIMP DragOver(DWORD, POINTL, DWORD*) noexcept override { return S_OK; }
    STDMETHODIMP DragLeave() noexcept override { return S_OK; }

    STDMETHODIMP Drop(IDataObject* data, DWORD, POINTL, DWORD* effects) noexcept override
    {
        // On entry this holds the effects that the source permits, so it tells what the view
        // offered.
        allowed = *effects;
        FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        if (STGMEDIUM medium{}; SUCCEEDED(data->GetData(&format, &medium))) {
            // The text is copied while the memory is locked, because the medium is released right
            // after.
            text = static_cast<const char*>(GlobalLock(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        return S_OK;
    }

    std::string text;
    DWORD allowed = 0;
};

TEST_F(AttributeViewWithFocus, DragsTheDataOfTheLinesItem)
{
    openWithThreeChildren();
    show();
    // Registering a drop target needs OLE on this thread. The target is revoked before OLE is shut
    // down.
    OleInitialize(nullptr);
    const auto target = CVLComObject<DropTarget>::CreateAddRefed();
    ASSERT_EQ(RegisterDragDrop(list, target.get()), S_OK);
    const RECT label = labelOnScreen(2);
    SetCursorPos(label.left + 5, label.bottom + 40);

    // No button is down, so the drag ends in a drop at once.
    notify(LVN_BEGINDRAG, 1);
    EXPECT_EQ(target->text, "B");
    // The value 3 is copy and move together, 1 and 2.
    EXPECT_EQ(target->allowed, 3U);
    RevokeDragDrop(list);
    OleUninitialize();
}

} // namespace
