#pragma once

#include "standins/explorer/TreePane.h"
#include "standins/explorer/ViewPane.h"
#include "standins/model/Installation.h"

namespace explorer {

/// The explorer's window.
///
/// The module dispatches messages while its dialogs are open, and calls the host on any thread. So a message or a call
/// only leaves work behind, and run() does that work when nothing else is under way.
class MainWindow {
public:
    /// Makes itself the host's window. The host must not be connected yet.
    MainWindow(standin::Host& host, const standin::PrivateRegistry& registry);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow();

    /// Shows the window until it is closed. Afterwards it holds nothing of the module's.
    void run();

private:
    using Work = std::function<void()>;

    /// All that holds references to the module.
    struct Parts {
        Parts(HWND window, const Outline& outline);

        Toolbar toolbar;
        TreePane tree;
        ViewPane views;
        NativeMenu menuBar;
        const NativeMenu* openPopup = nullptr;
        std::optional<Place> shown; ///< whose views are open
        std::wstring shownName;
    };

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    std::optional<LRESULT> handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onNotify(const NMHDR& header);
    bool onKey(const MSG& message);
    void layOut();

    void listenToHost();
    void post(Work work);
    void postCommand(const Command* command);
    void doPostedWork();
    void follow(const standin::Notification& notification);
    void showSelection();
    void goTo(const Place& place);

    Command createNewCommand();
    Command renameCommand();
    Command deleteCommand();
    Command refreshCommand();
    Command reportCommand();
    Commands connectionCommands();
    Commands menuBarCommands();
    Commands contextCommands();

    void showMenu(const Commands& commands, POINT point);
    void showStatus(const std::wstring& text) const;
    int ask(const std::wstring& text, const std::wstring& caption, UINT type) const;
    void saveReport();

    standin::Host& m_host;
    const standin::PrivateRegistry& m_registry;
    const Outline m_outline;
    UniqueWindow m_window;
    HWND m_statusBar = nullptr;
    HWND m_focus = nullptr; ///< while another window is active
    std::optional<Parts> m_parts;
    int m_treeWidth;
    bool m_closing = false;
    bool m_treeIsStale = false;

    Brindle::CvlCS m_lock;
    std::vector<Work> m_posted GUARDED_BY(m_lock);
};

} // namespace explorer
