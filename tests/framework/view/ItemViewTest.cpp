/*
 * Tests a view that creates its display on demand, hosts the display's window and passes calls on
 * to it. A shared script tells each display how its creation should go and records how many were
 * made and deleted and which calls arrived. Once a display has subclassed its window, the window
 * owns it and deletes it on WM_NCDESTROY, so the tests destroy parent, window and view in
 * different orders and compare the counts. The last tests watch the timing records that calls to
 * the display send.
 */
#include "framework/view/ItemView.h"

#include "tests/fixture/FrameworkTest.h"
#include "tests/framework/view/TimingMonitor.h"

using namespace standin;
using testing::ElementsAre;
using testing::MatchesRegex;

namespace {

constexpr GUID kViewId = "{00000001-BBBB-0000-0000-000000000000}"_guid;
constexpr GUID kKnownCommand = "{00000002-BBBB-0000-0000-000000000000}"_guid;
constexpr GUID kFailingCommand = "{00000003-BBBB-0000-0000-000000000000}"_guid;

// The values differ in how far creation gets. NoDisplay, FailsEarly and NoWindow stop before a
// window exists, NoWindow while still reporting success. FailsLate, ThrowsLate and WindowDies
// happen when the window already owns the display.
enum class Creation {
    Succeeds,
    NoDisplay,
    FailsEarly,
    NoWindow,
    FailsLate,
    ThrowsLate,
    WindowDies
};

/// What the displays are to do, and what has happened to them.
struct Script {
    Creation creation = Creation::Succeeds;
    // Runs inside the display's destructor when set, so a test can call the view at that moment.
    std::function<void()> whileDying;
    int made = 0;
    int deleted = 0;
    HWND lastWindow = nullptr;
    std::vector<std::string> calls;
};

class ScriptedDisplay : public CovDisplay {
public:
    ScriptedDisplay(CovItemUI* item, Script& script) : CovDisplay(item), m_script(script) { ++script.made; }

    // The display leaves the view before the hook runs, because the hook calls back into the view,
    // which must no longer reach a half-destroyed display.
    ~ScriptedDisplay() override
    {
        ++m_script.deleted;
        if (m_script.whileDying) {
            leaveView();
            m_script.whileDying();
        }
    }

    HRESULT OvkCreateWindow(HWND parent, HWND* window) override
    {
        // Copied to a local because destroying the window below deletes this object; after that,
        // members can no longer be read, but the return still needs the value.
        const Creation creation = m_script.creation;
        if (creation == Creation::FailsEarly || creation == Creation::NoWindow)
            return creation == Creation::FailsEarly ? E_ACCESSDENIED : S_OK;

        *window = m_script.lastWindow = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 0, 0, parent, {}, {}, nullptr);
        // From here on the window owns the display. Whoever created it must not delete it as well.
        SetWindowSubclass(*window, deleteWithWindow, 0, reinterpret_cast<DWORD_PTR>(this));
        if (creation == Creation::WindowDies)
            DestroyWindow(*window);
        if (creation == Creation::ThrowsLate)
            throw std::bad_alloc();
        return creation == Creation::FailsLate ? E_ACCESSDENIED : S_OK;
    }

    // All six record their name and return E_ABORT, an unusual answer that lets a test see which
    // results the view passes on and which it replaces.
    HRESULT Deactivating() override { return note("Deactivating"); }
    HRESULT Activate() override { return note("Activate"); }
    HRESULT Deactivate() override { return note("Deactivate"); }
    HRESULT ViewDocked() override { return note("ViewDocked"); }
    HRESULT ViewUndocked() override { return note("ViewUndocked"); }
    HRESULT NotifyClose() override { return note("NotifyClose"); }

protected:
    HRESULT OnCommand(const GUID& command, long) override { return command == kKnownCommand ? S_OK : E_FAIL; }
    // This handler and the next accept different arguments, so a call sent to the wrong one fails.
    HRESULT OnMethod7(long argument) override { return argument == 7 ? S_OK : E_FAIL; }
    HRESULT OnMethod8(long argument) override { return argument == 8 ? S_OK : E_FAIL; }
    HRESULT OnMenu(DWORD flags, IUnknown* builder, long*) override { return add(builder, flags, 1); }
    HRESULT OnPopupMenu(DWORD flags, IUnknown* builder, long*) override { return add(builder, flags, 2); }
    HRESULT OnToolbar(DWORD flags, IUnknown* builder, long*) override { return add(builder, flags, 3); }

    HRESULT OnUpdate(OvkCmdUI* ui) override
    {
        ui->flags = 2;
        return S_OK;
    }

private:
    static LRESULT CALLBACK deleteWithWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR display)
    {
        // The default handling runs first, since the display may be deleted next. WM_NCDESTROY is
        // the last message a window gets, so no later one can find the freed pointer.
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        if (message == WM_NCDESTROY)
            delete reinterpret_cast<ScriptedDisplay*>(display);
        return result;
    }

    /// The entry's position says which handler added it, and its kind with which flags.
    static HRESULT add(IUnknown* builder, DWORD flags, long handler)
    {
        OvkMenuEntry entry;
        entry.position = handler;
        entry.kind = flags;
        // The cast is unchecked, so the builder passed in must really be an IovEntryBuilder. The
        // entry lives on the stack and is valid just for this call.
        return static_cast<IovEntryBuilder*>(builder)->AddEntry(&entry);
    }

    HRESULT note(const char* call)
    {
        m_script.calls.emplace_back(call);
        return E_ABORT;
    }

    Script& m_script;
};

class ScriptedView : public CovpItemView {
public:
    explicit ScriptedView(Script& script) : m_script(script) {}

protected:
    std::unique_ptr<CovDisplay> CreateDisplay() override
    {
        // An empty pointer stands for a display that could not be made; the view is expected to
        // answer E_FAIL.
        if (m_script.creation == Creation::NoDisplay)
            return nullptr;
        return std::make_unique<ScriptedDisplay>(owningItem(), m_script);
    }

private:
    Script& m_script;
};

class ItemView : public FrameworkTest {
protected:
    ItemView()
    {
        const auto view = CVLComObject<ScriptedView>::CreateAddRefed(m_script);
        view->Init(m_item.get(), kViewId, CvlBStr(L"Settings"), 2, LoadIconA(nullptr, IDI_ERROR));
        view->SetOrderWord(4103);
        m_view = view;
    }

    static UniqueWindow makeParent()
    {
        // A top-level window that is not shown; the displays' child windows need a parent.
        return UniqueWindow(CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 0, 0, {}, {}, {}, nullptr));
    }

    HWND open(const UniqueWindow& parent)
    {
        HWND window = nullptr;
        EXPECT_EQ(m_view->OvkCreateWindow(parent.get(), &window), S_OK);
        return window;
    }

    std::vector<HRESULT> changeStates()
    {
        // The elements of a braced list are evaluated from left to right, so the calls are made in
        // the order written.
        return {m_view->Deactivating(), m_view->Activate(),     m_view->Deactivate(),
                m_view->ViewDocked(),   m_view->ViewUndocked(), m_view->NotifyClose()};
    }

    const CvlComPtr<CovItemUI> m_item = makeItem();
    // The order of these members matters. They are destroyed from the last to the first: the view
    // goes, then the parent with any window and display left in it, and the display's destructor
    // still writes to the script.
    Script m_script;
    UniqueWindow m_parent = makeParent();
    CvlComPtr<IovItemView3> m_view;
};

TEST_F(ItemView, SaysWhatItWasInitialisedWith)
{
    // Starts at 9 so that the expected 0 proves GetInfo wrote the field.
    OvkViewInfo info{.infoWord = 9};
    DWORD viewWord = 0;
    DWORD orderWord = 0;
    HICON icon = nullptr;
    EXPECT_THAT((std::vector{m_view->GetInfo(&info), m_view->Method6(&viewWord), m_view->Method17(&orderWord),
                             m_view->GetIcon(&icon)}),
                testing::Each(S_OK));
    EXPECT_EQ(std::tuple(info.viewId, info.infoWord, viewWord, orderWord), std::tuple(kViewId, 0U, 2U, 4103U));
    // LoadIconA hands out a shared handle for a system icon, so a second load can be compared with
    // the first.
    EXPECT_EQ(icon, LoadIconA(nullptr, IDI_ERROR));
    EXPECT_EQ(nameOf(m_view.get()), L"Settings");
    EXPECT_EQ(m_view->Method17(nullptr), E_POINTER);
    EXPECT_EQ(m_view->OvkCreateWindow(m_parent.get(), nullptr), E_POINTER);
}

TEST_F(ItemView, MovesItsWindowAndMakesANewOneOnlyAfterItWasDestroyed)
{
    const UniqueWindow otherParent = makeParent();
    HWND window = open(m_parent);
    // A second request with another parent returns the same window, moved to that parent, and
    // makes no second display.
    EXPECT_EQ(open(otherParent), window);
    EXPECT_EQ(GetParent(window), otherParent.get());
    EXPECT_EQ(m_script.made, 1);

    EXPECT_EQ(m_view->DestroyWindow(), S_OK);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(m_script.deleted, 1);
    EXPECT_TRUE(IsWindow(open(m_parent)));
    EXPECT_EQ(m_script.made, 2);
}

TEST_F(ItemView, AFailedCreationLeavesNeitherDisplayNorWindow)
{
    using enum Creation;
    // NoWindow and WindowDies report success from the display, so the view has to notice for
    // itself that there is no usable window and answer E_FAIL.
    const std::pair<Creation, HRESULT> cases[] = {{NoDisplay, E_FAIL},         {FailsEarly, E_ACCESSDENIED},
                                                  {NoWindow, E_FAIL},          {FailsLate, E_ACCESSDENIED},
                                                  {ThrowsLate, E_OUTOFMEMORY}, {WindowDies, E_FAIL}};
    for (const auto& [creation, result] : cases) {
        SCOPED_TRACE(static_cast<int>(creation));
        m_script.creation = creation;
        // Starts as a valid handle, so the null found afterwards shows that the view cleared it on
        // failure.
        HWND window = m_parent.get();
        EXPECT_EQ(m_view->OvkCreateWindow(m_parent.get(), &window), result);
        EXPECT_EQ(window, nullptr);
        EXPECT_FALSE(IsWindow(m_script.lastWindow));
        // Both counts run on through the cases. Equal numbers mean that each display made so far
        // was deleted, whether a window owned it yet or not; a second deletion would push the
        // count too high.
        EXPECT_EQ(m_script.deleted, m_script.made);
        // This answer means that the view holds no display, so a failed creation has left none
        // behind.
        EXPECT_EQ(m_view->NotifyClose(), E_NOTIMPL);
    }
}

TEST_F(ItemView, ForgetsADisplayThatGoesWithItsParent)
{
    open(m_parent);
    // The new parent is made first, then the old one is destroyed together with its child window,
    // which deletes the display.
    m_parent = makeParent();
    EXPECT_EQ(m_script.deleted, 1);
    EXPECT_EQ(m_view->NotifyClose(), E_NOTIMPL);

    open(m_parent);
    HRESULT answerWhileDying = S_OK;
    // Asks the view during the display's destructor. The view must already answer as if it had no
    // display.
    m_script.whileDying = [&] { answerWhileDying = m_view->NotifyClose(); };
    m_parent.reset();
    EXPECT_EQ(answerWhileDying, E_NOTIMPL);
    EXPECT_EQ(m_view->DestroyWindow(), S_OK);
    EXPECT_EQ(m_script.deleted, 2);
    // NotifyClose was called on the view twice, but neither call may have reached a display.
    EXPECT_THAT(m_script.calls, ElementsAre());
}

TEST_F(ItemView, LeavesItsDisplayToTheWindowWhenItGoesFirst)
{
    HWND window = open(m_parent);
    // Releasing the view leaves the window and its display alive. The display goes later with the
    // parent, when there is no view left for it to tell.
    m_view.reset();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(m_script.deleted, 0);
    m_parent.reset();
    EXPECT_EQ(m_script.deleted, 1);
}

TEST_F(ItemView, PassesStateChangesOnToItsDisplay)
{
    EXPECT_THAT(changeStates(), ElementsAre(S_OK, S_OK, S_OK, S_OK, S_OK, E_NOTIMPL));
    open(m_parent);
    // The display answers E_ABORT to all six. The view hides that for Activate and Deactivate and
    // passes it on for the rest, while the recorded calls show that those two arrived as well.
    EXPECT_THAT(changeStates(), ElementsAre(E_ABORT, S_OK, S_OK, E_ABORT, E_ABORT, E_ABORT));
    EXPECT_THAT(m_script.calls,
                ElementsAre("Deactivating", "Activate", "Deactivate", "ViewDocked", "ViewUndocked", "NotifyClose"));
    // With timing off, forwarding a call must not cost a lookup of the component's name.
    EXPECT_EQ(callCount("IovComponentInfo::GetComponentName"), 0);
}

TEST_F(ItemView, ACommandIsHandledOnlyWhenItsDisplayHandlesIt)
{
    const CvlComPtr<IovCommand2> commands(m_view);
    const auto answers = [&] {
        return std::vector{commands->Execute(kKnownCommand, 0),
                           commands->Execute(kFailingCommand, 0),
                           commands->Method7(7),
                           commands->Method7(8),
                           commands->Method8(8),
                           commands->Method8(7)};
    };
    EXPECT_THAT(answers(), testing::Each(S_FALSE));
    open(m_parent);
    // A failure from the display becomes S_FALSE, the same answer as having no display: the
    // failing command returns E_FAIL inside and S_FALSE here.
    EXPECT_THAT(answers(), ElementsAre(S_OK, S_FALSE, S_OK, S_FALSE, S_OK, S_FALSE));

    OvkCmdUI ui;
    commands->Update(&ui);
    EXPECT_EQ(ui.flags, 2U);
    // Starts at 9 to show that the state is set to 0 even though the answer is S_FALSE.
    DWORD state = 9;
    EXPECT_EQ(commands->GetCommandState(kKnownCommand, 0, &state), S_FALSE);
    EXPECT_EQ(state, 0U);
}

TEST_F(ItemView, MakesItsWindowBeforeItBuildsAnything)
{
    host.setWindows(host.mainWindow(), m_parent.get());
    const auto builder = MenuBuilder::CreateAddRefed();
    const std::function<void()> builds[] = {
        [&] { menuBarOf(m_view.get()); },
        [&] { popupMenuOf(m_view.get()); },
        [&] { toolbarOf(m_view.get()); },
        [&] { CvlComPtr<IovStatusbar>(m_view)->BuildStatusbar(0, builder.get()); },
    };
    for (const auto& build : builds) {
        build();
        EXPECT_EQ(GetParent(m_script.lastWindow), m_parent.get());
        // Takes the window away so that the next build has to make its own. Four builds therefore
        // make four displays.
        m_view->DestroyWindow();
    }

    // Without a parent window nothing can be created: the menu stays empty and the number of
    // displays stays at four.
    failCall("IovHostServices::GetViewParentWindow");
    EXPECT_THAT(menuBarOf(m_view.get()), testing::IsEmpty());
    EXPECT_EQ(m_script.made, 4);
}

TEST_F(ItemView, ItsDisplayAddsEntriesUnderANeutralTarget)
{
    open(m_parent);
    const auto menu = MenuBuilder::CreateAddRefed();
    const auto toolbar = ToolbarBuilder::CreateAddRefed();
    // The parameter 5 marks the caller's target. Entries added through a matching builder must
    // carry 0 instead, and the caller's target must be back afterwards.
    menu->target = toolbar->target = {kKnownCommand, 5};
    EXPECT_EQ(CvlComPtr<IovMenu>(m_view)->BuildMenu(1, menu.get()), S_OK);
    EXPECT_EQ(CvlComPtr<IovPopupMenu>(m_view)->BuildPopupMenu(1, menu.get()), S_OK);
    EXPECT_EQ(CvlComPtr<IovToolbar>(m_view)->BuildToolbar(1, toolbar.get()), S_OK);
    // A builder of the other kind has no target to exchange.
    EXPECT_EQ(CvlComPtr<IovMenu>(m_view)->BuildMenu(0, toolbar.get()), S_OK);

    const auto added = [](long handler, DWORD flags, long target) {
        return testing::AllOf(testing::Field(&MenuItem::position, handler), testing::Field(&MenuItem::kind, flags),
                              testing::Field(&MenuItem::target, testing::Field(&OvkCommandID::param, target)));
    };
    // The kind shows the flags that reached the handler: 1 passed in arrives as 9, and 0 arrives
    // as 8. The entry from the menu handler in the toolbar keeps target 5, which also shows that
    // BuildToolbar had restored it.
    EXPECT_THAT(menu->entries, ElementsAre(added(1, 9, 0), added(2, 9, 0)));
    EXPECT_THAT(toolbar->entries, ElementsAre(added(3, 9, 0), added(1, 8, 5)));
    EXPECT_EQ(menu->target.guid, kKnownCommand);
}

using ItemViewIsolatedAlone = ItemView;

TEST_F(ItemViewIsolatedAlone, TimesItsDisplayWhenTimingIsOn)
{
    setTimingSwitch(registry, 1);
    TimingMonitor monitor;
    open(m_parent);
    // Withheld between the two timed calls, so the first record names the component and the second
    // has an empty name but is still sent.
    host.withhold(iidOf<IovComponentInfo>);
    m_view->Activate();

    // The duration varies from run to run, so only its form is checked: whole digits followed by
    // .0.
    const auto time = MatchesRegex("<Time>\\d+\\.0</Time>\n");
    EXPECT_THAT(
        monitor.finish(),
        ElementsAre("<Timing function=\"CovDisplay::OvkCreateWindow\" component=\"VL-Telvo\" description=\"\">\n", time,
                    "</Timing>\n", "<Timing function=\"CovDisplay::Activate\" component=\"\" description=\"\">\n", time,
                    "</Timing>\n"));
}

TEST_F(ItemViewIsolatedAlone, SendsNoRecordsWhileTimingIsOff)
{
    setTimingSwitch(registry, 0);
    TimingMonitor monitor;
    open(m_parent);
    // Creation, all six state changes and destruction run under the monitor, so a record from one
    // of them would show up in the result.
    changeStates();
    m_view->DestroyWindow();
    EXPECT_THAT(monitor.finish(), testing::IsEmpty());
    EXPECT_EQ(callCount("IovComponentInfo::GetComponentName"), 0);
}

} // namespace
