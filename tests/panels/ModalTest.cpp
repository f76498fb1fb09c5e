#include "panels/shared/ModalGX2.h"
#include "surroundings/driver/Sessions.h"
#include "tests/panels/PanelFixture.h"

using namespace standin;
using namespace testing;

namespace {

constexpr wchar_t kUnableToLaunch[] = L"Unable to launch dialog.  Please confirm the driver software is installed "
                                      L"correctly and that configuration support is included.";

/// Runs `body` once with no call pumping, and then once with each of `calls` dispatching the waiting messages.
template <class Body>
void withEachPumping(std::initializer_list<const char*> calls, Body body)
{
    body(std::string());
    for (const std::string call : calls) {
        onCall(call, pumpMessages);
        body(call);
        onCall(call, {});
    }
}

class Modal : public PanelFixture {
protected:
    int run(std::uint32_t configHandle = 11)
    {
        CModalGX2 modal("Test.gxt", nullptr, configHandle, 22, provider->hostLink(), mainWindow, status);
        EXPECT_EQ(status.code(), 0);
        return modal.RunModal();
    }

    /// Stops a panel that the module would otherwise wait for without end.
    static void failAnEndlessWait()
    {
        onCall("IvlPVBroker::GetExecState", [polls = std::make_shared<int>()] {
            if (++*polls == 50) {
                ADD_FAILURE() << "the module waits for a panel that the user cannot end";
                lastPanel(L"Test.gxt")->stop();
            }
        });
    }

    /// By the time that the user is told, the explorer is usable again and the panel has been stopped.
    void expectFailureToLaunch()
    {
        failAnEndlessWait();
        onCall("IovHostServices::MessageBox", [this] {
            EXPECT_THAT(openFrames(), IsEmpty());
            EXPECT_TRUE(IsWindowEnabled(mainWindow));
            EXPECT_FALSE(lastPanel(L"Test.gxt")->isRunning());
        });
        EXPECT_EQ(run(), E_FAIL);
        EXPECT_EQ(callCount("IovHostServices::MessageBox"), 1);
        EXPECT_THAT(host.log().messages, ElementsAre(ShownMessage{kUnableToLaunch, L"", 0}));
    }

    /// The panel that the module runs, anew. Its user acts between the module's calls of the broker, as a person does
    /// while a window is being opened: such a call may pump, and so play a click inside it.
    PanelScript& defineTestPanel()
    {
        PanelScript& test = definePanel(L"Test.gxt");
        test.userWaitsOutCalls = true;
        return test;
    }

    PanelScript& script = defineTestPanel();
};

TEST_F(Modal, GivesHowItEndedAndLeavesTheOwnerAsItWas)
{
    const std::pair<PanelAction, int> endings[] = {{user::pressesOk, 1}, {user::pressesCancel, 2}, {user::stops, 0}};
    for (const auto& [ending, result] : endings) {
        for (const bool enabledBefore : {false, true}) {
            EnableWindow(mainWindow, enabledBefore);
            HWND frame = nullptr;
            script.user = {[&](ScriptedPanel& panel) {
                               frame = frameOf(panel);
                               EXPECT_EQ(GetWindow(frame, GW_OWNER), mainWindow);
                               EXPECT_FALSE(IsWindowEnabled(mainWindow));
                           },
                           ending};
            CModalGX2 modal("Test.gxt", nullptr, 0, 0, provider->hostLink(), mainWindow, status);
            EXPECT_EQ(modal.RunModal(), result);
            EXPECT_EQ(IsWindowEnabled(mainWindow) != FALSE, enabledBefore);
            EXPECT_TRUE(frame && !IsWindow(frame));
        }
    }
    EXPECT_EQ(appActivations(), 6);
}

TEST_F(Modal, WritesItsControlsBeforeThePanelStarts)
{
    std::vector<std::string> writes;
    script.onRun = [&](ScriptedPanel&) { writes = writesTo(L"Test.gxt"); };
    script.user = {user::enters(L"Device Identifier", L"typed"), user::pressesOk};

    CModalGX2 modal("Test.gxt", openObject(device).get(), 11, 22, provider->hostLink(), mainWindow, status);
    modal.controls().write(control::kRemoteTarget, L"10.0.0.1");
    EXPECT_EQ(modal.RunModal(), 1);

    EXPECT_THAT(writes, ElementsAre("remoteTarget: string 10.0.0.1", "ovGXRef: ref 1",
                                    "ovDefaultDir: string " + installed + "Telvo\\daqConfig\\main.pvb\\",
                                    "tarvenHandle: u32 22", dispatcherWrite(L"Test.gxt"), "Dispatch Data: null",
                                    "OVS Object: string " + GuidToPlainText(device), "language: string english"));
    EXPECT_THAT(controlsWrittenTo(L"Test.gxt"), Not(Contains("ovFPWindowID")));
    EXPECT_EQ(modal.controls().read(control::kDeviceIdentifier), L"typed");
    EXPECT_EQ(modal.controls().read(control::kPxiSlot), std::nullopt);
    EXPECT_THAT(requestedVersions(), ElementsAre(0x700));
}

TEST_F(Modal, OnlyDiscoveryGetsBothHandles)
{
    script.controls.erase(L"tarvenHandle");
    CModalGX2("Test.gxt", nullptr, 11, 22, provider->hostLink(), mainWindow, status).SetControls();
    EXPECT_THAT(writesTo(L"Test.gxt"), AllOf(Contains("configHandle: u32 11"), Each(Not(HasSubstr("tarven")))));

    CModalGX2::CModalGX2Discovery(11, 22, provider->hostLink(), mainWindow, status).SetControls();
    EXPECT_THAT(writesTo(L"DeviceDiscovery.gxt"), IsSupersetOf({"tarvenHandle: u32 22", "configHandle: u32 11"}));
}

TEST_F(Modal, FrameHasTheTitleAndIconAndIsCentredOnItsParent)
{
    PanelScript& chassis = panelScript(L"ZELQConfig.gxt");
    chassis.userWaitsOutCalls = true;
    chassis.user = {[&](ScriptedPanel& panel) {
        const HWND frame = frameOf(panel);
        EXPECT_EQ(textOf(frame), "Simulated Chassis");
        EXPECT_NE(SendMessageA(frame, WM_GETICON, ICON_SMALL, 0), 0);
        EXPECT_TRUE(GetClassLongA(frame, GCL_STYLE) & CS_NOCLOSE);
        const RECT rect = screenRectOf(frame);
        const RECT parent = screenRectOf(mainWindow);
        EXPECT_EQ((rect.left + rect.right) / 2, (parent.left + parent.right) / 2);
        EXPECT_EQ((rect.top + rect.bottom) / 2, (parent.top + parent.bottom) / 2);
        panel.pressOk();
    }};
    EXPECT_EQ(CModalGX2("ZELQConfig.gxt", nullptr, 0, 0, provider->hostLink(), mainWindow, status).RunModal(), 1);
}

TEST_F(Modal, ADialogThatTheUserEndsWhileItOpensIsNotShownAgain)
{
    // Each call that the frame makes of the broker as it opens may pump, and so play the user's click.
    for (const char* pumping : {"IvlPVBroker::SetGXRefControl", "IvlPVBroker::AttachFrontPanel",
                                "IvlPVBroker::GetI32Control", "IvlPVBroker::GetBoolControl"}) {
        SCOPED_TRACE(pumping);
        resetPanels();
        PanelScript& test = defineTestPanel();
        test.user = {user::pressesCancel};
        test.userWaitsOutCalls = false; // the click comes inside the call
        onCall(pumping, [] {
            if (const auto panel = lastPanel(L"Test.gxt"); panel && panel->frontPanel())
                pumpMessages();
        });
        std::vector<bool> visibleWhileItRuns;
        onCall("IvlPVBroker::GetExecState", [&] {
            if (const auto panel = lastPanel(L"Test.gxt"); panel && panel->frontPanel())
                visibleWhileItRuns.push_back(IsWindowVisible(frameOf(*panel)) != FALSE);
        });

        EXPECT_EQ(run(), 2);
        EXPECT_THAT(visibleWhileItRuns, Each(false));
        std::vector<std::string> shown;
        std::ranges::copy_if(writesTo(L"Test.gxt"), std::back_inserter(shown),
                             [](const std::string& write) { return write.starts_with("ovFPIsShown:"); });
        EXPECT_THAT(shown, ElementsAre("ovFPIsShown: bool true", "ovFPIsShown: bool false"));
        EXPECT_TRUE(IsWindowEnabled(mainWindow));
        onCall(pumping, {});
        onCall("IvlPVBroker::GetExecState", {});
    }
}

TEST_F(Modal, ShowsProgressWhileThePanelPreparesAndStartsOverWhenFull)
{
    script.controls[L"showProgressBar"] = true;
    script.readyAfterPolls = 103;
    script.user = {user::pressesOk};
    std::vector<LRESULT> positions;
    onCall("IvlPVBroker::GetBoolControl", [&] {
        const HWND dialog = openFrames().empty() ? nullptr : openFrames().front();
        if (const HWND bar = GetDlgItem(dialog, 9004)) {
            EXPECT_EQ(textOf(GetDlgItem(dialog, 9002)), "Loading, please wait...");
            positions.push_back(SendMessageA(bar, PBM_GETPOS, 0, 0));
        }
    });

    EXPECT_EQ(run(), 1);
    ASSERT_THAT(positions, SizeIs(104));
    EXPECT_THAT(std::vector(positions.begin(), positions.begin() + 5), ElementsAre(0, 0, 1, 2, 3));
    EXPECT_THAT(std::vector(positions.end() - 4, positions.end()), ElementsAre(99, 100, 0, 1));
    EXPECT_THAT(writesTo(L"Test.gxt"), Contains("ovFPWaitingToShow: bool true").Times(1));
}

TEST_F(Modal, NestedPanelRunsOverItsCallerWithTheSameHandles)
{
    HWND outer = nullptr;
    script.user = {[&](ScriptedPanel& panel) { outer = frameOf(panel); }, user::opensSubPanel("Inner.gxt"),
                   [&](ScriptedPanel& panel) {
                       EXPECT_FALSE(IsWindowEnabled(mainWindow));
                       panel.pressOk();
                   }};
    definePanel(L"Inner.gxt").user = {[&](ScriptedPanel& panel) {
        EXPECT_EQ(GetWindow(frameOf(panel), GW_OWNER), outer);
        EXPECT_FALSE(IsWindowEnabled(outer));
        panel.pressCancel();
    }};

    EXPECT_EQ(run(), 1);
    EXPECT_THAT(writesTo(L"Inner.gxt"), Contains("tarvenHandle: u32 22"));
    EXPECT_THAT(controlsWrittenTo(L"Test.gxt"), Not(Contains("modalDialogRetVal")));
}

TEST_F(Modal, NestedSheetGetsACopyOfTheDispatchText)
{
    const UniqueConfigHandle config(pvInitializeSessionWithURL("", status.codeWord()));
    script.user = {user::opensSheet("A.gxt||B.gxt", "slot 3"), user::pressesOk};
    definePanel(L"A.gxt", PanelKind::Page).user = {
        [](ScriptedPanel& page) { EXPECT_EQ(textOf(frameOf(page)), "Details"); }, pressesSheetButton(IDOK)};
    definePanel(L"B.gxt", PanelKind::Page);

    EXPECT_EQ(run(config.get()), 1);
    for (const wchar_t* page : {L"A.gxt", L"B.gxt"})
        EXPECT_THAT(writesTo(page), IsSupersetOf({"Dispatch Data: string slot 3", "tarvenHandle: u32 22"}));
}

TEST_F(Modal, MessageBoxAnswersItsCallerBeforeItIsHidden)
{
    for (const bool ok : {true, false}) {
        resetPanels();
        defineTestPanel().user = {user::opensMessageBox("Question", "Really?", 3), user::pressesOk};
        panelScript(L"MessageBox.gxt").user = {[ok](ScriptedPanel& box) {
            const HWND frame = frameOf(box);
            EXPECT_EQ(textOf(frame), "Question");
            const std::size_t before = controlWrites().size();
            ok ? box.pressOk() : box.pressCancel();

            std::vector<std::wstring> order;
            for (const auto writes = controlWrites(); const ControlWrite& write : std::span(writes).subspan(before))
                order.push_back(write.program + L' ' + write.control);
            EXPECT_THAT(order,
                        ElementsAre(L"Test.gxt modalDialogRetVal", L"Test.gxt modalDialogRetValIsReadyForReading",
                                    L"MessageBox.gxt ovFPIsShown"));
            EXPECT_FALSE(IsWindowVisible(frame));
        }};

        EXPECT_EQ(run(), 1);
        auto writes = writesTo(L"MessageBox.gxt");
        writes.resize(3);
        EXPECT_THAT(writes, ElementsAre("Message: string Really?", "boxType: u32 3", "parentGXRef: u32 1"));
        EXPECT_THAT(writesTo(L"Test.gxt"),
                    IsSupersetOf({ok ? "modalDialogRetVal: bool true" : "modalDialogRetVal: bool false",
                                  "modalDialogRetValIsReadyForReading: bool true"}));
    }
}

TEST_F(Modal, RequestsMadeTogetherAreEachServedOnceInOrder)
{
    struct Request {
        std::string spec;
        std::string title{}; ///< empty for a sub-panel
        std::string message{};
        std::uint32_t boxType = 0;
    };
    const Request first{"MessageBox.gxt", "Question", "First?", 3};
    const Request second{"MessageBox.gxt", "Warning", "Second?", 5};
    const Request inner{.spec = "Inner.gxt"};
    const struct {
        std::vector<Request> requests;
        std::vector<std::string> opened;
        std::vector<std::string> answers;
    } sequences[] = {
        {{first, inner}, {"MessageBox.gxt Question First? 3", "Inner.gxt"}, {"modalDialogRetVal: bool true"}},
        {{inner, first}, {"Inner.gxt", "MessageBox.gxt Question First? 3"}, {"modalDialogRetVal: bool true"}},
        {{first, second},
         {"MessageBox.gxt Question First? 3", "MessageBox.gxt Warning Second? 5"},
         {"modalDialogRetVal: bool true", "modalDialogRetVal: bool false"}},
    };
    // A nested window's broker may pump as the window loads, and so run the next request's message inside it.
    withEachPumping({"IvlPVBroker::OpenGXRef"}, [&](const std::string& pumping) {
        for (const auto& sequence : sequences) {
            SCOPED_TRACE(testing::PrintToString(sequence.opened) + " pumping in " + pumping);
            resetPanels();
            std::vector<std::string> opened;
            defineTestPanel().user = {[&](ScriptedPanel& panel) {
                                          for (const Request& request : sequence.requests) {
                                              if (request.title.empty())
                                                  panel.dispatcher()->LaunchSubGX(request.spec.c_str(), 0, false);
                                              else
                                                  panel.dispatcher()->LaunchModalMessageBox(
                                                      request.spec.c_str(), request.title.c_str(),
                                                      request.message.c_str(), request.boxType);
                                          }
                                      },
                                      user::pressesOk};
            panelScript(L"MessageBox.gxt").user = {notesAndAnswersBox(opened)};
            definePanel(L"Inner.gxt").user = {[&](ScriptedPanel& panel) {
                opened.emplace_back("Inner.gxt");
                panel.pressOk();
            }};

            EXPECT_EQ(run(), 1);
            EXPECT_THAT(opened, ElementsAreArray(sequence.opened));
            EXPECT_THAT(boxAnswersTo(L"Test.gxt"), ElementsAreArray(sequence.answers));
            EXPECT_THAT(controlsWrittenTo(L"Inner.gxt"), AllOf(Not(Contains("Message")), Not(Contains("parentGXRef"))));
        }
    });
}

// One request is open at a time for each window; a nested window's own requests are its own, and open inside it.
TEST_F(Modal, ARequestWaitsForTheOpenWindowOfItsOwnPanelOnly)
{
    const auto asksInner = [](ScriptedPanel& panel) { panel.dispatcher()->LaunchSubGX("Inner.gxt", 0, false); };
    const auto asksBox = [](ScriptedPanel& panel) {
        panel.dispatcher()->LaunchModalMessageBox("MessageBox.gxt", "Question", "First?", 3);
    };
    const struct {
        const char* arrangement;
        std::vector<PanelAction> outer;
        std::vector<PanelAction> inner;
        std::vector<std::string> opened;
        std::vector<std::string> outerAnswers;
        std::vector<std::string> innerAnswers;
    } rows[] = {
        {"the nested window's panel asks for a box",
         {asksInner, user::pressesOk},
         {asksBox}, // the box ends the nested window once it has answered
         {"Inner.gxt", "MessageBox.gxt Question First? 3 over Inner.gxt"},
         {},
         {"modalDialogRetVal: bool true"}},
        {"the outer panel asks again while its nested window is open",
         {asksInner, user::pressesOk},
         {[&](ScriptedPanel&) { asksBox(*lastPanel(L"Test.gxt")); }, user::pressesOk},
         {"Inner.gxt", "MessageBox.gxt Question First? 3 over Test.gxt"},
         {"modalDialogRetVal: bool true"},
         {}},
        {"the first request's window cannot load",
         {[](ScriptedPanel& panel) {
              panel.dispatcher()->LaunchSubGX("Missing.gxt", 0, false);
              panel.dispatcher()->LaunchModalMessageBox("MessageBox.gxt", "Question", "First?", 3);
          },
          user::pressesOk},
         {},
         {"MessageBox.gxt Question First? 3 over Test.gxt"},
         {"modalDialogRetVal: bool true"},
         {}},
    };
    withEachPumping({"IvlPVBroker::OpenGXRef", "IvlPVBroker::RunGX"}, [&](const std::string& pumping) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.arrangement) + ", pumping in " + pumping);
            resetPanels();
            std::vector<std::string> opened;
            defineTestPanel().user = row.outer;
            auto inner = row.inner;
            inner.insert(inner.begin(), [&](ScriptedPanel&) { opened.emplace_back("Inner.gxt"); });
            definePanel(L"Inner.gxt").user = inner;
            panelScript(L"MessageBox.gxt").user = {[&](ScriptedPanel& box) {
                const auto innerPanel = lastPanel(L"Inner.gxt");
                const bool overInner = innerPanel && innerPanel->isRunning();
                opened.push_back("MessageBox.gxt " + textOf(frameOf(box)) + ' ' + narrow(box.text(L"Message")) + ' ' +
                                 std::to_string(box.get<std::uint32_t>(L"boxType")) +
                                 (overInner ? " over Inner.gxt" : " over Test.gxt"));
                box.pressOk();
                if (overInner)
                    innerPanel->pressOk();
            }};

            EXPECT_EQ(run(), 1);
            EXPECT_THAT(opened, ElementsAreArray(row.opened));
            EXPECT_THAT(boxAnswersTo(L"Test.gxt"), ElementsAreArray(row.outerAnswers));
            EXPECT_THAT(boxAnswersTo(L"Inner.gxt"), ElementsAreArray(row.innerAnswers));
        }
    });
}

TEST_F(Modal, ALaunchMessageCarriesThePanelsParameterInItsLParam)
{
    const PostedMessages posted({"CModalGX2::OnLaunchSubGX", "CModalGX2::OnLaunchModalMessageBox"});
    defineTestPanel().user = {[](ScriptedPanel& panel) {
                                  panel.dispatcher()->LaunchSubGX("Inner.gxt", 7, false);
                                  panel.dispatcher()->LaunchModalMessageBox("MessageBox.gxt", "Q", "First?", 3);
                              },
                              user::pressesOk};
    std::vector<std::string> opened;
    panelScript(L"MessageBox.gxt").user = {notesAndAnswersBox(opened)};
    definePanel(L"Inner.gxt").user = {user::pressesOk};

    EXPECT_EQ(run(), 1);
    EXPECT_THAT(posted.seen, ElementsAre("CModalGX2::OnLaunchSubGX 0 7", "CModalGX2::OnLaunchModalMessageBox 0 0"));
}

TEST_F(Modal, NullTextsInACallbackAreEmpty)
{
    script.user = {
        [](ScriptedPanel& panel) { panel.dispatcher()->LaunchModalMessageBox("MessageBox.gxt", nullptr, nullptr, 1); },
        [](ScriptedPanel& panel) {
            panel.dispatcher()->LaunchModalMessageBox(nullptr, nullptr, nullptr, 0);
            panel.dispatcher()->LaunchSubGX(nullptr, 0, false);
            panel.dispatcher()->LaunchSubGX(nullptr, 0, true);
        },
        user::pressesOk};
    panelScript(L"MessageBox.gxt").user = {[](ScriptedPanel& box) { EXPECT_EQ(textOf(frameOf(box)), "Message"); },
                                           user::pressesOk};
    EXPECT_EQ(run(), 1);
    EXPECT_THAT(writesTo(L"MessageBox.gxt"), Contains("Message: string "));
}

TEST_F(Modal, RequestsForNothingAnswerFailureSilently)
{
    script.user = {[](ScriptedPanel& panel) {
        panel.dispatcher()->LaunchSubGX("||", 0, true);
        for (const char* name :
             {"CModalGX2::OnLaunchSubGXInPropSheet", "CModalGX2::OnLaunchSubGX", "CModalGX2::OnLaunchModalMessageBox"})
            EXPECT_EQ(SendMessageA(frameOf(panel), RegisterWindowMessageA(name), 0, 0), E_FAIL) << name;
        panel.pressOk();
    }};
    EXPECT_EQ(run(), 1);
    EXPECT_THAT(host.log().messages, IsEmpty());
}

TEST_F(Modal, OpensHelpOverItsFrame)
{
    HWND frame = nullptr;
    script.user = {[&](ScriptedPanel& panel) { frame = frameOf(panel); }, user::asksForHelp(42), user::pressesOk};
    run();
    EXPECT_THAT(helpRequests(), ElementsAre(HelpRequest{frame, installed + "Orvikan\\Help\\OVKTelvoProvider.chm", 42}));
}

TEST_F(Modal, KeepsAQuitForTheExplorersLoop)
{
    script.user = {[](ScriptedPanel&) { PostQuitMessage(7); },
                   [](ScriptedPanel& panel) {
                       // The panel outlasts a few rounds of the loop.
                       onCall("IvlPVBroker::GetExecState", [&panel, polls = std::make_shared<int>()] {
                           if (++*polls == 3)
                               panel.stop();
                       });
                   }};
    EXPECT_EQ(run(), 0);

    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT) {
    }
    EXPECT_EQ(message.message, UINT{WM_QUIT});
    EXPECT_EQ(message.wParam, 7U);
}

TEST_F(Modal, LoadFailuresAreReportedThroughTheStatus)
{
    const auto codeOf = [&](const char* spec) {
        tStatus2 outcome;
        const CModalGX2 modal(spec, nullptr, 0, 0, provider->hostLink(), mainWindow, outcome);
        return outcome.code();
    };
    EXPECT_EQ(codeOf("absent.pvb::Test.gxt"), -223801);
    EXPECT_EQ(codeOf("NotInTheLibrary.gxt"), -223801);
    for (const char* call : {"IvlPVBroker::OpenGXRef", "IvlPVBroker::InitGXRef"}) {
        failCall(call, {.times = 1});
        EXPECT_EQ(codeOf("Test.gxt"), -223801) << call;
    }
    failCall("GetPVBroker");
    failCall("VlOvkGetPVBroker");
    EXPECT_EQ(codeOf("Test.gxt"), -223801);
    stopFailingCalls();

    install("config\\main.pvb");
    EXPECT_EQ(codeOf("Test.gxt"), -50204);
    EXPECT_THAT(host.log().messages, IsEmpty());
}

TEST_F(Modal, TellsTheUserWhenItCannotStart)
{
    CModalGX2 missing("absent.pvb::Test.gxt", nullptr, 0, 0, provider->hostLink(), mainWindow, status);
    ASSERT_NE(status.origin(), nullptr);
    EXPECT_STREQ(status.origin()->getFile(), "ModalGX2");
    EXPECT_EQ(status.origin()->getLine(), 144U);
    EXPECT_EQ(missing.RunModal(), E_FAIL);

    status.clear();
    for (const char* call : {"IvlPVBroker::SetStringControl", "IvlPVBroker::RunGX"}) {
        stopFailingCalls();
        failCall(call, {.result = E_ACCESSDENIED});
        EXPECT_EQ(CModalGX2("ZELQConfig.gxt", nullptr, 0, 0, provider->hostLink(), mainWindow, status).RunModal(),
                  E_ACCESSDENIED);
    }

    const ShownMessage titled{kUnableToLaunch, L"Simulated Chassis", 0};
    EXPECT_THAT(host.log().messages, ElementsAre(ShownMessage{kUnableToLaunch, L"", 0}, titled, titled));
}

TEST_F(Modal, GivesUpWhenItsFrameCannotBeCreated)
{
    const auto refuseWindows = [](int event, WPARAM, LPARAM) WINAPI -> LRESULT { return event == HCBT_CREATEWND; };
    const HHOOK hook = SetWindowsHookExA(WH_CBT, refuseWindows, nullptr, GetCurrentThreadId());
    const ScopeExit unhook([hook] { UnhookWindowsHookEx(hook); });
    expectFailureToLaunch();
}

TEST_F(Modal, GivesUpWhenARunningPanelCannotBeEmbedded)
{
    failCall("IvlPVBroker::EmbedFrontPanel");
    expectFailureToLaunch();
}

TEST_F(Modal, PanelThatHasEndedNeedsNoFrontPanel)
{
    failCall("IvlPVBroker::EmbedFrontPanel");
    script.onRun = user::pressesOk;
    EXPECT_EQ(run(), 1);
    EXPECT_THAT(host.log().messages, IsEmpty());
}

TEST_F(Modal, EndsWhenItsFrameIsDestroyedFromOutside)
{
    failAnEndlessWait();
    script.user = {[](ScriptedPanel& panel) { PostMessageA(frameOf(panel), WM_CLOSE, 0, 0); }};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(writesTo(L"Test.gxt").back(), "ovStopGX: bool true");
}

TEST_F(Modal, EndsQuietlyWhenItsOwnerGoesWhileItsFrameOpens)
{
    // The explorer may destroy the owner in a message that the frame's opening pumps, once the front panel is in it:
    // as the controls are written, as the minimum size is read, and as the panel is awaited.
    failAnEndlessWait();
    for (const char* call :
         {"IvlPVBroker::SetStringControl", "IvlPVBroker::GetI32Control", "IvlPVBroker::GetBoolControl"}) {
        SCOPED_TRACE(call);
        UniqueWindow owner(
            CreateWindowA("STATIC", "Owner", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr));
        const HWND ownerWindow = owner.get();
        onCall("IvlPVBroker::EmbedFrontPanel", [&] { onCall(call, [&] { owner.reset(); }); });
        {
            CModalGX2 modal("Test.gxt", nullptr, 11, 22, provider->hostLink(), ownerWindow, status);
            EXPECT_EQ(modal.RunModal(), 0);
            EXPECT_FALSE(IsWindow(ownerWindow));
            EXPECT_THAT(openFrames(), IsEmpty());
        }
        onCall("IvlPVBroker::EmbedFrontPanel", {});
        onCall(call, {});
        EXPECT_EQ(writesTo(L"Test.gxt").back(), "ovStopGX: bool true");
    }
    EXPECT_THAT(host.log().messages, IsEmpty());
}

TEST_F(Modal, EndsQuietlyWhenItsOwnerGoesBeforeItsFrameOpens)
{
    // The same while the panel is started and prepares itself, with the progress dialog up or not: no frame opens
    // over an explorer window that has gone, without an owner and with nobody to answer it.
    failAnEndlessWait();
    script.readyAfterPolls = 3;
    for (const bool progress : {false, true}) {
        script.controls[L"showProgressBar"] = progress;
        for (const char* call : {"IvlPVBroker::SetU32Control", "IvlPVBroker::RunGX", "IvlPVBroker::GetBoolControl",
                                 "IvlPVBroker::GetFrontPanelBounds"}) {
            SCOPED_TRACE(testing::Message() << call << (progress ? " with progress" : ""));
            UniqueWindow owner(
                CreateWindowA("STATIC", "Owner", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr));
            const HWND ownerWindow = owner.get();
            onCall(call, [&] { owner.reset(); });
            const int framesBefore = callCount("IvlPVBroker::EmbedFrontPanel");
            {
                CModalGX2 modal("Test.gxt", nullptr, 11, 22, provider->hostLink(), ownerWindow, status);
                EXPECT_EQ(modal.RunModal(), 0);
                EXPECT_FALSE(IsWindow(ownerWindow));
                EXPECT_THAT(openFrames(), IsEmpty());
            }
            onCall(call, {});
            EXPECT_EQ(callCount("IvlPVBroker::EmbedFrontPanel"), framesBefore);
            EXPECT_FALSE(lastPanel(L"Test.gxt")->isOpen());
        }
    }
    EXPECT_THAT(host.log().messages, IsEmpty());
}

TEST_F(Modal, PanelWhoseStateCannotBeReadIsStoppedWithTheObject)
{
    failCall("IvlPVBroker::GetExecState", {.times = 1});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(writesTo(L"Test.gxt").back(), "ovStopGX: bool true");
}

/// Focus and activation are the desktop's, which all programs share.
class ModalWithFocus : public Modal {
protected:
    ModalWithFocus() { ShowWindow(mainWindow, SW_SHOW); }
    ~ModalWithFocus() override { ShowWindow(mainWindow, SW_HIDE); }
};

TEST_F(ModalWithFocus, GivesTheFocusToItsPanelAndBackWhenItEnds)
{
    const UniqueWindow field(
        CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, mainWindow, nullptr, nullptr, nullptr));
    SetActiveWindow(mainWindow);
    SetFocus(field.get());
    ASSERT_EQ(GetFocus(), field.get());

    script.user = {[](ScriptedPanel& panel) {
                       EXPECT_EQ(GetActiveWindow(), frameOf(panel));
                       EXPECT_TRUE(hasFocus(panel));
                       // A click elsewhere in the process leaves the frame; the focus is still given back.
                       SetFocus(nullptr);
                   },
                   user::pressesOk};
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(GetActiveWindow(), mainWindow);
    EXPECT_EQ(GetFocus(), field.get());
}

} // namespace
