#include "tests/panels/PanelFixture.h"

#include "surroundings/installation/Language.h"

#include <htmlhelp.h>

#include <fstream>

namespace {

std::vector<HelpRequest> g_helpRequests;

BOOL CALLBACK noteFrame(HWND window, LPARAM frames)
{
    char className[64]{};
    GetClassNameA(window, className, sizeof className);
    if (const std::string_view name = className; name == "#32770" || name.starts_with("vltkfuiu"))
        reinterpret_cast<std::vector<HWND>*>(frames)->push_back(window);
    return TRUE;
}

} // namespace

// Takes the place of Windows' own in this program.
HWND WINAPI HtmlHelpA(HWND owner, LPCSTR file, UINT command, DWORD_PTR context)
{
    EXPECT_EQ(command, 15U);
    g_helpRequests.push_back({owner, file, context});
    return nullptr;
}

PanelFixture::PanelFixture()
{
    g_helpRequests.clear();
    tTKFuiProviderUtils::initLanguage(status);
    standin::setAttribute(device, kAttrDeviceIdentifier, L"Dev1");
}

PanelFixture::~PanelFixture()
{
    EXPECT_THAT(openFrames(), testing::IsEmpty());
    EXPECT_EQ(GetWindow(mainWindow, GW_CHILD), nullptr);
    EXPECT_TRUE(IsWindowEnabled(mainWindow));
    std::filesystem::remove_all(ownFolder);
}

std::vector<HelpRequest>& PanelFixture::helpRequests()
{
    return g_helpRequests;
}

std::vector<HWND> PanelFixture::openFrames()
{
    std::vector<HWND> frames;
    EnumThreadWindows(GetCurrentThreadId(), noteFrame, reinterpret_cast<LPARAM>(&frames));
    return frames;
}

void PanelFixture::install(const std::string& file, const std::string& content)
{
    registry.setText(standin::kLegacyDriverKey, L"HWConfigPath", widen(ownFolder + "config"));
    const std::filesystem::path path(ownFolder + file);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << content;
}

void PanelFixture::installLibrary()
{
    install("config\\main.pvb");
    install("config\\main.ini");
}

standin::PanelAction PanelFixture::pressesSheetButton(int id)
{
    return [id](standin::ScriptedPanel& page) { SendMessageA(frameOf(page), WM_COMMAND, id, 0); };
}

std::string PanelFixture::textOf(HWND window)
{
    char text[256]{};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string PanelFixture::dispatcherWrite(const std::wstring& program)
{
    const auto* dispatcher = standin::lastPanel(program)->dispatcher();
    EXPECT_NE(dispatcher, nullptr);
    return "Dispatcher: u32 " + std::to_string(reinterpret_cast<std::uintptr_t>(dispatcher));
}

namespace {
PostedMessages* g_posted = nullptr;
}

PostedMessages::PostedMessages(std::vector<std::string> names) : m_names(std::move(names))
{
    g_posted = this;
    m_hook = SetWindowsHookExW(WH_GETMESSAGE, &note, nullptr, GetCurrentThreadId());
    EXPECT_NE(m_hook, nullptr);
}

PostedMessages::~PostedMessages()
{
    UnhookWindowsHookEx(m_hook);
    g_posted = nullptr;
}

LRESULT CALLBACK PostedMessages::note(int code, WPARAM removal, LPARAM message) noexcept
{
    const MSG& posted = *reinterpret_cast<const MSG*>(message);
    if (code == HC_ACTION && removal == PM_REMOVE && g_posted) {
        for (const std::string& name : g_posted->m_names) {
            if (posted.message == RegisterWindowMessageA(name.c_str()))
                g_posted->seen.push_back(name + ' ' + std::to_string(posted.wParam) + ' ' +
                                         std::to_string(posted.lParam));
        }
    }
    return CallNextHookEx(nullptr, code, removal, message);
}

standin::PanelAction PanelFixture::notesAndAnswersBox(std::vector<std::string>& opened)
{
    return [&opened](standin::ScriptedPanel& box) {
        const std::wstring message = box.text(L"Message");
        opened.push_back("MessageBox.gxt " + textOf(frameOf(box)) + ' ' + narrow(message) + ' ' +
                         std::to_string(box.get<std::uint32_t>(L"boxType")));
        message == L"First?" ? box.pressOk() : box.pressCancel();
    };
}

std::vector<std::string> PanelFixture::boxAnswersTo(const std::wstring& program)
{
    std::vector<std::string> answers;
    std::ranges::copy_if(standin::writesTo(program), std::back_inserter(answers),
                         [](const std::string& write) { return write.starts_with("modalDialogRetVal:"); });
    return answers;
}
