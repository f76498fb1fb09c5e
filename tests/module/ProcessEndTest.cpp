// The explorer's process may end with the module loaded and its provider never shut down. By then its other threads
// are gone, wherever they were, so the module must neither wait for them nor take a lock that one of them may have
// held.

#include "tests/fixture/ModuleTest.h"

#include <string>

using namespace standin;

namespace {

/// In the environment of the process that plays the explorer: the inherited event that it sets just before it ends.
constexpr wchar_t kEndingVariable[] = L"PROCESS_END_TEST_ENDING";
constexpr UINT kExitCode = 23;
/// The process ended in 164 ms under emulation; the unload's wait for its uses would take 2 s on its own.
constexpr ULONGLONG kPromptly = 1500;
constexpr DWORD kPatience = 60'000;
/// Long past any prompt end: the process is stuck.
constexpr DWORD kStuck = 10'000;

/// The event to set just before the process ends, when this process plays the explorer; null when it does not.
HANDLE endingEvent()
{
    wchar_t text[32] = {};
    if (!GetEnvironmentVariableW(kEndingVariable, text, std::size(text)))
        return nullptr;
    return reinterpret_cast<HANDLE>(std::stoul(text));
}

struct Ended {
    DWORD exitCode = STILL_ACTIVE; ///< a crash or an abort gives a code of its own
    ULONGLONG milliseconds = 0;    ///< from just before ExitProcess until the process was over
};

/// Runs the current test again in a process of its own, which plays the explorer.
Ended runAsTheExplorer()
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const UniqueHandle ending(CreateEventA(&inherited, TRUE, FALSE, nullptr));

    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    std::wstring command = L'"' + std::wstring(program) + L"\" --gtest_filter=" + widen(test.test_suite_name()) + L'.' +
                           widen(test.name());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    SetEnvironmentVariableW(kEndingVariable, std::to_wstring(reinterpret_cast<std::uintptr_t>(ending.get())).c_str());
    PROCESS_INFORMATION started{};
    const bool made =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started);
    SetEnvironmentVariableW(kEndingVariable, nullptr);
    if (!made) {
        ADD_FAILURE() << "the explorer's process could not be started";
        return {};
    }
    const UniqueHandle process(started.hProcess), thread(started.hThread);

    Ended ended;
    const HANDLE endingOrGone[] = {ending.get(), process.get()};
    if (WaitForMultipleObjects(2, endingOrGone, FALSE, kPatience) == WAIT_OBJECT_0) {
        const ULONGLONG start = GetTickCount64();
        WaitForSingleObject(process.get(), kStuck);
        ended.milliseconds = GetTickCount64() - start;
    }
    GetExitCodeProcess(process.get(), &ended.exitCode);
    if (ended.exitCode == STILL_ACTIVE)
        TerminateProcess(process.get(), EXIT_FAILURE);
    return ended;
}

using ProcessEnd = ModuleTest;

TEST_F(ProcessEnd, EndsPromptlyAndCleanlyWhileTheStoreHoldsTheProvidersObservers)
{
    if (const HANDLE ending = endingEvent()) {
        // The explorer's side: a bound task has the store call the provider's observers, and nothing is shut down.
        const auto task = host.item(addTask(L"Task"));
        if (!task || openCount("store observer") == 0)
            ExitProcess(EXIT_FAILURE);
        SetEvent(ending);
        ExitProcess(kExitCode);
    }

    const Ended ended = runAsTheExplorer();
    EXPECT_EQ(ended.exitCode, kExitCode);
    EXPECT_LT(ended.milliseconds, kPromptly);
}

} // namespace
