// The stand-in explorer, run as the program that it is.

#include "standins/model/Installation.h"

#include <gmock/gmock.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

using testing::HasSubstr;
using testing::Optional;

namespace {

// Two minutes bound the waits for idling, windows, the dialog and the process's end. A wait ends
// as soon as its condition holds, so the length costs time only when something fails.
constexpr DWORD kPatienceMs = 120'000;

/// Memory in another process, for the messages of its controls that carry a pointer.
class RemoteBuffer {
public:
    // With a null address, MEM_COMMIT reserves and commits the pages in one step. The handle is
    // borrowed and has to stay open as long as the buffer, because the destructor uses it again.
    RemoteBuffer(HANDLE process, std::size_t size)
        : m_process(process), m_address(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE))
    {}
    // MEM_RELEASE demands a size of 0 and the very address that the allocation returned, so
    // m_address stays unchanged from construction on.
    ~RemoteBuffer() { VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE); }
    // A copy would release the same region a second time.
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    // The result is an address in the other process. Here it serves as a number to put into a
    // message or a structure; this process must not read through it.
    void* address(std::size_t offset = 0) const { return static_cast<char*>(m_address) + offset; }

    void write(const void* data, std::size_t size, std::size_t offset = 0) const
    {
        WriteProcessMemory(m_process, address(offset), data, size, nullptr);
    }

    void read(void* data, std::size_t size, std::size_t offset = 0) const
    {
        ReadProcessMemory(m_process, address(offset), data, size, nullptr);
    }

private:
    HANDLE m_process;
    void* m_address;
};

/// Waits, without pumping, until another process's windows show what `shown` looks for.
bool becomes(const std::function<bool()>& shown)
{
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 0x20, so 32 ms. Sleep(0) gives up the rest of the time slice between two looks.
    for (const DWORD start = GetTickCount(); GetTickCount() - start < kPatienceMs; Sleep(0)) {
        if (shown())
            return true;
    }
    return false;
}

/// A running explorer whose standard output and standard error lead into one pipe.
class Explorer {
public:
    // Without `withOutput` the explorer gets a standard output that it can't write to, while its
    // standard error still reaches the pipe.
    explicit Explorer(const std::wstring& arguments, bool withOutput = true)
    {
        // TRUE makes both ends of the pipe inheritable. The explorer can use them as standard
        // handles only because of this and of the TRUE for inheritance in CreateProcessW.
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        // The write end is local so that this process gives it up when the constructor returns.
        // Were it a member, the pipe would stay open after the explorer's end, and output() would
        // wait for ever.
        UniqueHandle writeEnd;
        CreatePipe(m_output.put(), writeEnd.put(), &inherited, 0);

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        // The read end is a valid handle that refuses writing, which makes the explorer's writes
        // to standard output fail.
        startup.hStdOutput = withOutput ? writeEnd.get() : m_output.get();
        startup.hStdError = writeEnd.get();
        // The string is not const, since CreateProcessW may write into the command line it is
        // given. The quotes keep a folder with spaces in one piece.
        std::wstring command = L'"' + standin::installationFolder() + L"Orvikan\\orvikan.exe\" " + arguments;
        PROCESS_INFORMATION process{};
        // A constructor can't use the ASSERT macros, which return from the function. After a
        // failure it goes on with the null handles of the zeroed `process`.
        EXPECT_TRUE(
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process));
        m_process.reset(process.hProcess);
        m_thread.reset(process.hThread);
    }

    // A test that stops at a failed ASSERT leaves no explorer running. For one that has already
    // ended, the call changes nothing. The handles are still open here, as members go after the
    // destructor's body.
    ~Explorer() { TerminateProcess(m_process.get(), EXIT_FAILURE); }

    /// Waits until the explorer is ready for the user.
    HWND window() const
    {
        // The main window is looked up once the explorer has finished starting and waits for
        // input; a search made earlier could come before the window exists.
        WaitForInputIdle(m_process.get(), kPatienceMs);
        // Each hit is handed back as the place to search on from, so the loop goes through the
        // top-level windows of that class until one belongs to this explorer's first thread. A
        // window of another running explorer is passed over. Null means that none was found.
        HWND found = nullptr;
        do
            found = FindWindowExW(nullptr, found, L"OrvikanMainWindow", nullptr);
        while (found && GetWindowThreadProcessId(found, nullptr) != GetThreadId(m_thread.get()));
        return found;
    }

    /// All that it writes until it ends.
    std::string output() const
    {
        // The reading ends when the last write end closes, normally with the explorer, and has no
        // time limit. What is read has left the pipe, so a second call returns an empty string.
        // For long output call this before exitStatus(): an explorer blocked on a full pipe would
        // not end.
        std::string text;
        char buffer[4096];
        for (DWORD count = 0; ReadFile(m_output.get(), buffer, sizeof buffer, &count, nullptr) && count != 0;)
            text.append(buffer, count);
        return text;
    }

    // The handle remains this object's; whoever borrows it must not close it or outlive the
    // explorer.
    HANDLE process() const { return m_process.get(); }

    DWORD exitStatus() const
    {
        // If the time runs out, the status read below is STILL_ACTIVE, 259, so a hanging explorer
        // fails a comparison with 0 or 1.
        WaitForSingleObject(m_process.get(), kPatienceMs);
        DWORD status = STILL_ACTIVE;
        GetExitCodeProcess(m_process.get(), &status);
        return status;
    }

private:
    UniqueHandle m_output;
    UniqueHandle m_process;
    // Kept for its thread id, by which window() recognises the explorer's own window.
    UniqueHandle m_thread;
};

TEST(ExplorerAbroad, PrintsWhatItWouldShowInTheUsersLanguage)
{
    // Each string is searched for on its own, so the strings of one language may stand anywhere in
    // the listing. Within a string, line breaks and indentation count too. The Task2 piece also
    // fixes an order: a plain comparison of characters would put Task10 first.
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

    // With --print the explorer ends by itself, so output() can be called without asking it to
    // close.
    const Explorer explorer(L"--print");
    const std::string listing = explorer.output();

    // The listing is added to the failure message and includes what went to standard error, since
    // both share the pipe.
    EXPECT_EQ(explorer.exitStatus(), 0U) << listing;
    // The sublanguage is dropped: 0x0407 and 0x0C07, German in Germany and in Austria, both become
    // 0x07. For a language without an entry, at() throws and the test fails.
    for (const std::string& lines : linesByLanguage.at(PRIMARYLANGID(GetUserDefaultLangID())))
        EXPECT_THAT(listing, HasSubstr(lines));
}

TEST(Explorer, FailsWhenItsListingCannotBeWritten)
{
    const Explorer explorer(L"--print", false);

    // Equality, not a substring: no part of the listing may have reached the pipe beside the
    // message.
    EXPECT_EQ(explorer.output(), "orvikan: the listing could not be written\n");
    EXPECT_EQ(explorer.exitStatus(), 1U);
}

TEST(ExplorerWithFocus, ClosesOnTheModulesRequestWithNothingLeftOpen)
{
    const Explorer explorer(L"");
    HWND window = explorer.window();
    ASSERT_NE(window, nullptr);

    // Registering the same string yields the same message number in both processes, so no number
    // needs to be agreed on.
    PostMessageA(window, RegisterWindowMessageA("VL:OVK:CustomClose"), 0, 0);

    // This has to come first and has to be an ASSERT: it waits for a limited time, whereas
    // output() would block on an explorer that is still running.
    ASSERT_EQ(explorer.exitStatus(), 0U);
    EXPECT_EQ(explorer.output(), "");
}

/// The whole of a file, or nothing where there is none.
std::optional<std::string> contentsOf(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    // A missing file gives nullopt and an existing empty one gives an empty string, so a
    // comparison can tell them apart.
    if (!stream)
        return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(stream), {}};
}

TEST(ExplorerWithFocus, SavesItsReportInTheFolderThatItsEnvironmentNames)
{
    // Without that name it offers the reports folder beside the installation, where the user's reports are.
    const std::filesystem::path usersReport = standin::installationFolder() + L"..\\reports\\Report.html";
    // Read before the explorer starts, for the comparison at the end. Nothing before and nothing
    // after count as equal too.
    const std::optional<std::string> usersBefore = contentsOf(usersReport);
    // The process id keeps test runs that overlap in time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("explorer-reports-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directory(folder);
    // The explorer receives a copy of this process's environment when it is created, so the name
    // must be set before that.
    SetEnvironmentVariableW(L"ORVIKAN_REPORT_FOLDER", folder.c_str());
    // Declared before the explorer and therefore run after its destructor, which terminates the
    // process before its folder is removed. Later tests start without the name.
    const ScopeExit cleanUp([&] {
        SetEnvironmentVariableW(L"ORVIKAN_REPORT_FOLDER", nullptr);
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the clean-up.
        std::filesystem::remove_all(folder, ignored);
    });

    const Explorer explorer(L"");
    HWND window = explorer.window();
    ASSERT_NE(window, nullptr);

    // Its menus are out of another process's reach, but its toolbar's third button is Save Report.
    constexpr WPARAM kSaveReportButton = 3;
    HWND toolbar = FindWindowExW(window, nullptr, TOOLBARCLASSNAMEW, nullptr);
    ASSERT_NE(toolbar, nullptr);
    // Posted, not sent: a sent message would return only after the modal dialog had closed, and
    // closing it is up to this test.
    PostMessageW(window, WM_COMMAND, kSaveReportButton, reinterpret_cast<LPARAM>(toolbar));
    // Another process's dialog sends no event that this one could wait for.
    HWND dialog = window;
    // GetLastActivePopup returns the window itself while it has no active popup, so a different
    // handle means that the dialog is there.
    for (const DWORD start = GetTickCount(); dialog == window && GetTickCount() - start < kPatienceMs;)
        dialog = GetLastActivePopup(window);
    ASSERT_NE(dialog, window);
    // Posted behind the dialog's OK, the close comes once the report is written.
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    PostMessageA(window, RegisterWindowMessageA("VL:OVK:CustomClose"), 0, 0);

    ASSERT_EQ(explorer.exitStatus(), 0U);
    EXPECT_EQ(explorer.output(), "");
    // Optional fails on nullopt, so a report that was not written fails here as well.
    EXPECT_THAT(contentsOf(folder / "Report.html"), Optional(HasSubstr("Technical-Support Report")));
    EXPECT_TRUE(contentsOf(usersReport) == usersBefore) << "the user's report was written over";
}

/// The explorer's tree, read and driven from this process.
class ExplorerTree {
public:
    // The process handle is borrowed, so the explorer must live longer than this object. The tree
    // is looked for among the direct children of `window`; where there is none, window() returns
    // null.
    ExplorerTree(const Explorer& explorer, HWND window)
        : m_process(explorer.process()), m_tree(FindWindowExW(window, nullptr, WC_TREEVIEWW, nullptr))
    {}

    HWND window() const { return m_tree; }

    // The message carries plain values and no pointer to memory, so it needs no RemoteBuffer. The
    // items are handles that mean something to the explorer's tree alone. For TVGN_ROOT and
    // TVGN_CARET no line is needed.
    HTREEITEM next(UINT relation, HTREEITEM line = nullptr) const
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(m_tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(line)));
    }

    std::wstring textOf(HTREEITEM line) const
    {
        constexpr int kLength = 256;
        // One block holds both parts: the TVITEMW at offset 0 and the text right behind it. The
        // structure is copied byte for byte, so both processes must lay it out alike, with
        // pointers of the same size.
        const RemoteBuffer buffer(m_process, sizeof(TVITEMW) + kLength * sizeof(wchar_t));
        TVITEMW item{};
        item.mask = TVIF_TEXT;
        item.hItem = line;
        // The control follows this pointer inside the explorer, so it must be an address there and
        // not that of a local array.
        item.pszText = static_cast<wchar_t*>(buffer.address(sizeof item));
        item.cchTextMax = kLength;
        buffer.write(&item, sizeof item);
        if (!SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(buffer.address())))
            return {};
        wchar_t text[kLength] = L"";
        buffer.read(text, sizeof text, sizeof item);
        // Ends the text even if the buffer came back full; at most 255 characters are compared.
        text[kLength - 1] = L'\0';
        return text;
    }

    /// The child of `parent` with that text; null for the roots.
    HTREEITEM child(HTREEITEM parent, const std::wstring& text) const
    {
        // Goes from the first root or child from sibling to sibling. The match is exact, and the
        // first of several equal texts wins.
        for (HTREEITEM line = next(parent ? TVGN_CHILD : TVGN_ROOT, parent); line; line = next(TVGN_NEXT, line)) {
            if (textOf(line) == text)
                return line;
        }
        return nullptr;
    }

private:
    HANDLE m_process;
    HWND m_tree;
};

TEST(ExplorerWithFocus, EndsATreeEditWhoseLineGoesWhileTheEditKeepsTheFocus)
{
    const Explorer explorer(L"");
    const HWND window = explorer.window();
    ASSERT_NE(window, nullptr);
    const ExplorerTree tree(explorer, window);
    ASSERT_NE(tree.window(), nullptr);

    // Each result is the parent of the next search. As null stands for the roots, a missing link
    // sends the next search there instead of stopping it; the check on `task` catches the failure.
    const HTREEITEM system = tree.child(tree.child(nullptr, L"Remote Systems"), L"192.0.2.10 (Windows 10)");
    const HTREEITEM task = tree.child(tree.child(system, L"VL-Telvo Tasks"), L"EndOfLine");
    ASSERT_NE(task, nullptr);

    // Once the system is shown, the toolbar's fifth button takes it offline, and its lines go. A button takes no
    // focus, and the explorer asks nobody, so the edit of the task's label below keeps the focus throughout.
    SendMessageW(tree.window(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(system));
    // The title shows that the explorer has dealt with the selection, on which the toolbar button
    // acts. The view is needed because comparing two arrays would compare their addresses.
    ASSERT_TRUE(becomes([&] {
        wchar_t title[64] = L"";
        GetWindowTextW(window, title, std::size(title));
        return std::wstring_view(title) == L"192.0.2.10 (Windows 10) - Orvikan";
    }));
    constexpr WPARAM kTakeOfflineButton = 5;
    const HWND toolbar = FindWindowExW(window, nullptr, TOOLBARCLASSNAMEW, nullptr);

    const auto edit =
        reinterpret_cast<HWND>(SendMessageW(tree.window(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(task)));
    ASSERT_NE(edit, nullptr);
    // GetFocus would tell of this thread's own focus, so the explorer's thread is asked through
    // GetGUIThreadInfo, which requires cbSize to be set. Waiting for the focus makes sure that the
    // lines go during the edit.
    GUITHREADINFO focus{};
    focus.cbSize = sizeof focus;
    ASSERT_TRUE(becomes([&] {
        return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &focus) && focus.hwndFocus == edit;
    }));

    PostMessageW(window, WM_COMMAND, kTakeOfflineButton, reinterpret_cast<LPARAM>(toolbar));
    // The system's own line stays and merely loses its children, so its handle can still be asked
    // about here and below.
    ASSERT_TRUE(becomes([&] { return tree.next(TVGN_CHILD, system) == nullptr; }));
    // The control itself would leave the edit over whichever line took the place of the one that went.
    EXPECT_FALSE(IsWindow(edit));
    // The selection must not have moved to the edited line or to a neighbour.
    EXPECT_EQ(tree.next(TVGN_CARET), system);

    PostMessageA(window, RegisterWindowMessageA("VL:OVK:CustomClose"), 0, 0);
    ASSERT_EQ(explorer.exitStatus(), 0U);
    EXPECT_EQ(explorer.output(), "");
}

} // namespace
