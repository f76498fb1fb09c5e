// The stand-in explorer, run as the program that it is.

#include "standins/model/Installation.h"

#include <gmock/gmock.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>

using testing::HasSubstr;

namespace {

constexpr DWORD kPatienceMs = 120'000;

/// A running explorer whose standard output and standard error lead into one pipe.
class Explorer {
public:
    explicit Explorer(const std::wstring& arguments, bool withOutput = true)
    {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        UniqueHandle writeEnd;
        CreatePipe(m_output.put(), writeEnd.put(), &inherited, 0);

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = withOutput ? writeEnd.get() : m_output.get();
        startup.hStdError = writeEnd.get();
        std::wstring command = L'"' + standin::installationFolder() + L"Orvikan\\orvikan.exe\" " + arguments;
        PROCESS_INFORMATION process{};
        EXPECT_TRUE(
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process));
        m_process.reset(process.hProcess);
        m_thread.reset(process.hThread);
    }

    ~Explorer() { TerminateProcess(m_process.get(), EXIT_FAILURE); }

    /// Waits until the explorer is ready for the user.
    HWND window() const
    {
        WaitForInputIdle(m_process.get(), kPatienceMs);
        HWND found = nullptr;
        do
            found = FindWindowExW(nullptr, found, L"OrvikanMainWindow", nullptr);
        while (found && GetWindowThreadProcessId(found, nullptr) != GetThreadId(m_thread.get()));
        return found;
    }

    /// All that it writes until it ends.
    std::string output() const
    {
        std::string text;
        char buffer[4096];
        for (DWORD count = 0; ReadFile(m_output.get(), buffer, sizeof buffer, &count, nullptr) && count != 0;)
            text.append(buffer, count);
        return text;
    }

    DWORD exitStatus() const
    {
        WaitForSingleObject(m_process.get(), kPatienceMs);
        DWORD status = STILL_ACTIVE;
        GetExitCodeProcess(m_process.get(), &status);
        return status;
    }

private:
    UniqueHandle m_output;
    UniqueHandle m_process;
    UniqueHandle m_thread;
};

TEST(ExplorerAbroad, PrintsWhatItWouldShowInTheUsersLanguage)
{
    const std::map<WORD, std::vector<std::string>> linesByLanguage{
        {LANG_ENGLISH,
         {"Menu bar\n"
          "  Tools: VL-Telvo Configuration [Reassign Device Names to Default Values...; VL-Telvo USB Driver Selector]\n"
          "  Help: VL-Telvo [OVK Help for VL-Telvo; VL-Telvo Help; Trelloq]\n",
          "* Devices\n"
          "      Create new: Network VL-Telvo Devices; Simulated VL-Telvo Device or Modular Instrument\n",
          "* MissingBoard\n"
          "          Context menu: Create Task... (disabled); Configure TEDS... (disabled) | Configure... | Help "
          "[VL-Telvo Help]\n"
          "          Toolbar: Configure... | Create Task... (disabled); Configure TEDS... (disabled)\n"
          "          Views: Settings; Pinout\n",
          "Toolbar: Unreserve Network Device\n"
          "          Views: Network Settings; Settings\n",
          "* Task2\n"
          "          Context menu: Delete\n"
          "        * Task10\n",
          "* Unreachable\n"
          "              Views: Error\n"}},
        {LANG_GERMAN,
         {"Tools: VL-Telvo-Konfiguration [Gerätenamen auf Standardwerte zurücksetzen...;",
          "Toolbar: Konfigurieren... | Task erstellen...; TEDS konfigurieren...\n",
          "Views: Einstellungen; Anschlussbelegung\n"}},
        {LANG_FRENCH, {"Toolbar: Configurer... | Créer une tâche...; Configurer TEDS...\n"}},
        {LANG_JAPANESE, {"Context menu: タスクを作成...;"}},
        {LANG_KOREAN, {"Context menu: 태스크 만들기...;"}},
        {LANG_CHINESE, {"Context menu: 创建任务...;"}},
    };

    const Explorer explorer(L"--print");
    const std::string listing = explorer.output();

    EXPECT_EQ(explorer.exitStatus(), 0U) << listing;
    for (const std::string& lines : linesByLanguage.at(PRIMARYLANGID(GetUserDefaultLangID())))
        EXPECT_THAT(listing, HasSubstr(lines));
}

TEST(Explorer, FailsWhenItsListingCannotBeWritten)
{
    const Explorer explorer(L"--print", false);

    EXPECT_EQ(explorer.output(), "orvikan: the listing could not be written\n");
    EXPECT_EQ(explorer.exitStatus(), 1U);
}

TEST(ExplorerWithFocus, ClosesOnTheModulesRequestWithNothingLeftOpen)
{
    const Explorer explorer(L"");
    HWND window = explorer.window();
    ASSERT_NE(window, nullptr);

    PostMessageA(window, RegisterWindowMessageA("VL:OVK:CustomClose"), 0, 0);

    ASSERT_EQ(explorer.exitStatus(), 0U);
    EXPECT_EQ(explorer.output(), "");
}

TEST(ExplorerWithFocus, SavesItsReportUnderTheBuildFolder)
{
    // The installation lies in the build's folder.
    const std::wstring report = standin::installationFolder() + L"..\\reports\\Report.html";
    DeleteFileW(report.c_str());
    const Explorer explorer(L"");
    HWND window = explorer.window();
    ASSERT_NE(window, nullptr);

    // Its menus are out of another process's reach, but its toolbar's third button is Save Report.
    constexpr WPARAM kSaveReportButton = 3;
    HWND toolbar = FindWindowExW(window, nullptr, TOOLBARCLASSNAMEW, nullptr);
    ASSERT_NE(toolbar, nullptr);
    PostMessageW(window, WM_COMMAND, kSaveReportButton, reinterpret_cast<LPARAM>(toolbar));
    // Another process's dialog sends no event that this one could wait for.
    HWND dialog = window;
    for (const DWORD start = GetTickCount(); dialog == window && GetTickCount() - start < kPatienceMs;)
        dialog = GetLastActivePopup(window);
    ASSERT_NE(dialog, window);
    // Posted behind the dialog's OK, the close comes once the report is written.
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    PostMessageA(window, RegisterWindowMessageA("VL:OVK:CustomClose"), 0, 0);

    ASSERT_EQ(explorer.exitStatus(), 0U);
    EXPECT_EQ(explorer.output(), "");
    std::ifstream saved(std::filesystem::path(report), std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(saved), {}};
    EXPECT_THAT(page, HasSubstr("Technical-Support Report"));
    DeleteFileW(report.c_str());
}

} // namespace
