#pragma once

#include "standins/model/DriverCall.h"
#include "support/ui/Geometry.h"
#include "tests/fixture/FrameworkTest.h"

#include <filesystem>

struct HelpRequest {
    HWND owner = nullptr;
    std::string file;
    DWORD_PTR context = 0;
    bool operator==(const HelpRequest&) const = default;
};

/// The registered messages with the given names that reach this thread's windows, as "name wParam lParam", while it
/// lives.
class PostedMessages {
public:
    explicit PostedMessages(std::vector<std::string> names);
    ~PostedMessages();
    PostedMessages(const PostedMessages&) = delete;
    PostedMessages& operator=(const PostedMessages&) = delete;

    std::vector<std::string> seen;

private:
    static LRESULT CALLBACK note(int code, WPARAM removal, LPARAM message) noexcept;

    std::vector<std::string> m_names;
    HHOOK m_hook = nullptr;
};

/// A provider in English, one device, and a check that no window stays behind and no owner stays disabled.
class PanelFixture : public FrameworkTest {
protected:
    PanelFixture();
    ~PanelFixture() override;

    /// What the module has asked HTML Help to show.
    static std::vector<HelpRequest>& helpRequests();

    /// The module's dialogs and panel frames.
    static std::vector<HWND> openFrames();

    /// Moves the driver's installation to a folder of the test's own that has just this file and those added before.
    void install(const std::string& file, const std::string& content = {});
    void installLibrary();

    /// A user step that presses a button of the sheet that the panel is a page of.
    static standin::PanelAction pressesSheetButton(int id);

    static HWND frameOf(const standin::ScriptedPanel& panel) { return GetAncestor(panel.frontPanel(), GA_ROOT); }
    static std::string textOf(HWND window);
    /// Whether the focus is on the front panel or one of its controls.
    static bool hasFocus(const standin::ScriptedPanel& panel)
    {
        const HWND focus = GetFocus();
        return focus && (focus == panel.frontPanel() || IsChild(panel.frontPanel(), focus));
    }
    /// The line that writesTo() has for the dispatcher of the panel.
    static std::string dispatcherWrite(const std::wstring& program);

    /// The user of a message-box panel: notes "MessageBox.gxt title message box-type", then confirms a box that says
    /// "First?" and cancels any other, so that each answer shows whose it is.
    static standin::PanelAction notesAndAnswersBox(std::vector<std::string>& opened);
    /// The answers that message boxes have written into the panel, in order.
    static std::vector<std::string> boxAnswersTo(const std::wstring& program);

    const HWND mainWindow = host.mainWindow();
    const std::string installed = narrow(standin::installationFolder());
    const std::string ownFolder = "C:\\panel-test-" + std::to_string(GetCurrentProcessId()) + '\\';
    const GUID device = standin::addDevice(kClassStandaloneDevice, L"Dev1");
    tStatus2 status;
};

inline bool operator==(const SIZE& a, const SIZE& b)
{
    return a.cx == b.cx && a.cy == b.cy;
}

inline void PrintTo(const SIZE& size, std::ostream* out)
{
    *out << size.cx << " x " << size.cy;
}
