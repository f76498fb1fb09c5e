/*
 * Waits for handles on a thread that owns windows, without letting those windows freeze.
 * WaitWithMessagePump alternates between emptying the queue and sleeping until a handle, a message
 * or the timeout ends the sleep. Each message goes through a MessageFilter, which dispatches it,
 * drops it or holds it back. Held messages are posted only when the filter is destroyed, since the
 * pump would otherwise fetch them again at once.
 */
#include "support/ui/MessagePump.h"

#include "support/vl/tolk/Exception.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

UINT customCloseMessage() noexcept
{
    static const UINT message = RegisterWindowMessageA("VL:OVK:CustomClose");
    return message;
}

UINT rootDispatchMessage() noexcept
{
    static const UINT message = RegisterWindowMessageA("VL:OVK:RootDispatchMsg");
    return message;
}

namespace {

// Calling both functions here registers the messages during static initialisation instead of at
// their first use.
[[maybe_unused]] const UINT g_registeredAtLoad[] = {customCloseMessage(), rootDispatchMessage()};

constexpr DWORD kWakeMask = QS_KEY | QS_MOUSE | QS_RAWINPUT | QS_HOTKEY | QS_POSTMESSAGE | QS_ALLPOSTMESSAGE |
                            QS_SENDMESSAGE | QS_TIMER | QS_PAINT;
constexpr DWORD kPollInterval = 10;

struct MessageRange {
    UINT first;
    UINT last = first;
};

constexpr MessageRange kKeyboard{WM_KEYDOWN, WM_UNICHAR};
constexpr MessageRange kInputMessages[] = {
    {WM_MOUSEMOVE, WM_MOUSEHWHEEL},
    {WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK},
    kKeyboard,
    {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION},
    {WM_IME_SETCONTEXT, WM_IME_CHAR},
    {WM_IME_REQUEST},
    {WM_IME_KEYDOWN, WM_IME_KEYUP},
    {WM_QUIT},
};

constexpr WPARAM kSystemCommandMask = 0xFFF0; // Windows uses the low bits itself
constexpr WPARAM kInputCommands[] = {SC_CLOSE,   SC_VSCROLL, SC_HSCROLL, SC_MOUSEMENU,
                                     SC_KEYMENU, SC_HOTKEY,  SC_DEFAULT, SC_CONTEXTHELP};

bool isUserInput(const MSG& message) noexcept
{
    // The mask matters here: 0xF063 becomes 0xF060, which is SC_CLOSE and counts as input.
    // SC_MOVE, 0xF010, is not in the list and is dispatched during the wait.
    if (message.message == WM_SYSCOMMAND)
        return std::ranges::count(kInputCommands, message.wParam & kSystemCommandMask) > 0;
    return std::ranges::any_of(kInputMessages, [&message](MessageRange range) {
        return message.message >= range.first && message.message <= range.last;
    });
}

bool isLeadCharacter(const MSG& message) noexcept
{
    return message.message == WM_CHAR && IsDBCSLeadByte(LOBYTE(message.wParam));
}

bool belongsToActiveWindow(HWND window) noexcept
{
    HWND active = GetActiveWindow();
    return active && (window == active || IsChild(active, window));
}

// Failure and timeout are tested first because both values lie above WAIT_ABANDONED_0, which is
// 0x80. An abandoned third handle gives 0x82 and so index 2, the same as a signalled one.
int indexOf(DWORD waitResult) noexcept
{
    if (waitResult == WAIT_FAILED || waitResult == WAIT_TIMEOUT)
        return kWaitTimedOut;
    return static_cast<int>(waitResult >= WAIT_ABANDONED_0 ? waitResult - WAIT_ABANDONED_0 : waitResult);
}

/// Decides what becomes of each message of one wait, and posts those that it has held back when it goes.
class MessageFilter {
public:
    explicit MessageFilter(bool discardInput) noexcept : m_discardInput(discardInput) {}
    MessageFilter(const MessageFilter&) = delete;
    MessageFilter& operator=(const MessageFilter&) = delete;

    ~MessageFilter()
    {
        if (m_inputRefused)
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        // Messages go back in the order in which they were held. WM_QUIT belongs to the thread and
        // not to a window, so it is raised again by its own function.
        for (const MSG& message : m_held) {
            if (message.message == WM_QUIT)
                PostQuitMessage(static_cast<int>(message.wParam));
            else
                PostMessageA(message.hwnd, message.message, message.wParam, message.lParam);
        }
    }

    void take(MSG message)
    {
        if (isUserInput(message)) {
            takeInput(message);
        } else if (message.message == customCloseMessage() || message.message == rootDispatchMessage()) {
            hold(message);
        } else {
            // When input is kept, the window gets the custom message now and the real WM_CLOSE
            // after the wait. The held one is a copy, so renaming the local message does not
            // change it.
            if (message.message == WM_CLOSE && !m_discardInput) {
                hold(message);
                message.message = customCloseMessage();
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    void finish()
    {
        // Keys that are still queued would otherwise overtake the held ones.
        for (MSG key; !m_discardInput && PeekMessageA(&key, nullptr, kKeyboard.first, kKeyboard.last, PM_REMOVE);)
            hold(key);
        // The exception waits until the pumping is over, and the held messages are still posted
        // when the filter is unwound.
        if (m_codeOutOfRange)
            throw vl::tolk::exception::OutOfRange({__FILE__, __LINE__});
    }

private:
    void takeInput(const MSG& message)
    {
        MSG trail;
        // A double-byte character arrives as two WM_CHAR messages. The second is fetched along
        // with the first, so that both are held or both dropped and no half character remains.
        const bool hasTrail =
            isLeadCharacter(message) && PeekMessageA(&trail, message.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE);
        if (!m_discardInput) {
            hold(message);
            if (hasTrail)
                hold(trail);
        } else if (belongsToActiveWindow(message.hwnd)) {
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            m_inputRefused = true;
        }
    }

    void hold(const MSG& message)
    {
        m_held.push_back(message);
        // wParam is unsigned, so an exit code of -1 appears as a value above INT_MAX and sets the
        // flag. The message is held all the same.
        if ((message.message == WM_QUIT || isLeadCharacter(message)) && message.wParam > INT_MAX)
            m_codeOutOfRange = true;
    }

    const bool m_discardInput;
    bool m_inputRefused = false;
    bool m_codeOutOfRange = false;
    std::vector<MSG> m_held;
};

class Wait {
public:
    // For a single handle, "all" and "any" mean the same, so the wait can sleep on the handle
    // itself instead of polling.
    Wait(const HANDLE* handles, DWORD count, DWORD timeout, BOOL waitForAll) noexcept
        : m_handles(handles), m_count(count), m_timeout(timeout), m_waitForAll(waitForAll && count > 1)
    {}

    /// Gives the wait's result, or nothing once the queue is empty.
    std::optional<int> PumpPendingMessages(MessageFilter& filter) const
    {
        for (MSG message;; filter.take(message)) {
            // The handles are looked at before each message, so a busy queue cannot hide a
            // signalled one. Without handles the call would fail, so that case counts as not
            // signalled yet.
            const DWORD state =
                m_count > 0 ? WaitForMultipleObjects(m_count, m_handles, m_waitForAll, 0) : WAIT_TIMEOUT;
            // A failed wait ends the loop too. Since elapsed() cannot exceed INFINITE, an endless
            // wait does not time out here.
            if (state != WAIT_TIMEOUT || elapsed() > m_timeout)
                return indexOf(state);
            if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                return std::nullopt;
        }
    }

    /// Gives the wait's result, or nothing when it is time to pump again.
    std::optional<int> sleep() const noexcept
    {
        // The minimum keeps the subtraction from wrapping: with a timeout of 100 and 130 elapsed,
        // 0 is left.
        const DWORD left = m_timeout == INFINITE ? INFINITE : m_timeout - std::min(elapsed(), m_timeout);
        // The sleep is for messages alone and lasts 10 ms at most, or 4 if only 4 are left.
        // PumpPendingMessages then checks the handles again.
        if (m_waitForAll && left > 0) {
            // Asked to wait for all, Windows would wake only for all the handles and a message together.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min(left, kPollInterval), kWakeMask);
            return std::nullopt;
        }
        if (m_waitForAll)
            return kWaitTimedOut;

        // The queue must have been emptied before this call, which does not wake for messages that
        // an earlier peek has already seen and left.
        const DWORD state = MsgWaitForMultipleObjects(m_count, m_handles, FALSE, left, kWakeMask);
        // The index after the last handle stands for a message: with three handles, 3 means pump
        // again, while 2 is the third handle.
        return state == WAIT_OBJECT_0 + m_count ? std::nullopt : std::optional(indexOf(state));
    }

private:
    /// The unsigned difference stays right when the tick count wraps, and is never more than INFINITE.
    DWORD elapsed() const noexcept { return GetTickCount() - m_start; }

    const HANDLE* const m_handles;
    const DWORD m_count;
    const DWORD m_timeout;
    const bool m_waitForAll;
    // Taken once, so that the timeout covers the whole wait and not each round of it.
    const DWORD m_start = GetTickCount();
};

} // namespace

int WaitWithMessagePump(const HANDLE* handles, DWORD count, DWORD timeout, bool discardInput, BOOL waitForAll)
{
    const Wait wait(handles, count, timeout, waitForAll);
    MessageFilter filter(discardInput);
    std::optional<int> result;
    while (!result) {
        result = wait.PumpPendingMessages(filter);
        if (!result)
            result = wait.sleep();
    }
    // This is a separate call because it may throw, which the filter's destructor must not do.
    filter.finish();
    return *result;
}
