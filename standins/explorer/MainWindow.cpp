/*
 * Runs the main window and keeps the toolbar, menu bar, views and title in step with the tree's
 * selection. Most events do not act at once: window messages, host callbacks and commands post
 * work, which run() carries out between messages. After each batch doPostedWork updates a stale
 * tree and calls showSelection, which renews the rest. That way a handler has returned before its
 * controls or views are replaced. Questions to the user are the exception, because the host waits
 * for the answer. m_lock guards the queue of posted work and nothing else.
 */
#include "standins/explorer/MainWindow.h"

#include "standins/explorer/Documents.h"
#include "standins/explorer/Icons.h"
#include "standins/model/Store.h"
#include "support/ui/MessagePump.h"
#include "support/ui/WinApp.h"

#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace standin;

namespace explorer {
namespace {

constexpr wchar_t kTitle[] = L"Orvikan";
constexpr wchar_t kWindowClass[] = L"OrvikanMainWindow";
constexpr SIZE kFirstSize{1000, 760};
constexpr POINT kSmallestSize{480, 320};
constexpr int kFirstTreeWidth = 320;
constexpr int kNarrowestPane = 120;
constexpr int kSplitterWidth = 5;
constexpr LONG kRemoteOffline = -1;
constexpr wchar_t kReportFolderVariable[] = L"ORVIKAN_REPORT_FOLDER";

HWND createMainWindow(WNDPROC procedure)
{
    // The common control classes must be registered before the toolbar, tree and status bar are
    // created.
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(IDI_EXPLORER));
    // The splitter is all that shows of the window itself.
    windowClass.hCursor = LoadCursorA(nullptr, IDC_SIZEWE);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
    // Opens hidden. If this fails, the constructor throws on the null handle.
    return CreateWindowExW(0, kWindowClass, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                           kFirstSize.cx, kFirstSize.cy, nullptr, nullptr, windowClass.hInstance, nullptr);
}

/// The folder that ORVIKAN_REPORT_FOLDER names, so that a test saves where no user does; otherwise one beside the
/// installation, in the build's folder, which holds all that the build and its programs write.
std::wstring reportFolder()
{
    std::wstring folder(MAX_PATH, L'\0');
    // The call returns 0 for an unset variable and the needed size for a value that does not fit.
    // The first leaves the string empty and the second makes it at least MAX_PATH long, so both
    // fall through to the default.
    folder.resize(GetEnvironmentVariableW(kReportFolderVariable, folder.data(), MAX_PATH));
    if (!folder.empty() && folder.size() < MAX_PATH)
        return folder;

    folder = installationFolder();
    folder.resize(folder.rfind(L'\\', folder.size() - 2) + 1);
    folder += L"reports";
    std::error_code ignored; // a folder that cannot be made leaves the dialog to offer one of its own
    std::filesystem::create_directory(std::filesystem::path(folder), ignored);
    return folder;
}

Command withKey(Command command, const wchar_t* key)
{
    // A menu shows what follows the tab in a column at the right. It is only a label; onKey is
    // what reacts to the key.
    command.text.append(L"\t").append(key);
    return command;
}

} // namespace

MainWindow::Parts::Parts(HWND window, const Outline& outline)
    : toolbar(window, Images(outline.host())), tree(window, outline), views(window, outline)
{}

MainWindow::MainWindow(Host& host, const PrivateRegistry& registry)
    : m_host(host),
      m_registry(registry),
      m_outline(host),
      m_window(createMainWindow(windowProc)),
      m_treeWidth(kFirstTreeWidth)
{
    if (!m_window)
        throw std::runtime_error("no window can be opened");
    m_statusBar = createControl(STATUSCLASSNAMEW, SBARS_SIZEGRIP, m_window.get());
    m_parts.emplace(m_window.get(), m_outline);
    // Set only now because handle relies on m_parts. Until then windowProc leaves every message to
    // Windows.
    SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_host.setWindows(m_window.get(), m_parts->views.frame());
    listenToHost();
}

MainWindow::~MainWindow()
{
    // Keeps the messages that come with the window's destruction from reaching a half-destroyed
    // object.
    SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, 0);
}

void MainWindow::listenToHost()
{
    m_host.onMessageBox = [this](const ShownMessage& message) {
        return ask(message.text, message.caption, message.type);
    };
    m_host.confirmDeletion = [this](std::size_t count) {
        const std::wstring what = count == 1 ? L"the selected item" : std::to_wstring(count) + L" items";
        return ask(L"Delete " + what + L'?', kTitle, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    // The notification is copied, as the work runs after this call has returned.
    m_host.onNotification = [this](const Notification& notification) {
        post([this, notification] { follow(notification); });
    };
    m_host.onChanges = [this](const Changes&) { post([this] { m_treeIsStale = true; }); };
    m_host.onCreateNew = [this](const CreateNewRequest& request) {
        post([this, request] {
            if (const auto created = createObject(request))
                goTo(*created);
        });
    };
    // The place is looked up now, but the menu opens later, since showing it blocks until the user
    // has chosen. An item that the tree does not hold gets no menu.
    m_host.onPopupMenu = [this](IovPopupMenu* menu, POINT point) {
        if (VLIM moniker; const CvlComPtr<IovItemUI3> item{menu}) {
            item->GetVLIM(&moniker);
            if (const auto place = m_parts->tree.find(moniker.objectId, std::wstring(orEmpty(moniker.machine))))
                post([this, place, point] { showMenu(contextMenuOf(m_outline, *place), point); });
        }
    };
}

void MainWindow::run()
{
    // Runs on an exception too, and in this order. Messages are cut off before the parts they use
    // go away. The menu is detached first because m_parts destroys it. Work left in the queue may
    // hold items of the module, which the caller disconnects after run().
    const ScopeExit letGo([this] {
        ShowWindow(m_window.get(), SW_HIDE);
        SetWindowLongPtrW(m_window.get(), GWLP_USERDATA, 0);
        SetMenu(m_window.get(), nullptr);
        m_parts.reset();
        const ScopedLock lock(m_lock);
        m_posted.clear();
    });

    TreePane& tree = m_parts->tree;
    // The tree needs its lines before any can be expanded or selected.
    tree.update();
    for (const Place& root : Outline::roots())
        tree.expand(root);
    tree.expand(deviceFolderOf(L""));
    tree.select(Outline::roots().front());
    // Comes before layOut, which measures the toolbar with its buttons and the client area below
    // the menu bar.
    showSelection();
    layOut();
    ShowWindow(m_window.get(), SW_SHOWDEFAULT);
    SetFocus(tree.window());

    // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop. Posted work runs
    // only here, so while a menu or message box has its own loop, it waits.
    for (MSG message; !m_closing && GetMessageW(&message, nullptr, 0, 0) > 0; doPostedWork()) {
        if (!onKey(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

void MainWindow::post(Work work)
{
    const ScopedLock lock(m_lock);
    m_posted.push_back(std::move(work));
    // An empty message that wakes GetMessageW. Without it the work would wait for the next real
    // message.
    PostMessageW(m_window.get(), WM_NULL, 0, 0);
}

void MainWindow::postCommand(const Command* command)
{
    // Lookups pass null for an unknown id, and a submenu has no action. The state is tested here
    // because a key press does not go through a menu that would block a disabled entry.
    if (!command || !command->enabled || !command->run)
        return;
    // Copies the action, since the command belongs to a menu or toolbar that may be replaced
    // before the work runs.
    post([this, run = command->run] {
        run();
        m_treeIsStale = true;
    });
}

void MainWindow::doPostedWork()
{
    // Takes the whole queue under the lock and runs it without, so that work can post more and
    // other threads are not held up.
    const auto takePosted = [this] {
        const ScopedLock lock(m_lock);
        return std::exchange(m_posted, {});
    };

    // Repeats until a round finds nothing new; work posted by work is done in the next round.
    for (auto batch = takePosted(); !batch.empty() && !m_closing; batch = takePosted()) {
        for (const Work& work : batch)
            work();
        // One update serves the whole batch, however many changes it brought. The mark is cleared
        // first so that one set during the update is kept.
        if (std::exchange(m_treeIsStale, false))
            m_parts->tree.update();
        showSelection();
        // The host's log is for tests, and here would only grow.
        m_host.clearLog();
    }
}

void MainWindow::follow(const Notification& notification)
{
    m_treeIsStale = true;
    // The item to select may be new, and find sees only what the tree holds.
    if (notification.flags & kNotifySelect)
        m_parts->tree.update();
    const auto place = m_parts->tree.find(notification.objectId, notification.machine);
    // Otherwise, if the shown item reports kNotifyRefreshed with all its bits set, forgetting it
    // makes showSelection build the views again.
    if (place && (notification.flags & kNotifySelect))
        goTo(*place);
    else if (place == m_parts->shown && (notification.flags & kNotifyRefreshed) == kNotifyRefreshed)
        m_parts->shown.reset();
}

void MainWindow::showSelection()
{
    const Place selected = m_parts->tree.selection();
    const std::wstring name = m_outline.nameOf(selected);
    // Views are replaced only for another place, a new name or a forgotten one, so ordinary work
    // leaves them alone.
    if (m_parts->shown != selected || m_parts->shownName != name) {
        const CWaitCursor waiting;
        m_parts->shown = selected;
        m_parts->shownName = name;
        m_parts->views.show(selected);
        // The focus may have gone with the old views.
        if (GetActiveWindow() == m_window.get() && !IsChild(m_window.get(), GetFocus()))
            SetFocus(m_parts->tree.window());
    }

    // The toolbar and menu bar are renewed each time, as commands can change their state while the
    // selection stays.
    Commands buttons{createNewCommand(), refreshCommand(), reportCommand()};
    appendGroup(buttons, connectionCommands());
    appendGroup(buttons, toolbarOf(m_outline, selected));
    m_parts->toolbar.show(std::move(buttons));

    // The window gets the new menu before the assignment destroys the old one, so it does not hold
    // a dead handle in between. SetMenu itself does not destroy the menu it replaces.
    NativeMenu menuBar(CreateMenu(), menuBarCommands());
    SetMenu(m_window.get(), menuBar.get());
    m_parts->menuBar = std::move(menuBar);

    SetWindowTextW(m_window.get(), (name + L" - " + kTitle).c_str());
    showStatus(Outline::describe(selected));
}

void MainWindow::goTo(const Place& place)
{
    // A place that was just created has no line until the tree is updated. The views follow when
    // the batch ends with showSelection.
    m_parts->tree.update();
    m_parts->tree.select(place);
    SetFocus(m_parts->tree.window());
}

Command MainWindow::createNewCommand()
{
    // Asks for the device folder of the selected machine, so the command works from any item of
    // that system. It is disabled while the list is empty, as for an offline machine.
    const Commands entries = createNewListOf(m_outline, deviceFolderOf(m_parts->tree.selection().machine),
                                             [this](const Place& created) { goTo(created); });
    return {.text = L"Create &New", .enabled = !entries.empty(), .icon = ownIcon(IDI_CREATE_NEW), .submenu = entries};
}

Command MainWindow::renameCommand()
{
    // Only opens the edit field in the tree. The new name arrives in onNotify.
    return {.text = L"Rena&me",
            .run = [this] { m_parts->tree.editSelection(); },
            .enabled = m_outline.hasFlag(m_parts->tree.selection(), kItemRenamable)};
}

Command MainWindow::deleteCommand()
{
    const Place place = m_parts->tree.selection();
    // Holds the item it was offered for, so a later change of selection does not redirect the
    // deletion. The item is used without a test because postCommand does not run a disabled
    // command.
    return {.text = L"&Delete",
            .run = [item = m_outline.itemOf(place)] { item->Delete(FALSE); },
            .enabled = m_outline.hasFlag(place, kItemDeletable)};
}

Command MainWindow::refreshCommand()
{
    const auto refresh = [this] {
        if (const auto item = m_outline.itemOf(m_parts->tree.selection()))
            item->Notify(kItemRefresh, 0);
        // Makes showSelection build the views again, even for a place without an item.
        m_parts->shown.reset();
    };
    return {.text = L"&Refresh", .run = refresh, .icon = ownIcon(IDI_REFRESH)};
}

Command MainWindow::reportCommand()
{
    return {.text = L"&Save Report...",
            .run = [this] { saveReport(); },
            .icon = ownIcon(IDI_REPORT),
            .tip = L"Saves the technical-support report of all systems as a web page."};
}

Commands MainWindow::connectionCommands()
{
    const Place place = m_parts->tree.selection();
    // Only the node of a remote system can be connected or disconnected; the local one has no
    // machine name.
    if (place.id != kSystem || place.machine.empty())
        return {};
    const bool online = isOnline(place.machine);
    return {{.text = online ? L"Take &Offline" : L"Bring &Online",
             .run = [=] { setConnectionState(place.machine, online ? kRemoteOffline : kRemoteOnline); },
             .icon = ownIcon(online ? IDI_OFFLINE : IDI_SYSTEM),
             .tip = L"Pulls the network cable of this system, or plugs it back in."}};
}

Commands MainWindow::menuBarCommands()
{
    const Command exit{.text = L"E&xit", .run = [this] { m_closing = true; }};
    // The empty entry under File is a separator. The module's menus follow these three.
    Commands menus{
        {.text = L"&File", .submenu = {createNewCommand(), withKey(reportCommand(), L"Ctrl+S"), {}, exit}},
        {.text = L"&Edit", .submenu = {withKey(renameCommand(), L"F2"), withKey(deleteCommand(), L"Del")}},
        {.text = L"&View", .submenu = {withKey(refreshCommand(), L"F5")}},
    };
    std::ranges::move(moduleMenusOf(m_outline), std::back_inserter(menus));
    return menus;
}

Commands MainWindow::contextCommands()
{
    const Place place = m_parts->tree.selection();
    Commands commands = connectionCommands();
    // Offered only on the device folder itself, unlike the toolbar's button.
    if (place == deviceFolderOf(place.machine))
        commands.push_back(createNewCommand());
    appendGroup(commands, contextMenuOf(m_outline, place));

    Commands own{withKey(refreshCommand(), L"F5")};
    // Left out rather than disabled when the item cannot be renamed. It goes before Refresh.
    if (const Command rename = renameCommand(); rename.enabled)
        own.insert(own.begin(), withKey(rename, L"F2"));
    appendGroup(commands, own);
    return commands;
}

void MainWindow::showMenu(const Commands& commands, POINT point)
{
    const NativeMenu menu(CreatePopupMenu(), commands);
    // Lets WM_MENUSELECT look up tips in this menu while it is open. It points to a local, so it
    // is cleared as soon as the menu closes.
    m_parts->openPopup = &menu;
    const UINT chosen =
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, m_window.get(), nullptr);
    m_parts->openPopup = nullptr;
    // The popup returns the choice instead of sending WM_COMMAND, with 0 for none, which finds no
    // command. The action is copied before the menu goes.
    postCommand(menu.find(chosen));
}

void MainWindow::showStatus(const std::wstring& text) const
{
    send(m_statusBar, SB_SETTEXTW, SBT_NOBORDERS, text.c_str());
}

int MainWindow::ask(const std::wstring& text, const std::wstring& caption, UINT type) const
{
    // Owned by the popup that was last active, so the box does not open behind another dialog.
    return MessageBoxW(GetLastActivePopup(m_window.get()), text.c_str(), caption.empty() ? kTitle : caption.c_str(),
                       type);
}

void MainWindow::saveReport()
{
    wchar_t path[MAX_PATH] = L"Report.html";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_window.get();
    // Pairs of label and pattern, ended by two nulls; the literal supplies the last one itself.
    dialog.lpstrFilter = L"Web pages (*.html)\0*.html\0";
    dialog.lpstrDefExt = L"html";
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    // The dialog keeps only a pointer, so the string has to live until it closes.
    const std::wstring folder = reportFolder();
    dialog.lpstrInitialDir = folder.c_str();
    // OFN_NOCHANGEDIR keeps the dialog from changing the program's current folder.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    bool chosen = false;
    // The dialog finds the shell's folders only there.
    m_registry.withRealRegistry([&] { chosen = GetSaveFileNameW(&dialog); });
    if (!chosen)
        return;

    const CWaitCursor waiting;
    std::ofstream file(std::filesystem::path(path), std::ios::binary);
    // The flush is part of the test, since a full disk may show only when the buffer is written. A
    // file that could not be opened fails here too.
    if (!(file << reportOf(m_outline) << std::flush))
        ask(L"The report could not be saved as " + std::wstring(path) + L'.', kTitle, MB_ICONERROR);
}

void MainWindow::layOut()
{
    // Both bars size themselves on these messages, and their heights are read afterwards.
    send(m_parts->toolbar.window(), TB_AUTOSIZE);
    send(m_statusBar, WM_SIZE);
    RECT client{};
    GetClientRect(m_window.get(), &client);
    const int top = heightOf(m_parts->toolbar.window()) + 2;
    const int bottom = client.bottom - heightOf(m_statusBar);
    // Leaves each pane 120 pixels, and the tree wins if there is no room for both: a width of 950
    // in a client area of 1000 becomes 880, and 320 in one of 200 becomes 120. m_treeWidth keeps
    // the wish, so the tree grows back with the window.
    const int split = std::max(kNarrowestPane, std::min<int>(m_treeWidth, client.right - kNarrowestPane));
    place(m_parts->tree.window(), {0, top, split, bottom});
    m_parts->views.moveTo({split + kSplitterWidth, top, client.right, bottom});
}

bool MainWindow::onKey(const MSG& message)
{
    // The root test leaves keys typed in dialogs alone.
    if (message.message != WM_KEYDOWN || GetAncestor(message.hwnd, GA_ROOT) != m_window.get())
        return false;

    // A view has a rename and a delete of its own.
    const bool inTree = message.hwnd == m_parts->tree.window();
    // Stays without an action for F6, which only moves the focus; postCommand then ignores it.
    Command command;
    if (message.wParam == VK_F5)
        command = refreshCommand();
    else if (message.wParam == 'S' && GetKeyState(VK_CONTROL) < 0)
        command = reportCommand();
    else if (message.wParam == VK_F2 && inTree)
        command = renameCommand();
    else if (message.wParam == VK_DELETE && inTree)
        command = deleteCommand();
    else if (message.wParam == VK_F6 && inTree)
        m_parts->views.focusView();
    else if (message.wParam == VK_F6)
        SetFocus(m_parts->tree.window());
    else
        return false;
    postCommand(&command);
    // The key counts as used even when its command is disabled, so the control does not get it.
    return true;
}

LRESULT MainWindow::onNotify(const NMHDR& header)
{
    TreePane& tree = m_parts->tree;
    if (header.hwndFrom == m_parts->views.tabs() && header.code == TCN_SELCHANGE) {
        post([this] { m_parts->views.showChosenTab(); });
    } else if (header.hwndFrom == m_parts->toolbar.window() && header.code == TBN_DROPDOWN) {
        const UINT id = reinterpret_cast<const NMTOOLBARW&>(header).iItem;
        if (const Command* button = m_parts->toolbar.find(id))
            showMenu(button->submenu, m_parts->toolbar.pointBelow(id));
    } else if (header.hwndFrom != tree.window()) {
        return 0;
    } else if (header.code == TVN_SELCHANGEDW) {
        // Empty on purpose: any posted work makes doPostedWork end with showSelection, which picks
        // up the new selection.
        post([] {});
    } else if (header.code == TVN_BEGINLABELEDITW) {
        const HTREEITEM line = reinterpret_cast<const NMTVDISPINFOW&>(header).item.hItem;
        const Place place = tree.placeOf(line);
        // TRUE stops the edit before it begins.
        if (!m_outline.hasFlag(place, kItemRenamable))
            return TRUE;
        tree.noteEdit(line);
        // The field starts with the item's name for editing, which need not be the text of the
        // line. Without one it keeps that text.
        if (CvlBStr name; m_outline.itemOf(place)->GetEditName(name.put()) == S_OK)
            SetWindowTextW(reinterpret_cast<HWND>(send(tree.window(), TVM_GETEDITCONTROL)), name.get());
    } else if (header.code == TVN_ENDLABELEDITW) {
        // The line keeps its old text until the item has taken the new name.
        const TVITEMW& line = reinterpret_cast<const NMTVDISPINFOW&>(header).item;
        tree.noteEdit(nullptr);
        // The text is null when the user cancelled. It is copied because the control owns it only
        // during this message.
        if (const auto item = m_outline.itemOf(tree.placeOf(line.hItem)); item && line.pszText)
            post([item, name = CvlBStr(line.pszText)] { item->SetName(name.get()); });
    }
    return 0;
}

// An empty result leaves the message to DefWindowProcW; a value is the final answer.
std::optional<LRESULT> MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // These macros keep the sign. Coordinates are negative left of the main screen, or when a drag
    // leaves the window. Only mouse and context menu messages use the point.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message == customCloseMessage() ? WM_CLOSE : message) {
    case WM_CLOSE:
        // The window is not destroyed here. The loop in run() ends, and its cleanup comes first.
        post([this] { m_closing = true; });
        return 0;
    case WM_SIZE:
        layOut();
        return 0;
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = kSmallestSize;
        return 0;
    case WM_ACTIVATE:
        // Remembers the focused child so that WM_SETFOCUS can give the focus back on return.
        if (LOWORD(wParam) == WA_INACTIVE && IsChild(m_window.get(), GetFocus()))
            m_focus = GetFocus();
        return std::nullopt;
    case WM_SETFOCUS:
        // A child that is gone or hidden, or none at all, fails the test, and the tree gets the
        // focus.
        SetFocus(IsWindowVisible(m_focus) ? std::exchange(m_focus, nullptr) : m_parts->tree.window());
        return 0;
    case WM_LBUTTONDOWN:
        // The children cover all but the splitter, so a press here starts a drag. The capture
        // keeps the moves coming outside the strip.
        SetCapture(m_window.get());
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == m_window.get()) {
            // Taken as it is; layOut limits it.
            m_treeWidth = point.x;
            layOut();
        }
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        return 0;
    case WM_NOTIFY:
        return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
        // A menu sends 0 here and a control its window, which decides whose ids apply.
        if (lParam == 0)
            postCommand(m_parts->menuBar.find(LOWORD(wParam)));
        else if (reinterpret_cast<HWND>(lParam) == m_parts->toolbar.window())
            postCommand(m_parts->toolbar.find(LOWORD(wParam)));
        return 0;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) != m_parts->tree.window())
            return std::nullopt;
        if (const auto where = m_parts->tree.selectForMenu(point)) {
            post([this, where] {
                // The click may have moved the selection, so the window catches up before the menu
                // blocks.
                showSelection();
                showMenu(contextCommands(), *where);
            });
        }
        return 0;
    case WM_MENUSELECT: {
        // For an entry that opens a submenu Windows passes its position, not its id. Positions lie
        // below kFirstId, so nothing is found and the status is blank. When the menu closes,
        // lParam is 0 and the description returns.
        const Command* entry = (m_parts->openPopup ? *m_parts->openPopup : m_parts->menuBar).find(LOWORD(wParam));
        showStatus(entry ? entry->tip : lParam ? L"" : Outline::describe(m_parts->tree.selection()));
        return 0;
    }
    case WM_MEASUREITEM:
        NativeMenu::measureIcon(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        NativeMenu::drawIcon(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return std::nullopt;
    }
}

LRESULT MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    std::optional<LRESULT> answer;
    // Null until the constructor has built the parts, and again once run() has let go of them.
    if (auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        guarded([&] { answer = self->handle(message, wParam, lParam); });
    return answer ? *answer : DefWindowProcW(window, message, wParam, lParam);
}

} // namespace explorer
