#include "panels/GXTKFItemView.h"
#include "tests/panels/PanelFixture.h"

using namespace standin;
using namespace testing;

namespace {

class PanelView : public PanelFixture {
protected:
    PanelView()
    {
        bindTo(device);
        view->InitWithError(item.get(), 11, 22, L"Test.gxt", -11134, L"It broke.");
    }

    ~PanelView() override { view->DestroyWindow(); }

    void bindTo(const GUID& object) { item->Bind(itemId, openObject(object).get(), nullptr, provider.get()); }

    ScriptedPanel& create()
    {
        EXPECT_EQ(view->OvkCreateWindow(mainWindow, &window), S_OK);
        return *lastPanel(L"Test.gxt");
    }

    LRESULT send(const char* message, LPARAM lParam = 0) const
    {
        return SendMessageA(window, RegisterWindowMessageA(message), 0, lParam);
    }

    const GUID itemId = "{0A1B2C3D-0000-4000-8000-00000000ABCD}"_guid;
    PanelScript& script = definePanel(L"Test.gxt", PanelKind::View);
    const CvlComPtr<CovItemUI> item = makeItem(itemId);
    const CvlComPtr<CovGXTKFItemView> view = CVLComObject<CovGXTKFItemView>::CreateAddRefed();
    HWND window = nullptr;
};

TEST_F(PanelView, TellsTheExplorerItsTitleAndIcon)
{
    view->Init(item.get(), 0, 0, L"TEDSDatasheetView.gxt", 174);
    CvlBStr name;
    HICON icon = nullptr;
    DWORD word = 0;
    OvkViewInfo first;
    OvkViewInfo second;
    view->GetName(name.put());
    view->GetIcon(&icon);
    view->Method6(&word);
    view->GetInfo(&first);
    view->Init(item.get(), 0, 0, L"TEDSDatasheetView.gxt", 174);
    view->GetInfo(&second);

    EXPECT_EQ(name.str(), L"Data Sheet");
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(word, 2U);
    EXPECT_NE(std::memcmp(&first, &second, sizeof first), 0) << "each view has an id of its own";
}

TEST_F(PanelView, WritesItsControlsInOrder)
{
    const ScriptedPanel& panel = create();
    const auto number = [](HWND of) { return std::to_string(reinterpret_cast<UINT_PTR>(of)); };
    EXPECT_THAT(writesTo(L"Test.gxt"),
                ElementsAre("ovGXRef: ref 1", "ovDefaultDir: string " + installed + "Telvo\\daqConfig\\main.pvb\\",
                            "ovFPWindowID: window " + number(panel.frontPanel()),
                            "ovFPParentID: window " + number(mainWindow),
                            "ovObjectID: string {0A1B2C3D-0000-4000-8000-00000000ABCD}",
                            "ovObjectID: string " + GuidToPlainText(device), "Device Identifier: string Dev1",
                            "tarvenHandle: u32 22", dispatcherWrite(L"Test.gxt"), "language: string english",
                            "errorString: string It broke."));
}

TEST_F(PanelView, NamesNoDeviceForOtherObjects)
{
    script.controls.erase(L"tarvenHandle");
    const GUID task = addTask(L"Task");
    for (const GUID& object : {task, GUID{}}) {
        bindTo(object);
        EXPECT_EQ(create().text(L"ovObjectID"), widen(GuidToPlainText(object)));
        view->DestroyWindow();
    }
    EXPECT_THAT(writesTo(L"Test.gxt"), Contains("configHandle: u32 11"));
    EXPECT_THAT(controlsWrittenTo(L"Test.gxt"), Each(Not(AnyOf("Device Identifier", "tarvenHandle"))));
}

TEST_F(PanelView, IsShownOnceReadyAndResizedAndTakesItsPanelDown)
{
    script.readyAfterPolls = 3;
    script.controls[L"ovFPMinWidth"] = 300;
    const ScriptedPanel& panel = create();
    EXPECT_TRUE(panel.isRunning());
    EXPECT_EQ(GetParent(panel.frontPanel()), window);
    EXPECT_EQ(clientSizeOf(window), (SIZE{512, 384}));
    EXPECT_EQ(panel.cursor(), LoadCursorA(nullptr, IDC_WAIT));

    const std::size_t before = controlWrites().size();
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(panel.get<bool>(L"ovFPReadyToShow"));
    EXPECT_EQ(panel.cursor(), nullptr);

    MoveWindow(window, 0, 0, 120, 90, FALSE);
    pumpMessages();
    EXPECT_EQ(sizeOf(screenRectOf(panel.frontPanel())), (SIZE{120, 90}));
    ShowWindow(window, SW_HIDE);

    recordCalls();
    view->DestroyWindow();
    const auto writes = writesTo(L"Test.gxt");
    EXPECT_THAT(std::vector(writes.begin() + before, writes.end()),
                ElementsAre("ovFPWaitingToShow: bool true", "ovFPIsShown: bool true", "ovFPWasSized: bool true",
                            "ovFPIsShown: bool false", "ovStopGX: bool true"));
    const std::vector<std::string> ending{"UnregisterPVBrokerMessagePretranslator", "IvlPVBroker::SetFrontPanelOpen",
                                          "IvlPVBroker::SetBoolControl", "IvlPVBroker::CloseGXRef"};
    EXPECT_EQ(recordedCalls(ending), ending);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(openCount("broker"), 0);
}

TEST_F(PanelView, GoesWithItsParentWindow)
{
    UniqueWindow pane(CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 10, 10, mainWindow, nullptr, nullptr, nullptr));
    ASSERT_EQ(view->OvkCreateWindow(pane.get(), &window), S_OK);
    pane.reset();
    EXPECT_EQ(openCount("panel") + openCount("broker") + openCount("pretranslator"), 0);
    EXPECT_TRUE(create().isRunning());
}

TEST_F(PanelView, KeepsAnItemThatTheExplorerHasDropped)
{
    struct WatchedItem : CovItemUI {
        std::shared_ptr<int> life = std::make_shared<int>();
    };
    auto dropped = makeItem<WatchedItem>();
    dropped->Bind(itemId, openObject(device).get(), nullptr, provider.get());
    const std::weak_ptr life = dropped->life;
    auto lastView = CVLComObject<CovGXTKFItemView>::CreateAddRefed();
    lastView->Init(dropped.get(), 11, 22, L"Test.gxt", 174);

    dropped.reset();
    ASSERT_FALSE(life.expired());
    ASSERT_EQ(lastView->OvkCreateWindow(mainWindow, &window), S_OK);

    // The window may outlast its view as well.
    UniqueWindow display(window);
    lastView.reset();
    ASSERT_FALSE(life.expired());
    setAttribute(device, kAttrDeviceIdentifier, L"Renamed");
    send("CovGXTKFDisplay::OnRename");
    EXPECT_EQ(lastPanel(L"Test.gxt")->text(L"Device Identifier"), L"Renamed");

    onCall("IvlPVBroker::CloseGXRef", [&] { EXPECT_FALSE(life.expired()) << "the panel uses the item's sessions"; });
    display.reset();
    EXPECT_TRUE(life.expired());
}

TEST_F(PanelView, LeavesNothingWhenThePanelCannotBeHad)
{
    const auto resultFor = [&](const wchar_t* spec) {
        view->Init(item.get(), 0, 0, spec, 174);
        window = mainWindow;
        const HRESULT result = view->OvkCreateWindow(mainWindow, &window);
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(GetWindow(mainWindow, GW_CHILD), nullptr);
        EXPECT_EQ(openCount("broker"), 0);
        return result;
    };
    EXPECT_EQ(resultFor(L"absent.pvb::Test.gxt"), E_FAIL);
    EXPECT_EQ(resultFor(L"NotInTheLibrary.gxt"), E_FAIL);
    failCall("IvlPVBroker::InitGXRef", {.result = E_ACCESSDENIED});
    EXPECT_EQ(resultFor(L"Test.gxt"), E_ACCESSDENIED);
    failCall("GetPVBroker");
    failCall("VlOvkGetPVBroker");
    EXPECT_EQ(resultFor(L"Test.gxt"), E_FAIL);
}

TEST_F(PanelView, AViewClosedWhileItOpensLeavesNoWindowAndNoPanel)
{
    // The broker and the store may pump messages while the view opens, and the explorer may close the view then: as
    // the display gets its broker and the panel's size before it has a window, as the panel opens, as its controls
    // are written, and as it is attached last of all.
    for (const char* call : {"GetPVBroker", "IvlPVBroker::GetFrontPanelBounds", "IvlPVBroker::OpenGXRef",
                             "IovsObject::GetID", "IvlPVBroker::AttachFrontPanel"}) {
        SCOPED_TRACE(call);
        bool closed = false;
        onCall(call, [&] {
            if (!std::exchange(closed, true))
                view->DestroyWindow();
        });
        window = mainWindow;
        EXPECT_EQ(view->OvkCreateWindow(mainWindow, &window), E_FAIL);
        onCall(call, {});
        EXPECT_TRUE(closed);
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(GetWindow(mainWindow, GW_CHILD), nullptr);
        EXPECT_EQ(openCount("panel") + openCount("broker") + openCount("pretranslator"), 0);

        EXPECT_TRUE(create().isRunning());
        EXPECT_EQ(view->DestroyWindow(), S_OK);
        EXPECT_FALSE(IsWindow(window));
    }
}

TEST_F(PanelView, AViewWhoseParentGoesWhileItOpensLeavesNoWindowAndNoPanel)
{
    // The explorer may destroy the pane in a message that the opening pumps, and the display's window with it: in
    // each of the opening's steps.
    for (const char* call : {"IvlPVBroker::OpenGXRef", "IvlPVBroker::EmbedFrontPanel",
                             "IvlPVBroker::SetFrontPanelCursor", "IovsObject::GetID", "IvlPVBroker::SetU32Control",
                             "IvlPVBroker::RunGX", "IvlPVBroker::GetI32Control", "IvlPVBroker::AttachFrontPanel"}) {
        SCOPED_TRACE(call);
        UniqueWindow pane(CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 10, 10, mainWindow, nullptr, nullptr, nullptr));
        const HWND parent = pane.get();
        onCall(call, [&] { pane.reset(); });
        window = mainWindow;
        EXPECT_EQ(view->OvkCreateWindow(parent, &window), E_FAIL);
        onCall(call, {});
        EXPECT_FALSE(IsWindow(parent));
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(openCount("panel") + openCount("broker") + openCount("pretranslator"), 0);

        EXPECT_TRUE(create().isRunning());
        EXPECT_EQ(view->DestroyWindow(), S_OK);
        EXPECT_FALSE(IsWindow(window));
    }
}

TEST_F(PanelView, AViewThatGoesAsItIsFirstShownAsksItsClosedPanelNothingMore)
{
    // The first show waits for the panel, and the explorer may destroy the pane or close the view in a message that a
    // poll pumps. The display's panel closes with its window, and a broker may give its reference to another panel.
    script.readyAfterPolls = 3;
    for (const bool closing : {false, true}) {
        for (const char* call : {"IvlPVBroker::GetBoolControl", "IvlPVBroker::SetBoolControl"}) {
            SCOPED_TRACE(testing::Message() << call << (closing ? ", view closed" : ", pane destroyed"));
            UniqueWindow pane(CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, mainWindow, nullptr,
                                            nullptr, nullptr));
            ASSERT_EQ(view->OvkCreateWindow(pane.get(), &window), S_OK);
            bool gone = false;
            onCall(call, [&] {
                if (!std::exchange(gone, true))
                    closing ? void(view->DestroyWindow()) : pane.reset();
            });
            const int reads = callCount("IvlPVBroker::GetBoolControl");
            ShowWindow(window, SW_SHOW);
            onCall(call, {});
            EXPECT_TRUE(gone);
            EXPECT_FALSE(IsWindow(window));
            EXPECT_LE(callCount("IvlPVBroker::GetBoolControl") - reads, 2);
            EXPECT_EQ(openCount("panel") + openCount("broker") + openCount("pretranslator"), 0);
            EXPECT_THAT(looseEnds(), Not(Contains("a panel reference was used that is not open")));
            view->DestroyWindow();
        }
    }
}

TEST_F(PanelView, WithoutAVersionIniAsksForVersionZeroAndActivatesThePanel)
{
    install("config\\main.pvb");
    create();
    ShowWindow(window, SW_SHOW);
    EXPECT_THAT(requestedVersions(), ElementsAre(0));
    EXPECT_EQ(callCount("IvlPVBroker::ActivateFrontPanel"), 2);
}

TEST_F(PanelView, KeysInThePanelReachTheExplorer)
{
    const HWND frontPanel = create().frontPanel();
    const HWND field = CreateWindowA("EDIT", "", WS_CHILD, 0, 0, 10, 10, frontPanel, nullptr, nullptr, nullptr);
    host.keyAnswer = S_OK;
    const struct {
        HWND window;
        UINT message;
        WPARAM key;
        bool taken;
    } cases[] = {
        {frontPanel, WM_KEYDOWN, VK_F5, true},       {frontPanel, WM_KEYUP, VK_F5, true},
        {frontPanel, WM_CHAR, VK_SHIFT, true},       {frontPanel, WM_SYSKEYDOWN, VK_F5, true},
        {frontPanel, WM_SYSKEYUP, VK_F5, true},      {frontPanel, WM_SYSCHAR, 'a', true},
        {frontPanel, WM_SYSKEYDOWN, VK_SHIFT, true}, {frontPanel, WM_SYSKEYUP, VK_CONTROL, true},
        {frontPanel, WM_KEYDOWN, VK_SHIFT, false},   {frontPanel, WM_KEYUP, VK_SHIFT, false},
        {frontPanel, WM_KEYDOWN, VK_CONTROL, false}, {frontPanel, WM_KEYUP, VK_CONTROL, false},
        {frontPanel, WM_DEADCHAR, 'a', false},       {frontPanel, WM_SYSDEADCHAR, 'a', false},
        {frontPanel, WM_UNICHAR, 'a', false},        {frontPanel, WM_MOUSEMOVE, 0, false},
        {mainWindow, WM_KEYDOWN, VK_F5, false},      {field, WM_KEYUP, VK_F5, true},
    };
    for (const auto& each : cases) {
        host.clearLog();
        EXPECT_EQ(pretranslate({each.window, each.message, each.key, 0, 0, {}}), each.taken) << each.message;
        EXPECT_EQ(host.log().keys.empty(), !each.taken) << each.message;
    }

    host.keyAnswer = S_FALSE;
    EXPECT_FALSE(pretranslate({frontPanel, WM_KEYDOWN, VK_F5, 0, 0, {}}));
    host.keyAnswer = S_OK;
    host.withhold(iidOf<IovHostKeyboard>);
    EXPECT_FALSE(pretranslate({frontPanel, WM_KEYDOWN, VK_F5, 0, 0, {}}));
}

TEST_F(PanelView, PretranslatorStaysUntilTheLastPanelGoes)
{
    const ScriptedPanel& first = create();
    const auto other = CVLComObject<CovGXTKFItemView>::CreateAddRefed();
    other->Init(item.get(), 0, 0, L"Test.gxt", 174);
    HWND otherWindow = nullptr;
    ASSERT_EQ(other->OvkCreateWindow(mainWindow, &otherWindow), S_OK);
    other->DestroyWindow();
    EXPECT_EQ(openCount("pretranslator"), 1);

    // Even when the environment has taken the front panel away first.
    DestroyWindow(first.frontPanel());
    view->DestroyWindow();
    EXPECT_EQ(openCount("pretranslator"), 0);
}

TEST_F(PanelView, ServesMessageBoxesAndHelpButNoSubPanels)
{
    panelScript(L"MessageBox.gxt").user = {[&](ScriptedPanel& box) {
        EXPECT_EQ(textOf(frameOf(box)), "Title");
        EXPECT_FALSE(IsWindowEnabled(mainWindow));
        EXPECT_EQ(clientSizeOf(frameOf(box)), (SIZE{360, 150})) << "the frame must not cut the panel off";
        box.pressOk();
    }};
    ScriptedPanel& panel = create();
    for (const PanelAction& action : {user::opensSubPanel("ZELQConfig.gxt"), user::opensSheet("ZELQConfig.gxt"),
                                      user::asksForHelp(9), user::opensMessageBox("Title", "Text")}) {
        action(panel);
        pumpMessages();
    }

    EXPECT_EQ(lastPanel(L"ZELQConfig.gxt"), nullptr);
    EXPECT_THAT(helpRequests(),
                ElementsAre(HelpRequest{nullptr, installed + "Orvikan\\Help\\OVKTelvoProvider.chm", 9}));
    EXPECT_THAT(writesTo(L"MessageBox.gxt"), IsSupersetOf({"Message: string Text", "tarvenHandle: u32 22"}));
    EXPECT_TRUE(panel.get<bool>(L"modalDialogRetVal"));
}

TEST_F(PanelView, ServesEachMessageBoxOnceInOrderAndNoneOnceTheViewIsClosed)
{
    std::vector<std::string> opened;
    panelScript(L"MessageBox.gxt").user = {notesAndAnswersBox(opened)};
    const auto asksTwice = [](ScriptedPanel& panel) {
        panel.dispatcher()->LaunchModalMessageBox("MessageBox.gxt", "Question", "First?", 3);
        panel.dispatcher()->LaunchModalMessageBox("MessageBox.gxt", "Warning", "Second?", 5);
    };
    // The box's broker may pump as the box loads, and so run the second request's message inside it.
    for (const std::string pumping : {"", "IvlPVBroker::OpenGXRef"}) {
        SCOPED_TRACE("pumping in " + pumping);
        opened.clear();
        const std::size_t answeredBefore = boxAnswersTo(L"Test.gxt").size();
        if (!pumping.empty())
            onCall(pumping, pumpMessages);
        asksTwice(create());
        pumpMessages();
        EXPECT_THAT(opened, ElementsAre("MessageBox.gxt Question First? 3", "MessageBox.gxt Warning Second? 5"));
        const std::vector<std::string> answers = boxAnswersTo(L"Test.gxt");
        EXPECT_THAT(std::vector(answers.begin() + static_cast<std::ptrdiff_t>(answeredBefore), answers.end()),
                    ElementsAre("modalDialogRetVal: bool true", "modalDialogRetVal: bool false"));
        view->DestroyWindow();
        onCall(pumping, {});
    }

    // The view's broker may pump as the view takes its panel down.
    for (const std::string pumping : {"", "IvlPVBroker::SetFrontPanelOpen", "IvlPVBroker::GetExecState"}) {
        SCOPED_TRACE("closing, pumping in " + pumping);
        opened.clear();
        if (!pumping.empty())
            onCall(pumping, pumpMessages);
        asksTwice(create());
        view->DestroyWindow();
        pumpMessages();
        EXPECT_THAT(opened, IsEmpty());
        onCall(pumping, {});
    }
}

TEST_F(PanelView, AMessageBoxWhoseViewHasClosedAnswersNobody)
{
    // The explorer closes the view while the box is up, at the shutdown for one; the user answers after.
    bool answered = false;
    panelScript(L"MessageBox.gxt").user = {[&](ScriptedPanel& box) {
        view->DestroyWindow();
        box.pressOk();
        answered = true;
    }};
    const ScriptedPanel& caller = create();
    caller.dispatcher()->LaunchModalMessageBox("MessageBox.gxt", "Question", "Close?", 3);
    pumpMessages();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(caller.isOpen());
    EXPECT_THAT(boxAnswersTo(L"Test.gxt"), IsEmpty());
    EXPECT_THAT(openFrames(), IsEmpty());
}

TEST_F(PanelView, ABoxOpenAtTheShutdownAnswersNobodyAndReachesNoHostAfter)
{
    // The explorer closes the view and shuts the provider down while a box of the view's panel is up; the user
    // answers after. The box is the panel's own, or the error box when that cannot be loaded.
    for (const char* spec : {"MessageBox.gxt", "absent.pvb::Box.gxt"}) {
        SCOPED_TRACE(spec);
        bool shutDownMeanwhile = false;
        const auto shutDown = [&] {
            shutDownMeanwhile = true;
            view->DestroyWindow();
            releaseProvider();
            recordCalls();
        };
        panelScript(L"MessageBox.gxt").user = {[&](ScriptedPanel& box) {
            shutDown();
            box.pressOk();
        }};
        onCall("IovHostServices::MessageBox", shutDown);
        const ScriptedPanel& caller = create();
        caller.dispatcher()->LaunchModalMessageBox(spec, "Question", "Close?", 3);
        pumpMessages();
        onCall("IovHostServices::MessageBox", {});
        EXPECT_TRUE(shutDownMeanwhile);
        EXPECT_FALSE(caller.isOpen());
        EXPECT_FALSE(IsWindow(window));
        EXPECT_THAT(boxAnswersTo(L"Test.gxt"), IsEmpty());
        EXPECT_THAT(openFrames(), IsEmpty());
        auto calls = recordedCalls();
        std::erase_if(calls, [](const std::string& call) { return !call.starts_with("IovHost"); });
        EXPECT_THAT(calls, IsEmpty());
        // The item reaches its host through its own provider, so it is bound to the next one.
        provider = CVLComObject<CovProvider>::CreateAddRefed();
        EXPECT_EQ(host.connect(provider.get()), S_OK);
        bindTo(device);
    }
}

TEST_F(PanelView, MessageBoxThatDoesNotLoadIsReported)
{
    create().dispatcher()->LaunchModalMessageBox("absent.pvb::Box.gxt", "", "", 1);
    EXPECT_EQ(send("CovGXTKFDisplay::OnLaunchModalMessageBox"), 2);
    ASSERT_THAT(host.log().messages, SizeIs(1));
    EXPECT_THAT(host.log().messages[0].text, AllOf(HasSubstr(L"Unable to launch dialog."), HasSubstr(L"-223801")));
}

TEST_F(PanelView, RenameRefreshesTheDeviceIdentifier)
{
    const ScriptedPanel& panel = create();
    setAttribute(device, kAttrDeviceIdentifier, L"Renamed");
    send("CovGXTKFDisplay::OnRename");
    EXPECT_EQ(panel.text(L"Device Identifier"), L"Renamed");

    failCall("IovsClass::GetID", {.result = static_cast<HRESULT>(0x80040309)});
    send("CovGXTKFDisplay::OnRename", reinterpret_cast<LPARAM>(&status));
    EXPECT_EQ(status.code(), -50401);
}

/// Focus and activation are the desktop's, which all programs share.
class PanelViewWithFocus : public PanelView {
protected:
    PanelViewWithFocus() { ShowWindow(mainWindow, SW_SHOW); }
    ~PanelViewWithFocus() override { ShowWindow(mainWindow, SW_HIDE); }
};

TEST_F(PanelViewWithFocus, AClickOrTheFocusReachesThePanel)
{
    const ScriptedPanel& panel = create();
    ShowWindow(window, SW_SHOW);
    const UniqueWindow other(
        CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr));
    SetActiveWindow(other.get());
    ASSERT_EQ(GetActiveWindow(), other.get());

    recordCalls();
    EXPECT_EQ(SendMessageA(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(mainWindow),
                           MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_ACTIVATE);
    EXPECT_EQ(GetActiveWindow(), mainWindow);
    EXPECT_EQ(callCount("IvlPVBroker::ActivateFrontPanel"), 1);

    SetFocus(mainWindow);
    SetFocus(window);
    EXPECT_TRUE(hasFocus(panel));
}

/// The broker library is loaded once in a process.
using PanelViewIsolated = PanelView;

TEST_F(PanelViewIsolated, RunsOnTheEnvironmentsOwnLibraryWithoutTheExplorers)
{
    host.keyAnswer = S_OK;
    const ScriptedPanel& panel = create();
    EXPECT_TRUE(panel.isRunning());
    EXPECT_TRUE(pretranslate({panel.frontPanel(), WM_KEYDOWN, VK_F5, 0, 0, {}}));
    EXPECT_THAT(recordedCalls({"GetPVBroker", "VlOvkGetPVBroker"}), ElementsAre("GetPVBroker"));
    EXPECT_EQ(GetModuleHandleA("vlovkimp.dll"), nullptr);
}

} // namespace
