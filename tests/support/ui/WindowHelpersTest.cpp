#include "support/ui/FlickerFreeWnd.h"
#include "support/ui/Gdi.h"
#include "support/ui/MessagePump.h"

#include "support/vl/tolk/osdep/Event.h"
#include "tests/fixture/StandInTest.h"

#include <functional>
#include <optional>
#include <thread>

namespace {

std::optional<DWORD> scriptedTicks;

DWORD WINAPI getTicks()
{
    return scriptedTicks.value_or(static_cast<DWORD>(GetTickCount64()));
}

} // namespace

// The real count wraps once in 49 days, so in this program the import itself leads here.
DWORD(WINAPI* importedGetTickCount)() asm("__imp__GetTickCount@0") = getTicks;

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using vl::tolk::osdep::Event;

constexpr DWORD kPatience = 20'000;

/// A window whose messages a test answers; those that it does not answer get Windows' default.
class ScriptedWindow {
public:
    using Script = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;

    explicit ScriptedWindow(DWORD style = WS_POPUP, SIZE size = {}, HWND parent = nullptr)
        : m_window(CreateWindowExA(0, "STATIC", "", style, 0, 0, size.cx, size.cy, parent, nullptr, nullptr, nullptr))
    {
        SetWindowLongPtrA(get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrA(get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure));
    }

    HWND get() const { return m_window.get(); }
    void destroy() { m_window.reset(); }

    Script script;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        const Script& script = reinterpret_cast<ScriptedWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA))->script;
        return script && script(message, wParam, lParam) ? 0 : DefWindowProcA(window, message, wParam, lParam);
    }

    UniqueWindow m_window;
};

class MessagePump : public testing::Test {
protected:
    static constexpr LPARAM kMark = 0x5A5A; ///< tells the test's messages from Windows' own
    static constexpr UINT kFinish = WM_APP + 1;

    MessagePump()
    {
        window.script = [this](UINT message, WPARAM, LPARAM lParam) {
            if (message == kFinish)
                done.Set();
            else if (lParam == kMark)
                received.push_back(message);
            return lParam == kMark;
        };
    }

    void post(UINT message, WPARAM wParam = 0) { ASSERT_TRUE(PostMessageA(window.get(), message, wParam, kMark)); }

    /// What the window receives during a wait that lasts until everything posted so far has been seen.
    std::vector<UINT> receivedDuringWait(bool discardInput)
    {
        post(kFinish);
        const HANDLE handle = done.get();
        EXPECT_EQ(WaitWithMessagePump(&handle, 1, kPatience, discardInput, FALSE), 0);
        return std::exchange(received, {});
    }

    std::vector<UINT> receivedAfterwards()
    {
        for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);)
            DispatchMessageA(&message);
        return received;
    }

    const UINT customClose = RegisterWindowMessageA("VL:OVK:CustomClose");
    const UINT rootDispatch = RegisterWindowMessageA("VL:OVK:RootDispatchMsg");
    const Event done{true, false};
    std::vector<UINT> received;
    ScriptedWindow window;
};

using MessagePumpWithFocus = MessagePump;

TEST_F(MessagePump, InputAndJobsComeAfterTheWaitInTheirOrder)
{
    post(WM_LBUTTONDOWN);
    post(rootDispatch);
    post(WM_APP);
    post(WM_SYSCOMMAND, SC_CLOSE | 2);
    post(WM_SYSCOMMAND, SC_MINIMIZE);
    post(WM_KEYUP);
    post(customClose);
    post(WM_CLOSE);
    EXPECT_THAT(receivedDuringWait(false), ElementsAre(WM_APP, WM_SYSCOMMAND, customClose));
    EXPECT_THAT(receivedAfterwards(),
                ElementsAre(WM_LBUTTONDOWN, rootDispatch, WM_SYSCOMMAND, WM_KEYUP, customClose, WM_CLOSE));
}

// The first and last message of each kind of input, and the messages just beside them.
TEST_F(MessagePump, HoldsBackEveryKindOfInputAndNothingBesideIt)
{
    const std::pair<UINT, WPARAM> input[] = {
        {0x200, 0},      {0x20E, 0},      {0xA0, 0},       {0xA9, 0},       {0x100, 0},      {0x109, 0},
        {0x10D, 0},      {0x10F, 0},      {0x281, 0},      {0x286, 0},      {0x288, 0},      {0x290, 0},
        {0x291, 0},      {0x112, 0xF060}, {0x112, 0xF070}, {0x112, 0xF080}, {0x112, 0xF090}, {0x112, 0xF100},
        {0x112, 0xF150}, {0x112, 0xF160}, {0x112, 0xF180}, {0x112, 0xF063},
    };
    const std::pair<UINT, WPARAM> other[] = {
        {0x1FF, 0}, {0x20F, 0}, {0x9F, 0},  {0xAA, 0},  {0x0FF, 0}, {0x10A, 0},      {0x10C, 0},      {0x110, 0},
        {0x280, 0}, {0x287, 0}, {0x289, 0}, {0x28F, 0}, {0x292, 0}, {0x112, 0xF020}, {0x112, 0xF030}, {0x112, 0xF120},
    };
    std::vector<UINT> expectedAfterwards;
    std::vector<UINT> expectedDuring;
    for (std::size_t i = 0; i < std::max(std::size(input), std::size(other)); ++i) {
        if (i < std::size(input)) {
            post(input[i].first, input[i].second);
            expectedAfterwards.push_back(input[i].first);
        }
        if (i < std::size(other)) {
            post(other[i].first, other[i].second);
            expectedDuring.push_back(other[i].first);
        }
    }
    EXPECT_EQ(receivedDuringWait(false), expectedDuring);
    EXPECT_EQ(receivedAfterwards(), expectedAfterwards);

    received.clear();
    ResetEvent(done.get());
    for (const auto& [message, wParam] : input)
        post(message, wParam);
    for (const auto& [message, wParam] : other)
        post(message, wParam);
    EXPECT_EQ(receivedDuringWait(true), expectedDuring);
    EXPECT_THAT(receivedAfterwards(), IsEmpty());
}

TEST_F(MessagePump, DiscardingDropsInputButNotJobs)
{
    post(WM_LBUTTONDOWN);
    post(WM_KEYUP);
    post(rootDispatch);
    post(WM_CLOSE);
    EXPECT_THAT(receivedDuringWait(true), ElementsAre(WM_CLOSE));
    EXPECT_THAT(receivedAfterwards(), ElementsAre(rootDispatch));
}

TEST_F(MessagePump, LaterKeysDoNotOvertakeHeldOnes)
{
    post(WM_KEYUP);
    post(kFinish);
    post(WM_SYSKEYUP);
    EXPECT_THAT(receivedDuringWait(false), IsEmpty());
    EXPECT_THAT(receivedAfterwards(), ElementsAre(WM_KEYUP, WM_SYSKEYUP));
}

TEST_F(MessagePump, AQuitRequestSurvivesTheWait)
{
    const auto exitCode = [] {
        MSG quit{};
        return PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) ? static_cast<int>(quit.wParam) : 0;
    };
    PostQuitMessage(3);
    EXPECT_EQ(WaitWithMessagePump(nullptr, 0, 50, false, FALSE), -1);
    EXPECT_EQ(exitCode(), 3);

    PostQuitMessage(-2);
    EXPECT_THROW(WaitWithMessagePump(nullptr, 0, 50, false, FALSE), vl::tolk::exception::OutOfRange);
    EXPECT_EQ(exitCode(), -2);
}

TEST_F(MessagePump, TheTimeoutCountsFromTheStartHoweverManyMessagesArrive)
{
    const HANDLE never = done.get();
    const DWORD start = GetTickCount();
    window.script = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_APP && GetTickCount() - start < kPatience)
            post(WM_APP);
        return false;
    };
    post(WM_APP);
    EXPECT_EQ(WaitWithMessagePump(&never, 1, 100, false, FALSE), -1);
    EXPECT_THAT(GetTickCount() - start, testing::AllOf(testing::Ge(100u), testing::Lt(kPatience)));
}

TEST_F(MessagePump, TheTimeoutKeepsItsLengthAcrossAWrapOfTheTickCount)
{
    const ScopeExit useRealClock([] { scriptedTicks.reset(); });
    const HANDLE overdue = done.get();
    DWORD start = 0;
    window.script = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_APP) {
            scriptedTicks = scriptedTicks.value_or(0) + 30;
            if (GetTickCount() - start > 1000)
                done.Set();
            post(WM_APP);
        }
        return false;
    };
    post(WM_APP);

    // The wrap comes never, at once, midway, exactly at the deadline, and between the deadline and the next look.
    for (const DWORD ticks : {5000u, 0xFFFFFFFFu, 0xFFFFFFCEu, 0xFFFFFF9Cu, 0xFFFFFF92u}) {
        scriptedTicks = start = ticks;
        EXPECT_EQ(WaitWithMessagePump(&overdue, 1, 100, false, FALSE), -1) << ticks;
        EXPECT_EQ(GetTickCount() - start, 120u) << ticks;
    }
}

TEST_F(MessagePump, WaitsForAnyOrForAll)
{
    const Event signalled(true, true);
    const HANDLE handles[] = {done.get(), signalled.get()};
    EXPECT_EQ(WaitWithMessagePump(handles, 2, INFINITE, false, FALSE), 1);
    EXPECT_EQ(WaitWithMessagePump(handles, 2, 30, false, TRUE), -1);

    // The message comes only once the wait has gone to sleep with a handle still unsignalled.
    SetTimer(window.get(), 1, 30,
             [](HWND owner, UINT, UINT_PTR, DWORD) CALLBACK { PostMessageA(owner, kFinish, 0, 0); });
    EXPECT_EQ(WaitWithMessagePump(handles, 2, kPatience, false, TRUE), 0);
}

TEST_F(MessagePump, AnAbandonedMutexGivesItsIndex)
{
    const UniqueHandle mutex(CreateMutexA(nullptr, FALSE, nullptr));
    std::thread([&] { WaitForSingleObject(mutex.get(), INFINITE); }).join();
    const HANDLE handles[] = {done.get(), mutex.get()};
    EXPECT_EQ(WaitWithMessagePump(handles, 2, kPatience, false, FALSE), 1);
}

TEST_F(MessagePumpWithFocus, RefusedInputShowsTheHourglassUntilTheWaitEnds)
{
    HCURSOR during = nullptr;
    window.script = [&](UINT message, WPARAM, LPARAM) {
        if (message == kFinish) {
            during = GetCursor();
            done.Set();
        }
        return false;
    };
    SetActiveWindow(window.get());
    post(WM_LBUTTONDOWN);
    receivedDuringWait(true);
    EXPECT_EQ(during, LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

using Typed = std::pair<UINT, wchar_t>;

/// A window of wide characters, for a user whose code page has double-byte characters. A narrow message pump takes
/// such a character off the queue in two halves.
class MessagePumpInJapanese : public testing::Test {
protected:
    static constexpr UINT kFinish = WM_APP + 1;

    MessagePumpInJapanese()
    {
        SetWindowLongPtrW(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(window.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&procedure));
    }

    void SetUp() override { ASSERT_EQ(GetACP(), 932U); }

    /// As the system posts what the user types.
    void type(UINT message, wchar_t character) const { ASSERT_TRUE(PostMessageW(window.get(), message, character, 0)); }

    std::vector<Typed> receivedDuringWait(bool discardInput)
    {
        const HANDLE handle = done.get();
        EXPECT_EQ(WaitWithMessagePump(&handle, 1, kPatience, discardInput, FALSE), 0);
        return std::exchange(received, {});
    }

    /// The explorer's own loop is a narrow one.
    std::vector<Typed> receivedAfterwards()
    {
        for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        return std::exchange(received, {});
    }

    const Event done{true, false};
    std::vector<Typed> received;
    const UniqueWindow window{
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)};

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* test = reinterpret_cast<MessagePumpInJapanese*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == kFinish)
            test->done.Set();
        else if (message == WM_CHAR || message == WM_IME_CHAR)
            test->received.emplace_back(message, static_cast<wchar_t>(wParam));
        else
            return DefWindowProcW(window, message, wParam, lParam);
        return 0;
    }
};

TEST_F(MessagePumpInJapanese, CharactersTypedDuringTheWaitArriveWholeAndInOrderAfterIt)
{
    type(WM_CHAR, L'a');
    type(WM_CHAR, L'あ');
    type(WM_IME_CHAR, L'い');
    type(WM_CHAR, L'b');
    ASSERT_TRUE(PostMessageW(window.get(), kFinish, 0, 0));
    type(WM_CHAR, L'う');
    EXPECT_THAT(receivedDuringWait(false), IsEmpty());
    EXPECT_THAT(receivedAfterwards(),
                ElementsAre(Typed{WM_CHAR, L'a'}, Typed{WM_CHAR, L'あ'}, Typed{WM_IME_CHAR, L'い'},
                            Typed{WM_CHAR, L'b'}, Typed{WM_CHAR, L'う'}));
}

// The wait is over as soon as the first half of the character is off the queue.
TEST_F(MessagePumpInJapanese, ACharacterTypedJustAsTheWaitEndsIsKeptOrDroppedWhole)
{
    static HANDLE endOfWait = nullptr;
    endOfWait = done.get();
    const Unique<HHOOK, UnhookWindowsHookEx> hook(SetWindowsHookExW(
        WH_GETMESSAGE,
        [](int code, WPARAM removed, LPARAM message) CALLBACK {
            if (code == HC_ACTION && removed == PM_REMOVE && reinterpret_cast<const MSG*>(message)->message == WM_CHAR)
                SetEvent(endOfWait);
            return CallNextHookEx(nullptr, code, removed, message);
        },
        nullptr, GetCurrentThreadId()));
    ASSERT_TRUE(hook);

    const std::pair<bool, std::vector<Typed>> cases[] = {{false, {{WM_CHAR, L'あ'}}}, {true, {}}};
    for (const auto& [discardInput, kept] : cases) {
        ResetEvent(done.get());
        type(WM_CHAR, L'あ');
        EXPECT_THAT(receivedDuringWait(discardInput), IsEmpty());
        EXPECT_EQ(receivedAfterwards(), kept) << discardInput;
    }
}

TEST(DeviceContexts, GetTheirFirstObjectBackAndOnlyOwnedObjectsAreDeleted)
{
    const CvlMemoryDC owner(nullptr);
    HGDIOBJ original = GetCurrentObject(owner.get(), OBJ_BRUSH);
    const CvlBrush kept(CreateSolidBrush(RGB(1, 2, 3)));
    HBRUSH deleted = CreateSolidBrush(RGB(4, 5, 6));
    {
        const CvlBrush borrowed(kept.get(), false);
        const CvlBrush owned(deleted);
        CvlDC dc(owner.get(), false);
        dc.Select(borrowed);
        dc.Select(owned);
        EXPECT_EQ(GetCurrentObject(owner.get(), OBJ_BRUSH), deleted);
    }
    EXPECT_EQ(GetCurrentObject(owner.get(), OBJ_BRUSH), original);
    EXPECT_NE(GetObjectType(kept.get()), 0u);
    EXPECT_EQ(GetObjectType(deleted), 0u);
}

/// A visible window under a painter. It draws a block of one colour at (20, 10) to (40, 30).
struct PaintedWindow : ScriptedWindow {
    explicit PaintedWindow(LONG width) : ScriptedWindow(WS_POPUP | WS_VISIBLE, {width, 50})
    {
        script = [this](UINT message, WPARAM wParam, LPARAM) {
            if (message == WM_PRINTCLIENT)
                draw(reinterpret_cast<HDC>(wParam));
            return message == WM_PRINTCLIENT;
        };
        EXPECT_TRUE(painter.SubclassWindow(get()));
    }

    void draw(HDC dc)
    {
        bitmap = GetCurrentObject(dc, OBJ_BITMAP);
        const RECT block{20, 10, 40, 30};
        FillRect(dc, &block, CvlBrush(CreateSolidBrush(colour)).get());
        if (const auto action = std::exchange(whileDrawing, nullptr))
            action();
    }

    /// Gives the width of the bitmap that the window has drawn into.
    LONG paint(const RECT* area = nullptr)
    {
        RedrawWindow(get(), area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        BITMAP details{};
        GetObjectA(bitmap, sizeof details, &details);
        return details.bmWidth;
    }

    COLORREF pixel(int x, int y) const { return GetPixel(CvlWindowDC(get()).get(), x, y); }

    CvlFlickerFreeWnd painter;
    COLORREF colour = RGB(255, 0, 0);
    HGDIOBJ bitmap = nullptr;
    std::function<void()> whileDrawing;
};

TEST(FlickerFreeWithFocus, OnlyTheInvalidAreaReachesTheScreen)
{
    PaintedWindow window(100);
    window.paint();
    EXPECT_EQ(window.pixel(20, 10), RGB(255, 0, 0));
    EXPECT_EQ(window.pixel(19, 10), GetSysColor(COLOR_BTNFACE));

    window.colour = RGB(0, 0, 255);
    window.painter.SetBackgroundSysColor(COLOR_HIGHLIGHT);
    const RECT area{30, 20, 60, 40};
    window.paint(&area);
    EXPECT_EQ(window.pixel(29, 20), RGB(255, 0, 0));
    EXPECT_EQ(window.pixel(30, 20), RGB(0, 0, 255));
    EXPECT_EQ(window.pixel(39, 29), RGB(0, 0, 255));
    EXPECT_EQ(window.pixel(40, 29), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(window.pixel(60, 29), GetSysColor(COLOR_BTNFACE));
}

TEST(FlickerFreeWithFocus, TheBackgroundIsTheColourThatWasSetLast)
{
    PaintedWindow window(100);
    window.painter.SetBackgroundColor(RGB(0, 255, 255));
    window.paint();
    EXPECT_EQ(window.pixel(0, 0), RGB(0, 255, 255));

    window.painter.SetBackgroundSysColor(COLOR_HIGHLIGHT);
    window.paint();
    EXPECT_EQ(window.pixel(0, 0), GetSysColor(COLOR_HIGHLIGHT));
}

TEST(FlickerFreeWithFocus, TheSharedBitmapFollowsTheWidestWindowAndGoesWithTheLast)
{
    PaintedWindow wide(500);
    PaintedWindow narrow(300);
    EXPECT_EQ(wide.paint(), 500);
    EXPECT_EQ(narrow.paint(), 500);
    EXPECT_EQ(narrow.bitmap, wide.bitmap);

    MoveWindow(wide.get(), 0, 100, 400, 50, FALSE);
    EXPECT_EQ(wide.paint(), 400);
    wide.destroy();
    EXPECT_EQ(narrow.paint(), 300);
    narrow.destroy();
    EXPECT_EQ(GetObjectType(narrow.bitmap), 0u);
}

TEST(FlickerFreeWithFocus, WindowsMayPaintOrGoWhileAnotherIsPainting)
{
    PaintedWindow inner(500);
    MoveWindow(inner.get(), 0, 100, 500, 50, FALSE);
    inner.colour = RGB(0, 255, 0);
    PaintedWindow outer(300);
    outer.whileDrawing = [&] {
        inner.paint();
        EXPECT_NE(inner.bitmap, outer.bitmap);
        EXPECT_EQ(inner.pixel(20, 10), RGB(0, 255, 0));
        inner.destroy();
    };
    outer.paint();
    EXPECT_EQ(outer.pixel(20, 10), RGB(255, 0, 0));

    outer.whileDrawing = [&] { outer.destroy(); };
    outer.paint();
    EXPECT_EQ(GetObjectType(outer.bitmap), 0u);
}

} // namespace
