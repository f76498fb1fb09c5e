// After Uninitialize and FreeLibrary nothing points into the DLL, and it can be loaded again.

#include "tests/sweep/Roads.h"

#include <tlhelp32.h>

using namespace standin;
using namespace testing;

namespace {

std::set<DWORD> threadsOfThisProcess()
{
    const Unique<HANDLE, CloseHandle> snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    std::set<DWORD> ids;
    THREADENTRY32 thread{};
    thread.dwSize = sizeof thread;
    for (BOOL more = Thread32First(snapshot.get(), &thread); more; more = Thread32Next(snapshot.get(), &thread)) {
        if (thread.th32OwnerProcessID == GetCurrentProcessId())
            ids.insert(thread.th32ThreadID);
    }
    return ids;
}

/// Window classes cannot be listed, so they are noted as their windows are made.
std::set<std::string> g_classNames;

LRESULT CALLBACK noteClassName(int code, WPARAM window, LPARAM lParam) noexcept
{
    if (code == HCBT_CREATEWND)
        g_classNames.insert(classNameOf(reinterpret_cast<HWND>(window)));
    return CallNextHookEx(nullptr, code, window, lParam);
}

std::vector<std::string> classesPointingInto(HMODULE module, std::span<const BYTE> image)
{
    std::vector<std::string> names;
    std::ranges::copy_if(g_classNames, std::back_inserter(names), [&](const std::string& name) {
        WNDCLASSA description{};
        return GetClassInfoA(module, name.c_str(), &description) &&
               liesIn(image, reinterpret_cast<LONG_PTR>(description.lpfnWndProc));
    });
    return names;
}

TEST(Unloading, LeavesNothingBehindAfterAnyRoadAndTheNextLoadWorks)
{
    const PrivateRegistry registry;
    const Unique<HHOOK, UnhookWindowsHookEx> hook(
        SetWindowsHookExA(WH_CBT, noteClassName, nullptr, GetCurrentThreadId()));
    const UniqueWindow mainWindow = createMainWindow();
    std::size_t classesSeen = 0;

    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const auto threads = threadsOfThisProcess();
        std::optional<Module> module(std::in_place);
        const HMODULE handle = module->handle();
        const auto image = imageOf(handle);
        // The explorer, its store and the broker outlive the module, and check in the end that they hold nothing of it.
        Trip trip(*module, mainWindow.get(), {});
        road.travel(trip);
        EXPECT_EQ(trip.host.disconnect(), S_OK);
        classesSeen += classesPointingInto(handle, image).size();

        module.reset();
        ASSERT_FALSE(Module::isInMemory());
        ASSERT_THAT(windowsPointingInto(image), IsEmpty());
        ASSERT_THAT(looseEnds(), IsEmpty());
        EXPECT_THAT(classesPointingInto(handle, image), IsEmpty());
        EXPECT_EQ(threadsOfThisProcess(), threads);

        // Each of these would crash on a pointer that was left: a timer, an observer, the pretranslator.
        pumpMessages();
        addTask(L"Latecomer");
        setConnectionState(kRealTimeSystem, kRemoteOnline);
        EXPECT_FALSE(pretranslate({nullptr, WM_KEYDOWN, VK_TAB, 0, 0, {}}));
    }
    EXPECT_GT(classesSeen, 0U) << "this test no longer finds the module's window classes";
}

} // namespace
