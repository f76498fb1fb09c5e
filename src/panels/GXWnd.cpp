#include "panels/GXWnd.h"

#include "sdk/explorer/Host.h"
#include "support/ui/Geometry.h"

#include <algorithm>

namespace {

/// Posted by the window to itself, with the front panel as lParam.
constexpr UINT kMessageFitFrontPanel = WM_USER + 0x7B;

/// How much of a frame stays on the screen at its right and bottom edges.
constexpr LONG kMinimumOnScreen = 32;

constexpr DWORD kReadyPollMs = 50;

/// Older environments prepare a front panel only while it is active.
constexpr std::uint32_t kFirstSelfActivatingVersion = 0x700;

/// The window itself or its nearest ancestor that is a popup, or else its top-level window.
HWND findPopupAncestor(HWND window) noexcept
{
    while (!(GetWindowLongA(window, GWL_STYLE) & WS_POPUP) && GetParent(window))
        window = GetParent(window);
    return window;
}

/// The window that a new frame can have as its owner; null when it would be another process's.
HWND FindTopEnabledWindow(HWND start) noexcept
{
    HWND window = start ? start : GetForegroundWindow();
    while (IsWindowEnabled(GetParent(window)))
        window = GetParent(window);

    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId() ? window : nullptr;
}

void centreOn(RECT& rect, const RECT& area) noexcept
{
    OffsetRect(&rect, (area.left + area.right) / 2 - (rect.left + rect.right) / 2,
               (area.top + area.bottom) / 2 - (rect.top + rect.bottom) / 2);
}

void moveOntoScreen(RECT& rect, const RECT& screen) noexcept
{
    const auto shift = [](LONG edge, LONG extent) {
        return std::max(std::min(edge, extent - kMinimumOnScreen), 0L) - edge;
    };
    OffsetRect(&rect, shift(rect.left, screen.right), shift(rect.top, screen.bottom));
}

} // namespace

CovGXWnd::~CovGXWnd()
{
    ShutDown();
}

void CovGXWnd::ShutDown() noexcept
{
    m_flags &= ~kDeleteWithWindow;
    if (GetSafeHwnd())
        CovGXWnd::DestroyWindow();
    StopAndClose();
}

bool CovGXWnd::RunWhileWindowLasts(std::initializer_list<std::function<void()>> steps) const
{
    for (const auto& step : steps) {
        if (!GetSafeHwnd())
            return false;
        step();
    }
    return GetSafeHwnd() != nullptr;
}

CovGXWnd::KeptPastWindow::KeptPastWindow(CovGXWnd& window) noexcept
    : m_window(window), m_flags(std::exchange(window.m_flags, window.m_flags & ~(kDeleteWithWindow | kCloseWithWindow)))
{}

CovGXWnd::KeptPastWindow::~KeptPastWindow()
{
    if (m_window.GetSafeHwnd())
        m_window.m_flags = m_flags;
}

HRESULT CovGXWnd::Init(const CovGXDescriptor& descriptor, Mode mode, std::uint32_t flags,
                       const std::wstring& defaultDirectory)
{
    m_mode = mode;
    m_flags = flags;
    return CovGX::Init(descriptor, defaultDirectory);
}

DWORD CovGXWnd::GetFrameStyle() const noexcept
{
    const DWORD kind = m_mode == Mode::Child ? WS_CHILD : WS_POPUP | WS_CAPTION | WS_SYSMENU;
    return kind | WS_VISIBLE | WS_CLIPCHILDREN | WS_THICKFRAME;
}

HWND CovGXWnd::GetFrontPanel() const noexcept
{
    return GetWindow(GetSafeHwnd(), GW_CHILD);
}

HRESULT CovGXWnd::SetPanelCursor(HCURSOR cursor) noexcept
{
    if (!GetBroker())
        return E_NOINTERFACE;

    m_panelCursor = cursor;
    if (cursor)
        SetCursor(cursor);
    const HWND frontPanel = GetFrontPanel();
    return frontPanel ? GetBroker()->SetFrontPanelCursor(frontPanel, cursor) : S_OK;
}

HRESULT CovGXWnd::EmbedFrontPanel() noexcept
{
    return panel().call(&IvlPVBroker::EmbedFrontPanel, OvkWord{}, GetSafeHwnd(), OvkWord{});
}

HRESULT CovGXWnd::AttachFrontPanel()
{
    if (!GetBroker())
        return E_NOINTERFACE;

    const HWND frontPanel = GetFrontPanel();
    const HRESULT result = panel().call(&IvlPVBroker::AttachFrontPanel, OvkWord{}, frontPanel);
    // The window, and the front panel in it, may have gone in a message that the broker pumped.
    if (m_mode == Mode::Child && frontPanel && GetSafeHwnd() && m_embedded.get() != frontPanel)
        m_embedded = AddEmbeddedFrontPanel(frontPanel, m_host);
    return result;
}

HRESULT CovGXWnd::DetachFrontPanel() noexcept
{
    m_embedded.reset();
    if (m_detached || !GetFrontPanel())
        return S_OK;

    const HRESULT result = panel().call(&IvlPVBroker::SetFrontPanelOpen, FALSE);
    m_detached = SUCCEEDED(result);
    return result;
}

HRESULT CovGXWnd::ReleaseFrontPanel() noexcept
{
    const HWND frontPanel = GetFrontPanel();
    return frontPanel ? panel().callBroker(&IvlPVBroker::ReleaseFrontPanel, frontPanel) : S_OK;
}

HRESULT CovGXWnd::SetControls()
{
    if (const HRESULT result = CovGX::SetControls(); FAILED(result))
        return result;

    const HWND frontPanel = GetFrontPanel();
    panel().write(control::kFrontPanelWindow, frontPanel);
    panel().write(control::kFrontPanelParent, findPopupAncestor(frontPanel));
    return S_OK;
}

HRESULT CovGXWnd::ReadMinSize() noexcept
{
    if (!GetBroker())
        return E_NOINTERFACE;

    const auto width = panel().read(control::kMinWidth);
    const auto height = panel().read(control::kMinHeight);
    if (width || height)
        SetMinimumSize(width.value_or(m_minimumSize.cx), height.value_or(m_minimumSize.cy));
    return S_OK;
}

void CovGXWnd::SetMinimumSize(int width, int height) noexcept
{
    m_resizable = width > 0 || height > 0;
    if (m_resizable)
        m_minimumSize = {width, height};
}

HRESULT CovGXWnd::GetFrameRect(RECT* rect, HWND reference, DWORD style, DWORD exStyle) const noexcept
{
    if (const HRESULT result = panel().getBounds(*rect); FAILED(result))
        return result;

    AdjustWindowRectEx(rect, style, FALSE, exStyle);
    if (m_mode == Mode::Child) {
        OffsetRect(rect, -rect->left, -rect->top);
        return S_OK;
    }

    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!(m_flags & kKeepPosition)) {
        RECT area = screen;
        if (reference && !(m_flags & kCentreOnScreen))
            GetWindowRect(reference, &area);
        centreOn(*rect, area);
    }
    moveOntoScreen(*rect, screen);
    return S_OK;
}

HRESULT CovGXWnd::CreateFrame(RECT rect, HWND owner, const char* title)
{
    if (!GetBroker())
        return E_NOINTERFACE;

    m_savedFocus = GetFocus();
    m_savedForeground = GetForegroundWindow();

    if (m_mode == Mode::Modal || m_mode == Mode::OwnedPopup) {
        owner = FindTopEnabledWindow(owner);
        if (!owner)
            m_mode = Mode::Popup;
    }
    if (m_mode == Mode::Modal) {
        m_disabledOwner = owner;
        m_ownerWasEnabled = !EnableWindow(owner, FALSE);
    }
    ScopeExit restoreOwner([this] { RestoreOwner(); });

    const DWORD style = GetFrameStyle();
    RECT frame{};
    AdjustWindowRectEx(&frame, style, FALSE, kFrameExStyle);
    m_frameExtra = sizeOf(frame);

    if (IsRectEmpty(&rect))
        GetFrameRect(&rect, owner, style, kFrameExStyle);
    m_minimumSize = {sizeOf(rect).cx - m_frameExtra.cx, sizeOf(rect).cy - m_frameExtra.cy};

    const UINT classStyle = m_flags & kKeepCloseBox ? 0 : CS_NOCLOSE;
    if (!CreateEx(kFrameExStyle, classStyle, title, style, rect, owner))
        return E_FAIL;
    restoreOwner.dismiss();
    SetActiveWindow(GetSafeHwnd());

    RunWhileWindowLasts({[this] { EmbedFrontPanel(); }, [this] { SetControls(); }, [this] { AttachFrontPanel(); },
                         [this] { ReadMinSize(); }, [this] { WaitUntilReadyToShow(); }});
    if (const HWND frontPanel = GetFrontPanel())
        SetFocus(frontPanel);
    return S_OK;
}

void CovGXWnd::WaitUntilReadyToShow()
{
    const bool needsActivation = GetEnvironmentVersion() < kFirstSelfActivatingVersion;
    if (needsActivation)
        panel().activate(GetSafeHwnd());
    // A window that closes its panel with itself may go in a message that a poll pumps. Its panel is then asked
    // nothing more.
    PollReadyToShow([this] { return panel(); });
    if (needsActivation && GetSafeHwnd())
        panel().activate(GetSafeHwnd());
}

void CovGXWnd::PollReadyToShow(const std::function<Panel()>& panel, const std::function<void()>& afterEachPoll)
{
    const auto mustWait = [&] { return !panel().read(control::kReadyToShow).value_or(true); };
    bool waiting = mustWait();
    if (waiting)
        panel().write(control::kWaitingToShow, true);
    while (waiting) {
        Sleep(kReadyPollMs);
        waiting = mustWait();
        if (afterEachPoll)
            afterEachPoll();
    }
}

void CovGXWnd::ResizeFrontPanel(const Panel& panel, HWND frontPanel, SIZE size) noexcept
{
    MoveWindow(frontPanel, 0, 0, size.cx, size.cy, TRUE);
    panel.write(control::kWasSized, true);
}

bool CovGXWnd::DestroyWindow() noexcept
{
    // The system activates the owner of a window that goes away only if it is enabled. This object may be gone
    // together with its window.
    const HWND owner = std::exchange(m_disabledOwner, nullptr);
    const bool ownerWasEnabled = m_ownerWasEnabled;
    if (owner)
        EnableWindow(owner, TRUE);
    const bool destroyed = CWnd::DestroyWindow();
    if (owner && !ownerWasEnabled)
        EnableWindow(owner, FALSE);
    return destroyed;
}

void CovGXWnd::RestoreOwner() noexcept
{
    if (const HWND owner = std::exchange(m_disabledOwner, nullptr); owner && m_ownerWasEnabled)
        EnableWindow(owner, TRUE);
}

LRESULT CovGXWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SHOWWINDOW:
        Default(message, wParam, lParam);
        OnShowWindow(wParam != FALSE);
        return 0;
    case WM_DESTROY:
        Default(message, wParam, lParam);
        OnDestroy();
        return 0;
    case WM_SIZE:
        if (const HWND frontPanel = GetFrontPanel(); frontPanel && m_resizable)
            PostMessageA(GetSafeHwnd(), kMessageFitFrontPanel, 0, reinterpret_cast<LPARAM>(frontPanel));
        return Default(message, wParam, lParam);
    case kMessageFitFrontPanel: {
        const SIZE client = clientSizeOf(GetSafeHwnd());
        ResizeFrontPanel(panel(), reinterpret_cast<HWND>(lParam),
                         {std::max(client.cx, m_minimumSize.cx), std::max(client.cy, m_minimumSize.cy)});
        return 0;
    }
    case WM_MOUSEACTIVATE:
        OnMouseActivate();
        return MA_ACTIVATE;
    case WM_GETMINMAXINFO:
        Default(message, wParam, lParam);
        OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_NCHITTEST: {
        const LRESULT area = Default(message, wParam, lParam);
        return !m_resizable && area >= HTSIZEFIRST && area <= HTSIZELAST ? HTBORDER : area;
    }
    case WM_SETFOCUS:
        if (const HWND frontPanel = GetFrontPanel())
            SetFocus(frontPanel);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        Default(message, wParam, lParam);
        ForwardSystemKey(message, wParam, lParam);
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

void CovGXWnd::OnShowWindow(bool shown) noexcept
{
    if (shown && m_panelCursor)
        SetPanelCursor(nullptr);
    panel().write(control::kIsShown, shown);
}

void CovGXWnd::OnDestroy() noexcept
{
    RestoreOwner();
    DetachFrontPanel();
    if (m_flags & kCloseWithWindow)
        StopAndClose();
}

void CovGXWnd::PostNcDestroy() noexcept
{
    if (m_mode == Mode::Modal) {
        if (m_savedForeground)
            SetForegroundWindow(m_savedForeground);
        if (m_savedFocus)
            SetFocus(m_savedFocus);
    }

    HWND application = nullptr;
    if (m_mode != Mode::Child && GetBroker() && SUCCEEDED(GetBroker()->GetAppWindow(&application)) && application)
        SendMessageA(application, WM_ACTIVATEAPP, TRUE, 0);

    if (m_flags & kDeleteWithWindow)
        delete this;
}

void CovGXWnd::OnMouseActivate() noexcept
{
    const HWND frame = findPopupAncestor(GetSafeHwnd());
    SetActiveWindow(frame);
    if (GetActiveWindow() == frame)
        panel().activate(GetSafeHwnd());
}

void CovGXWnd::OnGetMinMaxInfo(MINMAXINFO& limits) const noexcept
{
    const POINT smallest{m_minimumSize.cx + m_frameExtra.cx, m_minimumSize.cy + m_frameExtra.cy};
    limits.ptMinTrackSize = smallest;
    limits.ptMaxPosition = {};
    if (!m_resizable) {
        limits.ptMaxSize = smallest;
        limits.ptMaxTrackSize = smallest;
    }
}

void CovGXWnd::ForwardSystemKey(UINT message, WPARAM wParam, LPARAM lParam) const noexcept
{
    if (!IsWindowEnabled(GetSafeHwnd()))
        return;

    const CvlComPtr<IovHostSystemKeys> host(m_host.get());
    if ((host && host->WantsSystemKeys() == S_OK) || GetKeyState(VK_MENU) < 0)
        SendMessageA(GetParent(GetSafeHwnd()), message, wParam, lParam);
}
