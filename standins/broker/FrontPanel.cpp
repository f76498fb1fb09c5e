/*
 * Shows a scripted panel as a real window and plays its scripted user in it. Editable fields
 * become child controls, other fields are painted as text, and a dialog also gets OK and Cancel.
 * Values pass from the panel to the controls in refresh and back in onCommand, and a shared flag
 * keeps one direction from setting off the other. The user is woken by a posted message or a
 * timer, and each waking takes at most one step.
 */
#include "standins/broker/FrontPanel.h"

#include "support/Holders.h"

#include <commctrl.h>

#include <algorithm>

namespace standin {
namespace {

constexpr UINT kUserMessage = WM_APP;
constexpr UINT_PTR kUserTimer = 1;
constexpr UINT kUserRetryMs = 10;

constexpr int kFirstInputId = 100;

constexpr int kMargin = 12;
constexpr int kGap = 8;
constexpr int kHeadingHeight = 32;
constexpr int kLineHeight = 22;
constexpr int kLabelWidth = 110;
constexpr int kInputWidth = 280;
constexpr int kListHeight = 200;
constexpr SIZE kButton{75, 23};

// Ids follow the field's index even if earlier fields have no control, so onCommand gets the index
// back by subtraction: field 2 has id 102.
int inputId(std::size_t index) noexcept
{
    return kFirstInputId + static_cast<int>(index);
}

int lineTop(std::size_t index) noexcept
{
    // Lines are 30 pixels apart below the heading: field 0 starts at 44, field 1 at 74. Painting
    // and layout both use this, which keeps labels level with their inputs.
    return kHeadingHeight + kMargin + static_cast<int>(index) * (kLineHeight + kGap);
}

std::wstring textOf(HWND window)
{
    std::wstring text(GetWindowTextLengthW(window), L'\0');
    // The count passed includes the terminator, hence the 1. The reported length may exceed the
    // real one, so the string is cut to what was copied.
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1));
    return text;
}

void drawText(HDC dc, const std::wstring& text, RECT area, UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS)
{
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next character.
    DrawTextW(dc, text.c_str(), -1, &area, format | DT_NOPREFIX);
}

/// The module's modal loop dispatches messages as they come, so a dialog's controls see to its keys themselves.
LRESULT CALLBACK dialogKeys(HWND control, UINT message, WPARAM key, LPARAM lParam, UINT_PTR, DWORD_PTR) noexcept
{
    const bool isKey = message == WM_KEYDOWN || message == WM_CHAR;
    // While a drop-down list is open it gets these keys itself, so Enter and Escape act on the
    // list and not on the dialog.
    if (!isKey || (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) ||
        SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0))
        return DefSubclassProc(control, message, key, lParam);

    HWND panel = GetParent(control);
    // Enter means OK unless Cancel has the focus. The command is posted, not sent, so the control
    // has finished with the key before the panel acts on it.
    if (message == WM_KEYDOWN && key == VK_TAB)
        SetFocus(GetNextDlgTabItem(panel, control, GetKeyState(VK_SHIFT) < 0));
    else if (message == WM_KEYDOWN)
        PostMessageW(panel, WM_COMMAND, key == VK_ESCAPE || GetDlgCtrlID(control) == IDCANCEL ? IDCANCEL : IDOK, 0);
    // The WM_CHAR of these keys ends here as well, which keeps a single-line edit control from
    // beeping at it.
    return 0;
}

/// Whether the user can see the window that hosts a front panel: it is shown, and so is the frame, dialog or sheet
/// that it is in. The explorer of a test keeps its own windows hidden, so they do not count.
bool shownToUser(HWND host) noexcept
{
    if (!(GetWindowLongA(host, GWL_STYLE) & WS_VISIBLE))
        return false;
    // The first popup on the way up decides by its own visible style; hidden child windows in
    // between are passed over. Without any popup the host counts as shown.
    for (HWND window = host; window && window != GetDesktopWindow(); window = GetAncestor(window, GA_PARENT)) {
        if (const LONG style = GetWindowLongA(window, GWL_STYLE); style & WS_POPUP)
            return style & WS_VISIBLE;
    }
    return true;
}

} // namespace

FrontPanel::FrontPanel(Panel& panel, HWND parent) : m_panel(panel)
{
    RECT area = panel.script().bounds;
    // Only the size of the bounds is used: 100, 50, 400, 250 becomes 0, 0, 300, 200, at the
    // parent's origin.
    OffsetRect(&area, -area.left, -area.top);
    if (!Create("Front panel", WS_VISIBLE | WS_CLIPCHILDREN, area, parent, 0))
        throw PanelError::WrongState;
    SetWindowLongA(GetSafeHwnd(), GWL_EXSTYLE, WS_EX_CONTROLPARENT);

    for (std::size_t index = 0; index < fields().size(); ++index) {
        if (fields()[index].editable)
            addInput(index);
    }
    // The buttons are created after the inputs, so they also come last in the tab order.
    if (panel.script().kind == PanelKind::Dialog) {
        addChild(L"BUTTON", L"OK", BS_DEFPUSHBUTTON, IDOK);
        addChild(L"BUTTON", L"Cancel", BS_PUSHBUTTON, IDCANCEL);
    }
    layOut();
    wakeUser();
}

HWND FrontPanel::addChild(const wchar_t* windowClass, const wchar_t* text, DWORD style, int id,
                          DWORD exStyle) const noexcept
{
    // Created without a size; layOut gives the control its place later.
    HWND added = CreateWindowExW(exStyle, windowClass, text, style | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
                                 GetSafeHwnd(), reinterpret_cast<HMENU>(id), nullptr, nullptr);
    SendMessageW(added, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    if (m_panel.script().kind == PanelKind::Dialog)
        SetWindowSubclass(added, dialogKeys, 0, 0);
    return added;
}

void FrontPanel::addInput(std::size_t index)
{
    const Field& field = fields()[index];
    if (field.choices) {
        HWND list = addChild(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL, inputId(index));
        // The choices are kept because refresh and readInput translate between a value and its
        // position in the list, so both must use the very list that was shown.
        for (const Choice& choice : m_choices[index] = field.choices())
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.label.c_str()));
    } else {
        addChild(L"EDIT", L"", ES_AUTOHSCROLL, inputId(index), WS_EX_CLIENTEDGE);
    }
    refresh(field.control);
}

void FrontPanel::refresh(const std::wstring& control)
{
    const auto field = std::ranges::find(fields(), control, &Field::control);
    // SetWindowTextW makes an edit control send EN_CHANGE, which onCommand drops while the flag is
    // set. The flag also stops a refresh while the user's input is being entered. The field test
    // comes first: an unknown control must not set the flag, since nothing would clear it.
    if (field == fields().end() || std::exchange(m_syncing, true))
        return;
    const ScopeExit done([this] { m_syncing = false; });

    const std::size_t index = field - fields().begin();
    const ControlValue value = m_panel.value(control);
    if (!field->editable) {
        InvalidateRect(GetSafeHwnd(), nullptr, FALSE);
    } else if (field->choices) {
        const std::vector<Choice>& choices = m_choices[index];
        // A value that is not among the choices gives a position past the end, which clears the
        // selection.
        SendMessageW(child(inputId(index)), CB_SETCURSEL,
                     std::ranges::find(choices, value, &Choice::value) - choices.begin(), 0);
    } else {
        SetWindowTextW(child(inputId(index)), toText(value).c_str());
    }
}

void FrontPanel::layOut() const noexcept
{
    RECT client;
    GetClientRect(GetSafeHwnd(), &client);
    const auto place = [this](int id, int left, int top, int width, int height) {
        // Ids without a window are passed over: read-only fields have no control, and panels other
        // than dialogs have no buttons.
        if (HWND window = child(id))
            MoveWindow(window, left, top, width, height, TRUE);
    };

    const int left = kMargin + kLabelWidth;
    // Inputs start at 122. In a client area 400 wide, 400 - 12 - 122 leaves 266, which is less
    // than the usual 280 and so is taken.
    const int width = std::min<int>(kInputWidth, client.right - kMargin - left);
    // The height given to a drop-down list includes its opened part, hence the larger value.
    for (std::size_t index = 0; index < fields().size(); ++index)
        place(inputId(index), left, lineTop(index), width, fields()[index].choices ? kListHeight : kLineHeight);

    // Placed from the right edge: with a width of 400, Cancel starts at 313 and OK at 230.
    const int cancelLeft = client.right - kMargin - kButton.cx;
    const int top = client.bottom - kMargin - kButton.cy;
    place(IDCANCEL, cancelLeft, top, kButton.cx, kButton.cy);
    place(IDOK, cancelLeft - kGap - kButton.cx, top, kButton.cx, kButton.cy);
}

void FrontPanel::paint(HDC dc) const
{
    RECT client;
    GetClientRect(GetSafeHwnd(), &client);
    RECT band{0, 0, client.right, kHeadingHeight};
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    FillRect(dc, &band, GetSysColorBrush(COLOR_WINDOW));
    DrawEdge(dc, &band, EDGE_ETCHED, BF_BOTTOM);

    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const int right = client.right - kMargin;
    drawText(dc, m_panel.script().heading, {kMargin, 0, right, kHeadingHeight});

    for (std::size_t index = 0; index < fields().size(); ++index) {
        const Field& field = fields()[index];
        const std::wstring value = toText(m_panel.value(field.control));
        const int top = lineTop(index);
        // A field without a label is wrapped over the whole area down to the bottom margin, so any
        // field after it would be drawn on top of it.
        if (field.label.empty()) {
            drawText(dc, value, {kMargin, top, right, client.bottom - kMargin}, DT_WORDBREAK);
            continue;
        }
        drawText(dc, field.label + L':', {kMargin, top, kMargin + kLabelWidth, top + kLineHeight});
        if (!field.editable)
            drawText(dc, value, {kMargin + kLabelWidth, top, right, top + kLineHeight});
    }
}

ControlValue FrontPanel::readInput(std::size_t index) const
{
    HWND input = child(inputId(index));
    // This relies on a selected item, as there is after CBN_SELCHANGE; without one the index would
    // be out of range and at would throw.
    if (fields()[index].choices)
        return m_choices.at(index).at(SendMessageW(input, CB_GETCURSEL, 0, 0)).value;

    const std::wstring text = textOf(input);
    // The type of the present value decides how the text is read. For a number, "12ab" gives 12
    // and empty text gives 0.
    if (std::holds_alternative<std::int32_t>(m_panel.value(fields()[index].control)))
        return static_cast<std::int32_t>(std::wcstol(text.c_str(), nullptr, 10));
    return text;
}

void FrontPanel::onCommand(int id, int notification)
{
    // Input to a panel that is not running has no effect, the buttons included.
    if (!m_panel.isRunning())
        return;

    if (id == IDOK) {
        m_panel.pressOk();
    } else if (id == IDCANCEL) {
        m_panel.pressCancel();
    } else if (const std::size_t index = id - kFirstInputId; index < fields().size()) {
        // An id below 100 wraps to a huge index and does not get here. Of the notifications, just
        // the one that reports a changed value counts, and not while refresh is the cause.
        if (notification != (fields()[index].choices ? CBN_SELCHANGE : EN_CHANGE) || std::exchange(m_syncing, true))
            return;
        const ScopeExit done([this] { m_syncing = false; });
        m_panel.enter(fields()[index].control, readInput(index));
    }
}

void FrontPanel::wakeUser() noexcept
{
    // The flag is tested last and set in the same step, so at most one wake-up is posted until
    // playUser clears it.
    if (GetSafeHwnd() && m_panel.userHasSteps() && !std::exchange(m_userIsDue, true))
        PostMessageA(GetSafeHwnd(), kUserMessage, 0, 0);
}

void FrontPanel::playUser()
{
    HWND window = GetSafeHwnd();
    // Timer and flag are cleared whichever of them led here, so an old timer does not add a
    // waking, and wakeUser can post again.
    KillTimer(window, kUserTimer);
    m_userIsDue = false;
    if (!m_panel.userHasSteps() || !m_panel.isRunning())
        return;

    // A disabled root window usually means that a modal window is open above it. The user waits
    // and looks again every 10 ms.
    if (!shownToUser(GetParent(window)) || !IsWindowEnabled(GetAncestor(window, GA_ROOT))) {
        SetTimer(window, kUserTimer, kUserRetryMs, nullptr);
        return;
    }
    // Woken as the call returns, since a timer may only ever come due inside the next call that pumps, as the modal
    // window's loop makes one after the other.
    if (m_panel.script().userWaitsOutCalls && brokerCallUnderWay()) {
        // The flag goes up by hand because a message is already on its way; otherwise wakeUser
        // could post another that arrives within the call.
        m_userIsDue = true;
        postAfterBrokerCalls(window, kUserMessage);
        return;
    }
    // One step for each waking, with the next one posted, so the message loop runs between steps.
    m_panel.takeUserStep();
    wakeUser();
}

LRESULT FrontPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = GetSafeHwnd();
    // The pretranslator sees keys sent to the panel's own window before anything else does; keys
    // that go to a child control do not pass here.
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST && pretranslate({window, message, wParam, lParam, 0, {}}))
        return 0;

    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT painting;
        HDC dc = BeginPaint(window, &painting);
        const ScopeExit end([&] { EndPaint(window, &painting); });
        paint(dc);
        return 0;
    }
    case WM_SIZE:
        layOut();
        return 0;
    case WM_SETFOCUS:
        // The window itself has no use for the focus. Passing it to the first child lets Tab,
        // Enter and Escape reach dialogKeys.
        if (m_panel.script().kind == PanelKind::Dialog)
            SetFocus(GetWindow(window, GW_CHILD));
        return 0;
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_SETCURSOR:
        // Without a cursor of its own the panel leaves the choice to the base class. Otherwise
        // TRUE ends the handling, so that nothing replaces the cursor just set.
        if (!m_panel.cursor())
            break;
        SetCursor(m_panel.cursor());
        return TRUE;
    case WM_TIMER:
    case kUserMessage:
        playUser();
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

} // namespace standin
