// Two main windows of the explorer, each with a provider and a host of its own: one has the shared provider, the other
// asks for one of its own. Asked for after the shared one, that leaves no current provider; the shared one asked for
// after it is the current one. Whatever a window's items, panels and jobs do must reach that window's host, whether
// the other window is open, has closed, or never was.

#include "tests/fixture/StandInTest.h"

#include "sdk/driver/Catalogue.h"
#include "sdk/driver/TelvoInterfaces.h"
#include "standins/host/Module.h"

#include <functional>
#include <optional>

using namespace standin;
using namespace testing;

namespace {

constexpr GUID kReassignNames = "{70CEE4CD-AA15-43C4-93EB-42ED6FD1DB9E}"_guid;
constexpr GUID kUsbDriverChoice = "{1EDCBCA2-9A19-4EA0-808F-CC46394481AC}"_guid;
constexpr GUID kRealTimeChassisClass = "{64FC9343-69F3-11E1-80C9-ADEEF742659C}"_guid;
constexpr wchar_t kTarget[] = L"192.0.2.30";
constexpr wchar_t kView[] = L"DeviceSettings.gxt";
constexpr wchar_t kReassignPanel[] = L"ReassignDeviceNamesDlg.gxt";
/// The context bit of a key message: Alt is held.
constexpr LPARAM kAltHeld = 1 << 29;

enum class Window {
    First,
    Second
};
enum class Other {
    Open,
    ClosedFirst,
    Absent
};

const char* nameOf(Window window)
{
    return window == Window::First ? "in the window of the shared provider" : "in the window of a provider of its own";
}

const char* nameOf(Other other)
{
    switch (other) {
    case Other::Open:
        return "with the other window open";
    case Other::ClosedFirst:
        return "after the other window has closed";
    case Other::Absent:
        return "without another window";
    }
    return "";
}

/// One window: its provider and its host.
struct ExplorerWindow {
    CvlComPtr<IovProvider5> provider;
    Host host;

    void open(CvlComPtr<IovProvider5> given)
    {
        provider = std::move(given);
        ASSERT_EQ(host.connect(provider.get()), S_OK);
        ASSERT_EQ(host.runJobs(), S_OK);
    }

    void close()
    {
        if (!provider)
            return;
        EXPECT_EQ(host.disconnect(), S_OK);
        provider.reset();
    }
};

/// What one kind of helper does in `mine`, and checks that it reached `mine` alone. `theirs` is the other window
/// while it is open.
struct Work {
    const char* kind;
    std::function<void(Host& mine, Host* theirs)> run;
};

std::size_t countWithFlags(const std::vector<Notification>& notifications, DWORD flags)
{
    return std::ranges::count(notifications, flags, &Notification::flags);
}

void asksItsOwnUser(Host& mine, Host* theirs)
{
    const GUID task = addTask(L"Task");
    const auto item = mine.item(task);
    ASSERT_TRUE(item);
    mine.answerWith({IDYES});
    if (theirs)
        theirs->answerWith({IDNO});
    EXPECT_EQ(item->Delete(FALSE), S_OK);
    EXPECT_FALSE(model()->findObject(task)) << "the answer of this window's user counts";
    EXPECT_THAT(mine.log().messages, SizeIs(1));
    if (theirs) {
        EXPECT_THAT(theirs->log().messages, IsEmpty());
    }
}

void showsItsOwnBox(Host& mine, Host* theirs)
{
    EXPECT_EQ(mine.globalItem()->Execute(kUsbDriverChoice, 0), S_OK);
    EXPECT_THAT(mine.log().messages,
                ElementsAre(testing::Field(&ShownMessage::caption, L"VL-Telvo USB Driver Selector")));
    if (theirs) {
        EXPECT_THAT(theirs->log().messages, IsEmpty());
    }
}

void tellsItsOwnTree(Host& mine, Host* theirs)
{
    // Each row's task has a name of its own, as the earlier rows' tasks stay.
    static int rows = 0;
    const std::wstring row = std::to_wstring(++rows);
    const GUID task = addTask(L"Task" + row);
    const auto item = mine.item(task);
    ASSERT_TRUE(item);
    mine.clearLog();
    EXPECT_EQ(item->SetName(CvlBStr(L"Renamed" + row).get()), S_OK);
    // The tasks' folder has new children: the rename says so, and so does the store's change.
    EXPECT_EQ(countWithFlags(mine.log().notifications, 0x840), 2U);
    if (theirs) {
        EXPECT_EQ(countWithFlags(theirs->log().notifications, 0x840), 0U);
    }
}

void ownsItsPanels(Host& mine, Host* theirs)
{
    HWND owner = nullptr;
    std::optional<bool> mineEnabled;
    std::optional<bool> theirsEnabled;
    panelScript(kReassignPanel).user = {[&](ScriptedPanel& panel) {
                                            owner = GetWindow(GetAncestor(panel.frontPanel(), GA_ROOT), GW_OWNER);
                                            mineEnabled = IsWindowEnabled(mine.mainWindow()) != FALSE;
                                            if (theirs)
                                                theirsEnabled = IsWindowEnabled(theirs->mainWindow()) != FALSE;
                                        },
                                        user::enters(L"ConfigLocation", std::uint32_t{0}), user::pressesOk};
    EXPECT_EQ(mine.globalItem()->Execute(kReassignNames, 0), S_OK);
    EXPECT_EQ(owner, mine.mainWindow()) << "the panel's owner is this window";
    EXPECT_EQ(mineEnabled, false);
    if (theirs) {
        EXPECT_EQ(theirsEnabled, true);
    }
    EXPECT_TRUE(IsWindowEnabled(mine.mainWindow()));
    EXPECT_THAT(mine.log().messages, IsEmpty());
}

void passesKeysToItsOwnHost(Host& mine, Host* theirs)
{
    const GUID product = addClass(kClassDevice, L"Product", {{kClassAttrViews, std::vector<std::wstring>{kView}}});
    const auto item = mine.item(addDevice(product, L"Dev1"));
    ASSERT_TRUE(item);
    const auto views = viewsOf(item.get());
    ASSERT_THAT(views, SizeIs(1));
    HWND window = nullptr;
    ASSERT_EQ(views[0]->OvkCreateWindow(mine.mainWindow(), &window), S_OK);
    mine.keyAnswer = S_OK;
    if (theirs) {
        theirs->keyAnswer = S_OK;
    }
    EXPECT_TRUE(pretranslate({lastPanel(kView)->frontPanel(), WM_KEYDOWN, VK_F5, 0, 0, {}}));
    EXPECT_THAT(mine.log().keys, SizeIs(1));
    if (theirs) {
        EXPECT_THAT(theirs->log().keys, IsEmpty());
    }
    views[0]->DestroyWindow();
}

void queuesItsOwnJobs(Host& mine, Host* theirs)
{
    const GUID chassis = addDevice(kClassZELQChassis, L"Dev1");
    const CvlComPtr<ITelvoZELQSync> sync(mine.item(chassis));
    ASSERT_TRUE(sync);
    mine.clearLog();
    tTelvoCallerStatus status;
    GUID job{};
    EXPECT_EQ(sync->StartSyncAutoConfigure(&job, &status), S_OK);
    EXPECT_EQ(status.code, 0);
    SysFreeString(status.description);
    SysFreeString(status.report);
    EXPECT_THAT(mine.log().jobNames, ElementsAre("Telvo Async Job"));
    EXPECT_EQ(mine.runJobs(), S_OK);
    EXPECT_THAT(mine.log().jobResults, ElementsAre(FieldsAre(chassis, job, L"All chassis are configured.", 0, _, _)));
    if (theirs) {
        EXPECT_THAT(theirs->log().jobNames, IsEmpty());
        EXPECT_THAT(theirs->log().jobResults, IsEmpty());
    }
}

void followsItsOwnRemoteSystems(Host& mine, Host* theirs)
{
    setConnectionState(kTarget, 1);
    const GUID chassis = addObject(kRealTimeChassisClass, L"Chassis");
    model()->system(kTarget).chassis = chassis;
    const auto item = mine.item(chassis);
    ASSERT_TRUE(item);
    mine.clearLog();
    setConnectionState(kTarget, -1);
    EXPECT_THAT(mine.log().notifications, Contains(Notification{L"", chassis, 0x804})) << "it went offline";
    if (theirs) {
        EXPECT_THAT(theirs->log().notifications, Not(Contains(testing::Field(&Notification::objectId, chassis))));
    }
}

class TwoWindows : public StandInTest {
protected:
    TwoWindows() { addSystem(kTarget, L"Linux Real-Time"); }
};

TEST_F(TwoWindows, WhatAWindowDoesReachesItsOwnHost)
{
    const Work kinds[] = {
        {"a question", asksItsOwnUser},
        {"a box", showsItsOwnBox},
        {"a notice", tellsItsOwnTree},
        {"the main window of a panel", ownsItsPanels},
        {"a key in a panel", passesKeysToItsOwnHost},
        {"a job", queuesItsOwnJobs},
        {"a remote binding", followsItsOwnRemoteSystems},
    };
    for (const Work& work : kinds) {
        for (const Window window : {Window::First, Window::Second}) {
            for (const Other other : {Other::Open, Other::ClosedFirst, Other::Absent}) {
                SCOPED_TRACE(testing::Message() << work.kind << ' ' << nameOf(window) << ' ' << nameOf(other));
                const Module module;
                // The window at work opens first. When that is the shared provider's, the other window's provider of
                // its own leaves no current provider; when it is a provider of its own, the other window's provider,
                // asked for afterwards, is the current one.
                const auto providerOf = [&](Window which) { return module.provider(which == Window::Second); };
                ExplorerWindow mine;
                ExplorerWindow theirs;
                mine.open(providerOf(window));
                if (other != Other::Absent)
                    theirs.open(providerOf(window == Window::First ? Window::Second : Window::First));
                if (other == Other::ClosedFirst)
                    theirs.close();
                mine.host.clearLog();
                theirs.host.clearLog();

                work.run(mine.host, other == Other::Open ? &theirs.host : nullptr);

                theirs.close();
                mine.close();
            }
        }
    }
}

/// The calls that reached any host since the last recordCalls().
std::vector<std::string> hostCalls()
{
    std::vector<std::string> calls = recordedCalls();
    std::erase_if(calls, [](const std::string& call) { return !call.starts_with("IovHost"); });
    return calls;
}

/// Sends a panel's window a key with Alt held, which it offers the explorer.
void pressAltKey(HWND window)
{
    SendMessageA(window, WM_SYSKEYDOWN, 'S', kAltHeld);
    SendMessageA(window, WM_SYSKEYUP, 'S', kAltHeld);
}

// The explorer closes a window while one of its panels is still up, and the user goes on in the panel: its keys, and
// the boxes and progress of a panel that it opens, no longer reach the host that the window has let go of.
TEST_F(TwoWindows, APanelLeftOpenAtItsWindowsShutdownReachesItsHostNoMore)
{
    struct Row {
        const char* panel;
        std::function<void(ExplorerWindow& mine)> run;
    };
    const Row rows[] = {
        {"a view",
         [](ExplorerWindow& mine) {
             const GUID product =
                 addClass(kClassDevice, L"Product", {{kClassAttrViews, std::vector<std::wstring>{kView}}});
             const auto item = mine.host.item(addDevice(product, L"Dev1"));
             ASSERT_TRUE(item);
             const auto views = viewsOf(item.get());
             ASSERT_THAT(views, SizeIs(1));
             HWND window = nullptr;
             ASSERT_EQ(views[0]->OvkCreateWindow(mine.host.mainWindow(), &window), S_OK);
             mine.host.keyAnswer = S_OK;
             mine.close();
             recordCalls();
             const HWND frontPanel = lastPanel(kView)->frontPanel();
             EXPECT_FALSE(pretranslate({frontPanel, WM_KEYDOWN, VK_F5, 0, 0, {}}));
             pressAltKey(GetParent(frontPanel));
             EXPECT_THAT(hostCalls(), IsEmpty());
             views[0]->DestroyWindow();
         }},
        {"a modal panel",
         [](ExplorerWindow& mine) {
             definePanel(L"Inner.gxt").user = {user::pressesOk};
             panelScript(kReassignPanel).user = {
                 [&](ScriptedPanel&) {
                     mine.close();
                     recordCalls();
                 },
                 [](ScriptedPanel& panel) { pressAltKey(GetParent(panel.frontPanel())); },
                 user::opensSubPanel("Inner.gxt"),
                 [](ScriptedPanel& panel) {
                     EXPECT_THAT(hostCalls(), IsEmpty());
                     panel.pressCancel();
                 }};
             const auto menuBar = mine.host.globalItem();
             EXPECT_EQ(menuBar->Execute(kReassignNames, 0), S_OK);
             EXPECT_THAT(hostCalls(), IsEmpty());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.panel);
        const Module module;
        ExplorerWindow mine;
        mine.open(module.provider(true));
        row.run(mine);
        mine.close();
    }
}

} // namespace
