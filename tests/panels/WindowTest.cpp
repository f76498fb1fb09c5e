/*
 * Drives a panel window, and the loading of the broker behind it, against a scripted panel. open()
 * initialises and opens the window and hands back the panel it holds; a test that needs a real
 * window calls CreateFrame afterwards and measures it with Win32 calls. The script has to be
 * changed before open(), since the panel takes its bounds, controls and states from it. The
 * loader's tests reuse the fixture but begin with no broker library loaded, because a successful
 * load lasts for the rest of the process.
 */
#include "panels/Broker.h"
#include "panels/GXWnd.h"
#include "tests/panels/PanelFixture.h"

using namespace standin;
using namespace testing;

namespace {

using Mode = CovGXWnd::Mode;

class PanelWindow : public PanelFixture {
protected:
    ScriptedPanel& open(Mode mode = Mode::Popup, std::uint32_t flags = 0)
    {
        EXPECT_EQ(window.Init(describePanel("Test.gxt", status), mode, flags, L""), S_OK);
        EXPECT_EQ(window.Open(), S_OK);
        return *lastPanel(L"Test.gxt");
    }

    // Closes the previous panel first, so that the one opened next takes the new bounds. No frame
    // is created: the rectangle is only computed.
    RECT frameRect(Mode mode, std::uint32_t flags, const RECT& bounds)
    {
        window.Close();
        script.bounds = bounds;
        open(mode, flags);
        RECT rect{};
        EXPECT_EQ(window.GetFrameRect(&rect, mainWindow, WS_POPUP, 0), S_OK);
        return rect;
    }

    MINMAXINFO limits() const
    {
        MINMAXINFO info{};
        // Starts from a maximum that no test's frame reaches, so a window that sets no limit is
        // recognised by the 5000 left in place.
        info.ptMaxTrackSize = {5000, 5000};
        SendMessageA(window.GetSafeHwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    }

    LRESULT hitTestLeftEdge() const
    {
        const RECT rect = screenRectOf(window.GetSafeHwnd());
        // One pixel inside the left edge, and far enough down to miss the corner.
        return SendMessageA(window.GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(rect.left + 1, rect.top + 100));
    }

    PanelScript& script = definePanel(L"Test.gxt");
    CovGXWnd window{provider->hostLink()};
};

// Init is never called here, so the window has no broker to ask.
TEST_F(PanelWindow, WithoutABrokerEveryStepIsRefused)
{
    RECT rect{};
    EXPECT_THAT((std::array{window.Open(), window.SetControls(), window.Run(), window.Stop(), window.ReadMinSize(),
                            window.SetPanelCursor(nullptr), window.EmbedFrontPanel(), window.AttachFrontPanel(),
                            window.GetFrameRect(&rect, nullptr, 0, 0), window.CreateFrame(rect, mainWindow, "")}),
                Each(E_NOINTERFACE));
    EXPECT_EQ(window.Close(), S_OK);
}

TEST_F(PanelWindow, HoldsOnePanelAtATimeAndTakesAnErrorCodeForFailure)
{
    const ScriptedPanel& first = open();
    EXPECT_EQ(window.Open(), S_OK);
    EXPECT_FALSE(first.isOpen());

    // Read as an HRESULT, 7 would count as success; the window has to turn it into E_FAIL itself.
    for (const char* call : {"IvlPVBroker::RunGX", "IvlPVBroker::CloseGXRef", "IvlPVBroker::OpenGXRef"})
        failCall(call, {.result = 7});
    EXPECT_EQ(window.Run(), E_FAIL);
    EXPECT_EQ(window.Close(), E_FAIL);
    // The failed close has still let go of the panel: the broker call would fail again, yet
    // nothing is left to close.
    EXPECT_EQ(window.Close(), S_OK);
    EXPECT_EQ(window.Open(), E_FAIL);
}

TEST_F(PanelWindow, TakesTwoStatesForRunningAndTwoForNot)
{
    const std::pair<int, int> states[] = {{2, 1}, {3, 0}};
    for (const auto& [running, stopped] : states) {
        script.runningState = static_cast<GXExecState>(running);
        script.stoppedState = static_cast<GXExecState>(stopped);
        ScriptedPanel& panel = open();
        window.Run();
        EXPECT_EQ(window.controls().isRunning(), true) << running;
        panel.stop();
        EXPECT_EQ(window.controls().isRunning(), false) << stopped;
        EXPECT_EQ(window.Close(), S_OK);
    }
}

// A panel that is not running gets no stop request. One that never stops gets a single request,
// and the wait for it ends after a bounded number of state reads, still with S_OK.
TEST_F(PanelWindow, StopAsksOnlyARunningPanelAndGivesUp)
{
    script.stopsAfterPolls = kNever;
    open();
    EXPECT_EQ(window.Stop(), S_OK);
    EXPECT_THAT(controlWrites(), IsEmpty());

    window.Run();
    // Begins after Run, so that the calls made by Run do not count.
    recordCalls();
    EXPECT_EQ(window.Stop(), S_OK);
    EXPECT_THAT(writesTo(L"Test.gxt"), ElementsAre("ovStopGX: bool true"));
    EXPECT_EQ(callCount("IvlPVBroker::GetExecState"), 101);
    window.Close();
}

TEST_F(PanelWindow, FrameIsPlacedAsItsFlagsSayAndStaysOnTheScreen)
{
    // With this window, a 200 by 100 frame centred over it starts at 100 + 400/2 - 200/2 = 200
    // across and 100 + 300/2 - 100/2 = 200 down, which is the first case.
    MoveWindow(mainWindow, 100, 100, 400, 300, FALSE);
    const LONG width = GetSystemMetrics(SM_CXSCREEN);
    const LONG height = GetSystemMetrics(SM_CYSCREEN);
    // Flag 1 centres on the screen and flag 2 takes the panel's own position, held between 0 and
    // 32 pixels short of the far edge: 9000 becomes width - 32, and -40 becomes 0. A child starts
    // at the origin wherever its panel was.
    const struct {
        Mode mode;
        std::uint32_t flags;
        POINT panel;
        POINT expected;
    } cases[] = {
        {Mode::Popup, 0, {-7, 9}, {200, 200}},
        {Mode::Popup, 1, {0, 0}, {width / 2 - 100, height / 2 - 50}},
        {Mode::Popup, 2, {30, 40}, {30, 40}},
        {Mode::Popup, 2, {9000, -40}, {width - 32, 0}},
        {Mode::Popup, 2, {-30, 9000}, {0, height - 32}},
        {Mode::Child, 0, {30, 40}, {0, 0}},
    };
    for (const auto& [mode, flags, at, expected] : cases) {
        EXPECT_THAT(frameRect(mode, flags, {at.x, at.y, at.x + 200, at.y + 100}),
                    FieldsAre(expected.x, expected.y, expected.x + 200, expected.y + 100));
    }
}

TEST_F(PanelWindow, KeepsItsSizeUnlessThePanelDeclaresAMinimum)
{
    open();
    // The empty rectangle gives no size, so the client area of 440 by 240 comes from the panel.
    // Equal minimum and maximum then keep the user from resizing it.
    ASSERT_EQ(window.CreateFrame({}, nullptr, "Fixed"), S_OK);
    const SIZE size = sizeOf(screenRectOf(window.GetSafeHwnd()));
    EXPECT_EQ(clientSizeOf(window.GetSafeHwnd()), (SIZE{440, 240}));
    EXPECT_THAT(limits().ptMinTrackSize, FieldsAre(size.cx, size.cy));
    EXPECT_THAT(limits().ptMaxTrackSize, FieldsAre(size.cx, size.cy));
    EXPECT_EQ(hitTestLeftEdge(), HTBORDER);
}

TEST_F(PanelWindow, ResizesItsFrontPanelDownToTheMinimum)
{
    script.controls[L"ovFPMinWidth"] = 300;
    // Without a declared minimum height, the height at opening serves as the minimum, while the
    // width may shrink by 440 - 300 = 140.
    script.controls.erase(L"ovFPMinHeight");
    const ScriptedPanel& panel = open();
    ASSERT_EQ(window.CreateFrame({}, nullptr, "Resizable"), S_OK);
    const HWND frame = window.GetSafeHwnd();
    const SIZE size = sizeOf(screenRectOf(frame));
    EXPECT_THAT(limits().ptMinTrackSize, FieldsAre(size.cx - 140, size.cy));
    EXPECT_THAT(limits().ptMaxTrackSize, FieldsAre(5000, 5000));
    EXPECT_EQ(hitTestLeftEdge(), HTLEFT);

    // Growing by 60 gives 440 + 60 by 240 + 60. Shrinking by 200 would give 240 by 40, and both
    // sides stop at their minimum, 300 by 240.
    for (const auto& [growth, expected] : {std::pair(60, SIZE{500, 300}), std::pair(-200, SIZE{300, 240})}) {
        // SWP_NOSENDCHANGING keeps Windows from applying the tracking limits to the frame, so the
        // front panel's own minimum is what gets tested.
        SetWindowPos(frame, nullptr, 0, 0, size.cx + growth, size.cy + growth, SWP_NOMOVE | SWP_NOSENDCHANGING);
        pumpMessages();
        EXPECT_EQ(sizeOf(screenRectOf(panel.frontPanel())), expected);
    }
    EXPECT_TRUE(panel.get<bool>(L"ovFPWasSized"));

    EXPECT_EQ(window.ReleaseFrontPanel(), S_OK);
    EXPECT_EQ(panel.frontPanel(), nullptr);
}

TEST_F(PanelWindow, ModalFrameEnablesTheWindowThatItDisabled)
{
    // Under a disabled top-level window that is a child, which is not what Windows makes the frame's owner.
    const UniqueWindow pane(CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 9, 9, mainWindow, nullptr, nullptr, nullptr));
    // Disabled before the frame exists, so the frame must leave it disabled when it goes and
    // enable the pane alone.
    EnableWindow(mainWindow, FALSE);
    open(Mode::Modal);
    ASSERT_EQ(window.CreateFrame({}, pane.get(), ""), S_OK);
    window.DestroyWindow();
    EXPECT_TRUE(IsWindowEnabled(pane.get()));
    EXPECT_FALSE(IsWindowEnabled(mainWindow));

    // A frame that somebody else destroys.
    EnableWindow(mainWindow, TRUE);
    ASSERT_EQ(window.CreateFrame({}, pane.get(), ""), S_OK);
    EXPECT_FALSE(IsWindowEnabled(mainWindow));
    // The Win32 call goes past the class's own DestroyWindow, so the owner has to be enabled in
    // answer to the window's messages.
    DestroyWindow(window.GetSafeHwnd());
    EXPECT_TRUE(IsWindowEnabled(mainWindow));
}

TEST_F(PanelWindow, EachModeTakesItsOwnerAndGoesAwayAsItSays)
{
    // A popup under the main window, whose parent, as Windows sees it, is the main window.
    const UniqueWindow popup(CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 9, 9, mainWindow, nullptr, nullptr, nullptr));
    // The same popup is passed as parent in each case. Modal and OwnedPopup go up to the main
    // window for their owner, Popup keeps the popup, and a child has none. The expected styles are
    // visible, child-clipping, sizable windows, with a caption and system menu for all but the
    // child.
    const struct {
        Mode mode;
        std::uint32_t flags;
        DWORD style;
        HWND owner;     ///< of the frame
        bool disables;  ///< the owner while the frame is there
        bool activates; ///< the environment's application as it goes
        bool closeBox;
    } cases[] = {
        {Mode::Modal, 0, 0x92CC0000, mainWindow, true, true, false},
        {Mode::OwnedPopup, 0, 0x92CC0000, mainWindow, false, true, false},
        {Mode::Popup, 0, 0x92CC0000, popup.get(), false, true, false},
        {Mode::Popup, 0x04, 0x92CC0000, popup.get(), false, true, true},
        {Mode::Child, 0, 0x52040000, nullptr, false, false, false},
    };
    for (const auto& [mode, flags, style, owner, disables, activates, closeBox] : cases) {
        SCOPED_TRACE(formatText("mode %d, flags %u", static_cast<int>(mode), flags));
        window.Close();
        open(mode, flags);
        // Counted from after the opening, so the difference covers the frame's life alone.
        const int activationsBefore = appActivations();
        ASSERT_EQ(window.CreateFrame({}, popup.get(), ""), S_OK);
        const HWND frame = window.GetSafeHwnd();
        EXPECT_EQ(GetWindow(frame, GW_OWNER), owner);
        // Windows clips the siblings of every top-level window.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE)) & ~WS_CLIPSIBLINGS, style);
        EXPECT_EQ(IsWindowEnabled(mainWindow) == FALSE, disables);
        // CS_NOCLOSE belongs to the window class, not to the single window, so flag 0x04 must lead
        // to a class without it.
        EXPECT_EQ((GetClassLongA(frame, GCL_STYLE) & CS_NOCLOSE) == 0, closeBox);
        window.DestroyWindow();
        EXPECT_TRUE(IsWindowEnabled(mainWindow));
        EXPECT_EQ(appActivations() - activationsBefore, activates ? 1 : 0);
    }
}

TEST_F(PanelWindow, SystemKeysGoToTheParentWhenTheExplorerWantsThemOrAltIsDown)
{
    struct Parent : CWnd {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            keys += message == WM_SYSKEYUP ? 1 : 0;
            return CWnd::WindowProc(message, wParam, lParam);
        }
        int keys = 0;
    } parent;
    parent.SubclassWindow(mainWindow);
    open(Mode::Child);
    ASSERT_EQ(window.CreateFrame({}, mainWindow, ""), S_OK);

    // Sets the thread's key table, where the high bit means pressed, then sends the key. The
    // exchange empties the counter for the next call, and the comparison demands exactly one
    // delivery.
    const auto isForwarded = [&](bool altDown) {
        BYTE state[256]{};
        state[VK_MENU] = altDown ? 0x80 : 0;
        SetKeyboardState(state);
        SendMessageA(window.GetSafeHwnd(), WM_SYSKEYUP, 'F', 0);
        return std::exchange(parent.keys, 0) == 1;
    };
    EXPECT_FALSE(isForwarded(false));
    host.systemKeyAnswer = S_OK;
    EXPECT_TRUE(isForwarded(false));
    // With the host's interface gone, Alt alone is enough to forward the key.
    host.withhold(iidOf<IovHostSystemKeys>);
    EXPECT_TRUE(isForwarded(true));
    // SendMessage still reaches a disabled window, so it is the frame that keeps the key back,
    // even with Alt down.
    EnableWindow(window.GetSafeHwnd(), FALSE);
    EXPECT_FALSE(isForwarded(true));
    EXPECT_FALSE(isForwarded(false));
}

/// The broker library is loaded once in a process.
class BrokerIsolated : public PanelWindow {
protected:
    // The broker is released on return, while the library stays loaded for the next call.
    static HRESULT create()
    {
        CvlComPtr<IvlPVBroker> broker;
        return CreateBroker(broker.put(), 0x700, true);
    }

    void registerFolder(const std::string& folder) { registry.setText(kBrokerKey, L"Path", widen(folder)); }
};

TEST_F(BrokerIsolated, LoadIsTriedUntilItSucceeds)
{
    EXPECT_EQ(CreateBroker(nullptr, 0x700, true), E_POINTER);
    registry.removeKey(kBrokerKey);
    EXPECT_EQ(create(), E_NOINTERFACE);
    registerFolder(installed + "Nowhere");
    EXPECT_EQ(create(), E_NOINTERFACE);

    // With the file name this is one character too long, though it leads to the right folder.
    std::string folder = installed + "Broker";
    // 248 characters and the 12 of the file name make 260, which leaves no room for the terminator
    // in a path of 260. The added backslashes do not change which folder is meant.
    folder.resize(260 - std::strlen("PVBroker.dll"), '\\');
    registerFolder(folder);
    EXPECT_EQ(create(), E_NOINTERFACE);

    // Now 247 + 12 = 259 characters, and the terminator fits.
    folder.pop_back();
    registerFolder(folder);
    EXPECT_EQ(create(), S_OK);
    // Once the library is loaded, the registry is no longer needed.
    registry.removeKey(kBrokerKey);
    EXPECT_EQ(create(), S_OK);
    EXPECT_EQ(callCount("GetPVBroker"), 2);
}

TEST_F(BrokerIsolated, LibraryWithoutTheExportIsNotTriedAgain)
{
    // The file stays in use for as long as the process lives, so it is not among the test's own.
    const std::string folder = std::filesystem::temp_directory_path().string() + "broker-without-export";
    // A folder left by an earlier run is accepted, and the copy below overwrites its file.
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA((installed + "Orvikan\\VlOvkRes.dll").c_str(), (folder + "\\PVBroker.dll").c_str(), FALSE));
    registerFolder(folder);
    EXPECT_EQ(create(), E_NOINTERFACE);
    registerFolder(installed + "Broker");
    // The first library did load, so it stays the chosen one although the registry now names the
    // right folder.
    EXPECT_EQ(create(), E_NOINTERFACE);
}

TEST_F(BrokerIsolated, LoadedAccessLibraryIsPreferred)
{
    // Stays loaded until the test ends; the broker is then asked for through this library's export
    // and not through the broker's own.
    const UniqueModule access(LoadLibraryA("vlovkimp.dll"));
    EXPECT_EQ(create(), S_OK);
    EXPECT_THAT(recordedCalls({"GetPVBroker", "VlOvkGetPVBroker"}), ElementsAre("VlOvkGetPVBroker"));
}

TEST_F(BrokerIsolated, WindowsPassTheFullOptionsOnceTheProviderIsInitialised)
{
    open();
    // The options are built anew for each panel: the block changes for the second opening without
    // another Init before the call that completes them.
    EXPECT_THAT(optionsBlocks(), ElementsAre(ElementsAre(3, 0, 0, 0)));
    CompletePanelWindowOptions();
    window.Close();
    EXPECT_THAT(optionsBlocks(), ElementsAre(_, ElementsAre(3, 16, 0, 0)));
}

} // namespace
