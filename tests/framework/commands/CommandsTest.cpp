#include "framework/commands/ItemUITearoff.h"
#include "resources/ResourceIds.h"
#include "tests/framework/item/ItemFixture.h"

namespace {

using namespace standin;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr GUID kOwn = "{00000001-0000-4000-8000-000000000000}"_guid;
constexpr GUID kRanged = "{00000002-0000-4000-8000-000000000000}"_guid;
constexpr GUID kOfBase = "{00000003-0000-4000-8000-000000000000}"_guid;
constexpr GUID kOfParent = "{00000004-0000-4000-8000-000000000000}"_guid;
constexpr GUID kIdle = "{00000005-0000-4000-8000-000000000000}"_guid;
constexpr GUID kThrowing = "{00000006-0000-4000-8000-000000000000}"_guid;
constexpr GUID kUnknown = "{00000007-0000-4000-8000-000000000000}"_guid;

std::vector<std::string> g_heard;

std::vector<std::string> takeHeard()
{
    return std::exchange(g_heard, {});
}

/// Notes each request under its name, and gives one answer to them all.
template <class Base>
struct Listener : Base {
    HRESULT hear(const char* request = "")
    {
        g_heard.push_back(name + request);
        return answer;
    }

    HRESULT OnCommand(const GUID&, long) override { return hear(); }
    HRESULT OnUpdate(OvkCmdUI*) override { return hear(" update"); }

    std::string name = "display";
    HRESULT answer = S_FALSE;
};

struct Extension : Listener<CovItemUI> {
    STDMETHODIMP Update(OvkCmdUI*) noexcept override { return hear(" update"); }

    STDMETHODIMP GetCommandState(GUID, long, DWORD* state) noexcept override
    {
        *state = answer == S_OK ? 6 : 0;
        return hear(" state");
    }

    void OnPopupMenu(MenuWriter& menu) override
    {
        hear(" popup menu");
        menu.addDefinition({.flags = 4, .text = L"Only when direct"});
        menu.addDefinition({.text = widen(name)});
    }

    void OnMenu(MenuWriter&) override { hear(" menu"); }
    void OnToolbar(MenuWriter&) override { hear(" toolbar"); }
    HRESULT OnStatusbar(DWORD, IUnknown*, long*) override { return hear(" status bar"); }
};

/// Its own part of every build fails, after it has added an entry.
struct FailingItem : CovItemUI {
    static void addAndFail(MenuWriter& menu, const char* build)
    {
        g_heard.push_back(std::string("own") + build);
        menu.addDefinition({.text = L"own"});
        throw E_ABORT;
    }

    void OnPopupMenu(MenuWriter& menu) override { addAndFail(menu, " popup menu"); }
    void OnMenu(MenuWriter& menu) override { addAndFail(menu, " menu"); }
    void OnToolbar(MenuWriter& toolbar) override { addAndFail(toolbar, " toolbar"); }

    HRESULT OnStatusbar(DWORD, IUnknown*, long*) override
    {
        g_heard.emplace_back("own status bar");
        return E_ABORT;
    }
};

struct ParentItem : CovCommandMap<ParentItem, CovItemUI> {
    static void RegisterCommands(CommandTables& commands) { commands.add({kOfParent, 0, 0, 4}, &ParentItem::OnRun); }
    void OnRun() { g_heard.emplace_back("parent"); }
};

struct BaseItem : CovCommandMap<BaseItem, CovItemUI> {
    static void RegisterCommands(CommandTables& commands)
    {
        commands.add(kOwn, &BaseItem::OnRun);
        commands.add(kOfBase, &BaseItem::OnRun);
    }

    void OnRun() { g_heard.emplace_back("base"); }
    void OnDisable(OvkCmdUI* ui) { enableCommand(ui, false); }
};

struct Item : CovCommandMap<Item, BaseItem> {
    static void RegisterCommands(CommandTables& commands)
    {
        commands.add({kOwn, 0, 0, 0}, &Item::OnOwn, &Item::OnDisable);
        commands.add(kOwn, &Item::OnThrow);
        commands.add({kRanged, 100, 199}, &Item::OnRanged, &Item::OnUpdateRanged);
        commands.add(kIdle, nullptr, nullptr);
        commands.add(kThrowing, &Item::OnThrow);
        commands.addParent(0);
        commands.addTearoff(&Item::display);
    }

    void OnOwn() { g_heard.emplace_back("own"); }
    void OnRanged(long param) { g_heard.push_back(formatText("ranged %ld", param)); }
    void OnThrow() { throw std::bad_alloc(); }

    void OnUpdateRanged(OvkCmdUIHolder* holder, long param)
    {
        g_heard.push_back(formatText("update %ld %lu", param, holder->ui->flags));
    }

    void OnPopupMenu(MenuWriter& menu) override { menu.add({.command = kOwn, .text = IDS_RESERVE_NETWORK_DEVICE}); }

    CovItemUITearoff* display = nullptr;
};

/// An item below a parent, with a display, and with three extensions that two routing attributes lead to.
class Commands : public ItemFixture {
protected:
    Commands()
    {
        const GUID folder = addObject(L"Folder");
        showItem<ParentItem>(folder);
        for (const char* name : {"first", "second", "third"}) {
            extensions.push_back(showItem<Extension>(addObject(L"Extension")));
            extensions.back()->name = name;
        }

        id = addObject(L"Rig", folder);
        setAttribute(id, 21, References{{extensions[1]->itemGuid()}, {}, {extensions[2]->itemGuid()}});
        setAttribute(id, 22, std::wstring(L"not a reference"));
        setAttribute(id, 23, Reference{extensions[0]->itemGuid()});
        setAttribute(id, 24, Reference{});
        setAttribute(id, 0xE2C0400F, std::vector<ULONG>{23, 22, 24, 21});
        item = bindItem<Item>(id);
        item->display = &display;
        g_heard.clear();
    }

    GUID id{};
    Listener<CovItemUITearoff> display;
    std::vector<CvlComPtr<Extension>> extensions;
    CvlComPtr<Item> item;
};

TEST_F(Commands, FallBackFromRowsToParentChainBaseAndExtensions)
{
    const std::vector<std::string> everybody{"display", "first", "second", "third"};
    const struct {
        GUID command;
        long param;
        HRESULT result;
        std::vector<std::string> heard;
    } cases[] = {{kOwn, 0, S_OK, {"own"}},
                 {kRanged, 100, S_OK, {"ranged 100"}},
                 {kRanged, 199, S_OK, {"ranged 199"}},
                 {kIdle, 0, S_OK, {}},
                 {kThrowing, 0, E_OUTOFMEMORY, {}},
                 {kOfParent, 0, S_OK, {"parent"}},
                 {kOfBase, 0, S_OK, {"display", "base"}},
                 {kRanged, 99, S_FALSE, everybody},
                 {kRanged, 200, S_FALSE, everybody},
                 {kUnknown, 0, S_FALSE, everybody}};
    for (const auto& [command, param, result, heard] : cases) {
        SCOPED_TRACE(formatText("command %lu, parameter %ld", command.Data1, param));
        EXPECT_EQ(item->Execute(command, param), result);
        EXPECT_EQ(takeHeard(), heard);
    }
}

TEST_F(Commands, OnlySuccessEndsAChainButAnyAnswerEndsTheExtensions)
{
    display.answer = S_OK;
    EXPECT_EQ(item->Execute(kOfBase, 0), S_OK);
    EXPECT_THAT(takeHeard(), ElementsAre("display"));

    item->display = nullptr;
    extensions[1]->answer = E_ABORT;
    EXPECT_EQ(item->Execute(kUnknown, 0), E_ABORT);
    EXPECT_THAT(takeHeard(), ElementsAre("first", "second"));
}

TEST_F(Commands, AnUpdateAnswersInItsRecord)
{
    OvkCmdUI own{.command = kOwn, .flags = 3};
    EXPECT_EQ(item->UpdateCommand(&own), S_FALSE);
    EXPECT_EQ(own.flags, 1U);

    OvkCmdUI ranged{.command = kRanged, .param = 150};
    EXPECT_EQ(item->UpdateCommand(&ranged), S_FALSE);
    EXPECT_THAT(takeHeard(), ElementsAre("update 150 2"));

    extensions[0]->answer = E_FAIL;
    extensions[1]->answer = S_OK;
    OvkCmdUI unknown{.command = kUnknown};
    EXPECT_EQ(item->UpdateCommand(&unknown), S_OK);
    EXPECT_THAT(takeHeard(), ElementsAre("display update", "first update", "second update"));
}

TEST_F(Commands, StatesStartAsTheMostDerivedRowSays)
{
    extensions[1]->answer = S_OK;
    const std::pair<GUID, DWORD> cases[] = {{kOwn, 0}, {kRanged, 2}, {kOfBase, 2}, {kOfParent, 4}, {kUnknown, 6}};
    for (const auto& [command, expected] : cases) {
        DWORD state = 99;
        EXPECT_EQ(item->GetCommandState(command, 0, &state), S_OK);
        EXPECT_EQ(state, expected) << command.Data1;
    }
    EXPECT_THAT(takeHeard(), ElementsAre("first state", "second state"));

    DWORD state = 99;
    EXPECT_EQ(bindItem<Item>()->GetCommandState(kUnknown, 0, &state), S_FALSE);
    EXPECT_EQ(state, 0U);
}

TEST_F(Commands, ANewStateIsOneItemsOwnAndTheExplorerHearsOfIt)
{
    DWORD state = 99;
    EXPECT_EQ(item->SetCommandState(kOfBase, 7, 1, &state), S_OK);
    EXPECT_EQ(state, 2U);
    item->GetCommandState(kOfBase, 0, &state);
    EXPECT_EQ(state, 1U);
    bindItem<Item>()->GetCommandState(kOfBase, 0, &state);
    EXPECT_EQ(state, 2U);

    EXPECT_EQ(item->SetCommandState(kOfParent, 0, 0, &state), S_OK);
    EXPECT_EQ(state, 4U);
    EXPECT_EQ(item->SetCommandState(kUnknown, 0, 1, &state), S_FALSE);
    EXPECT_THAT(host.log().commandStates,
                ElementsAre(CommandStateChange{id, kOfBase, 7, 1},
                            CommandStateChange{item->GetParentItem(0)->itemGuid(), kOfParent, 0, 0}));
}

TEST_F(Commands, ExtensionsAddToAMenuAfterTheItem)
{
    EXPECT_THAT(textsOf(popupMenuOf(static_cast<IovItemUI*>(item.get()))),
                ElementsAre(L"Reserve Network Device", L"first", L"second", L"third"));
    EXPECT_THAT(textsOf(popupMenuOf(static_cast<IovItemUI*>(extensions[0].get()))),
                ElementsAre(L"Only when direct", L"first"));
    EXPECT_THAT(toolbarOf(static_cast<IovItemUI*>(item.get())), IsEmpty());
}

TEST_F(Commands, EveryBuildSucceedsWhateverTheItemsOwnPartAnswered)
{
    using Build = HRESULT (STDMETHODCALLTYPE IovItemUI::*)(DWORD, IUnknown*);
    const struct {
        const char* name;
        Build build;
        bool toolbar;
    } builds[] = {
        {" menu", &IovItemUI::BuildMenu, false},
        {" popup menu", &IovItemUI::BuildPopupMenu, false},
        {" toolbar", &IovItemUI::BuildToolbar, true},
        {" status bar", &IovItemUI::BuildStatusbar, false},
    };
    const auto failing = bindItem<FailingItem>(id);
    for (const auto& [name, build, toolbar] : builds) {
        SCOPED_TRACE(name);
        const auto menu = MenuBuilder::CreateAddRefed();
        const auto buttons = ToolbarBuilder::CreateAddRefed();
        IUnknown* const builder = toolbar ? static_cast<IUnknown*>(buttons.get()) : menu.get();
        EXPECT_EQ((static_cast<IovItemUI*>(failing.get())->*build)(0, builder), S_OK);
        const std::string own = name;
        EXPECT_THAT(takeHeard(), ElementsAre("own" + own, "first" + own, "second" + own, "third" + own));
    }
}

TEST_F(Commands, ARouteThatCannotBeBuiltFailsTheBinding)
{
    for (const char* call : {"IovsObject::GetUInt32Array", "IovsObject::GetReference", "IovsObject::GetReferenceArray",
                             "IovsObject::GetID", "IovHost::GetClassExtension"}) {
        failCall(call, {.result = E_ABORT});
        EXPECT_EQ(guarded([&] { bindItem(id); }), E_ABORT) << call;
        stopFailingCalls();
    }
}

class MenuEntries : public FrameworkTest {
protected:
    const CvlComPtr<MenuBuilder> builder = MenuBuilder::CreateAddRefed();
    const Menu& entries = builder->entries;
    MenuWriter menu{0, builder, nullptr};
};

TEST_F(MenuEntries, AnEntrySaysWhichFieldsItHas)
{
    constexpr MenuEntry kReserve{.command = kOwn,
                                 .text = -11124,
                                 .status = IDS_RESERVE_NETWORK_DEVICE,
                                 .icon = IDI_RESERVE,
                                 .placement = 0x6080};
    menu.add(kReserve.placedAt(0x1A01));
    menu.addDefinition({.type = OvkEntryType::Separator});
    menu.add({.status = kBlankText});

    ASSERT_THAT(textsOf(entries), ElementsAre(L"Configure", L"-", L""));
    EXPECT_EQ(entries[0].sizeAndFields, 76U | 0x193);
    EXPECT_EQ(entries[0].command.guid, kOwn);
    EXPECT_EQ(entries[0].state, 2U);
    EXPECT_EQ(entries[0].secondText, L"Reserve Network Device");
    EXPECT_NE(entries[0].icon, nullptr);
    EXPECT_EQ(entries[0].kind, 3U);
    EXPECT_EQ(entries[0].placement, 0x1A01U);
    EXPECT_EQ(entries[1].sizeAndFields, 76U);
    EXPECT_EQ(entries[1].state, 0U);
    EXPECT_EQ(entries[2].sizeAndFields, 76U | 0x80);
}

TEST_F(MenuEntries, ExplicitValuesWinOverIds)
{
    const HICON icon = LoadIconA(nullptr, IDI_ERROR);
    menu.addDefinition({.command = {.param = 1},
                        .textId = -11124,
                        .secondTextId = -11124,
                        .iconId = IDI_RESERVE,
                        .position = 10,
                        .placement = 5,
                        .text = L"Text",
                        .secondText = L"Tip",
                        .icon = icon});

    ASSERT_THAT(textsOf(entries), ElementsAre(L"Text"));
    EXPECT_EQ(entries[0].sizeAndFields, 76U | 0x93);
    EXPECT_EQ(entries[0].secondText, L"Tip");
    EXPECT_EQ(entries[0].icon, icon);
    EXPECT_EQ(entries[0].position, 10);
    EXPECT_EQ(entries[0].placement, 0U);
}

TEST_F(MenuEntries, EachLevelNumbersItsOwnEntries)
{
    menu.add({});
    MenuWriter first = menu.addSubmenu({});
    first.add({});
    first.add({});
    MenuWriter second = menu.addSubmenu({.parent = kExplorerToolsMenu});
    second.add({});
    menu.add({});

    ASSERT_EQ(entries.size(), 7U);
    const GUID firstId = entries[1].command.guid;
    const GUID secondId = entries[4].command.guid;
    EXPECT_NE(firstId, secondId);
    EXPECT_EQ(entries[1].type, OvkEntryType::Submenu);
    const std::pair<GUID, long> places[] = {{{}, 0},       {{}, 1}, {firstId, 0}, {firstId, 1}, {kExplorerToolsMenu, 2},
                                            {secondId, 0}, {{}, 3}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(std::pair(entries[i].parent.guid, entries[i].position), places[i]) << i;
        EXPECT_EQ((entries[i].sizeAndFields & 0x20) != 0, !isNull(places[i].first)) << i;
    }
}

} // namespace
