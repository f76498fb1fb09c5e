/*
 * Tests the delay-load resolver with a real probe library, copied into temporary folders so that
 * the path of the copy that answers tells which search step found it. A test installs copies,
 * names the module's folder through runModuleFrom(), sets PATH where it matters, and then makes a
 * delayed call. The first call binds an import for the whole process, and PATH and the resolver's
 * folder are process-wide too, so each test needs a process in which the probe has not been
 * called.
 */
#include "support/DelayLoad.h"

#include "support/Holders.h"
#include "tests/support/probe/Probe.h"

#include <delayimp.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr char kProbe[] = "delayprobe.dll";

struct Failure {
    DWORD code = 0;
    DWORD error = 0;
    std::string library;
    std::string function;
};

/// Calls probeAbsent, records the structured exception, and lets the call go on to a function of its own.
Failure failureOfAbsentFunction()
{
    // Static because the handler must be a plain function pointer and so cannot capture a local.
    static Failure failure;
    const auto handler = [](EXCEPTION_POINTERS* exception) WINAPI -> LONG {
        const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
        // Delay-load failures carry facility 0x6D and one argument, the address of their
        // DelayLoadInfo. Everything else goes on to other handlers.
        if (HRESULT_FACILITY(record.ExceptionCode) != 0x6D || record.NumberParameters != 1)
            return EXCEPTION_CONTINUE_SEARCH;
        auto& info = *reinterpret_cast<DelayLoadInfo*>(record.ExceptionInformation[0]);
        failure = {record.ExceptionCode, info.dwLastError, info.szDll, info.dlp.szProcName};
        // Continuing makes the delay-load helper return pfnCur as the import's address, so the
        // call ends in this function and yields 77.
        info.pfnCur = []() WINAPI -> int { return 77; };
        return EXCEPTION_CONTINUE_EXECUTION;
    };
    const Unique<void*, RemoveVectoredExceptionHandler> handling(AddVectoredExceptionHandler(TRUE, handler));
    EXPECT_EQ(probeAbsent(), 77);
    return failure;
}

fs::path fileOf(HMODULE module)
{
    wchar_t path[2 * MAX_PATH]{};
    GetModuleFileNameW(module, path, std::size(path));
    return path;
}

class DelayLoadIsolated : public testing::Test {
protected:
    ~DelayLoadIsolated() override
    {
        // The probe has to be unloaded first, since Windows does not delete the file of a loaded
        // library. The error code keeps remove_all from throwing out of a destructor.
        if (HMODULE probe = GetModuleHandleA(kProbe))
            FreeLibrary(probe);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    static fs::path install(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        fs::copy_file(PROBE_FILE, file);
        return file;
    }

    static void runModuleFrom(const fs::path& folder)
    {
        // A copy of the probe under another name, so delayprobe.dll itself still counts as not
        // loaded. The module is freed on return, so the resolver must take the folder from the
        // handle during the call.
        const UniqueModule module(LoadLibraryW(install(folder / "m.dll").c_str()));
        ASSERT_TRUE(module);
        SetDelayLoadDirectory(module.get());
    }

    static void setSearchPath(const fs::path& folder) { SetEnvironmentVariableW(L"PATH", folder.c_str()); }

    // Process id and tick count keep the folders of parallel and repeated runs apart.
    const fs::path root = fs::temp_directory_path() /
                          ("delay" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()));
    const fs::path moduleFolder = root / "module";
    const fs::path elsewhere = root / "elsewhere";
};

TEST_F(DelayLoadIsolated, TheFirstCallLoadsTheCopyInTheModulesFolderAndTellsItOnce)
{
    // A second copy on PATH, which must lose against the one in the module's folder.
    setSearchPath(install(elsewhere / kProbe).parent_path());
    const fs::path own = install(moduleFolder / kProbe);
    runModuleFrom(moduleFolder);
    EXPECT_EQ(GetModuleHandleA(kProbe), nullptr);

    EXPECT_EQ(fileOf(probeModule()), own);
    EXPECT_EQ(probeNotifications(), 1);
    EXPECT_EQ(probeNotifications(), 1);
}

TEST_F(DelayLoadIsolated, OtherwiseTheNormalSearchFindsIt)
{
    setSearchPath(install(elsewhere / kProbe).parent_path());
    runModuleFrom(moduleFolder);
    EXPECT_EQ(fileOf(probeModule()), elsewhere / kProbe);
}

TEST_F(DelayLoadIsolated, AFolderThatCannotBeReadIsForgotten)
{
    setSearchPath(install(elsewhere / kProbe).parent_path());
    install(moduleFolder / kProbe);
    runModuleFrom(moduleFolder);
    // No module has this handle, so its folder cannot be read. The good folder set just before
    // must be dropped too, although a copy lies there.
    SetDelayLoadDirectory(reinterpret_cast<HMODULE>(0x1230));
    EXPECT_EQ(fileOf(probeModule()), elsewhere / kProbe);
}

TEST_F(DelayLoadIsolated, TheLastAttemptSearchesFromTheModulesFolderAndComesBack)
{
    // A relative PATH entry is found only while the current directory is the module's folder, so a
    // hit proves the switch and the last check proves the return.
    setSearchPath("relative");
    const fs::path copy = install(moduleFolder / "relative" / kProbe);
    runModuleFrom(moduleFolder);
    const fs::path before = fs::current_path();

    EXPECT_EQ(fileOf(probeModule()), copy);
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(DelayLoadIsolated, APathThatDoesNotFitIsSkippedRatherThanCut)
{
    // Makes the folder exactly 245 characters long. A separator and the 14 characters of
    // delayprobe.dll make 260, which leaves no room for the terminator in MAX_PATH, while m.dll
    // still fits.
    const fs::path longFolder = root / std::string(245 - root.native().size() - 1, 'x');
    install(longFolder / "delayprobe.dl"); // what would be left of the path in 259 characters
    setSearchPath(install(elsewhere / kProbe).parent_path());
    runModuleFrom(longFolder);
    EXPECT_EQ(fileOf(probeModule()), elsewhere / kProbe);
}

TEST_F(DelayLoadIsolated, AMissingLibraryRaisesModuleNotFound)
{
    runModuleFrom(moduleFolder);
    // The query answers false without raising the structured exception that a real call raises.
    EXPECT_FALSE(canResolveDelayedImport(kProbe, "probeModule"));

    const Failure failure = failureOfAbsentFunction();
    // Facility 0x6D with the Win32 code in the low bits: 0x7E is 126, and the 0x7F of the next
    // test is 127.
    EXPECT_EQ(failure.code, 0xC06D007E);
    EXPECT_EQ(failure.error, 126u);
    EXPECT_EQ(failure.library, "delayprobe.dll");
}

TEST_F(DelayLoadIsolated, AMissingFunctionRaisesProcedureNotFound)
{
    install(moduleFolder / kProbe);
    runModuleFrom(moduleFolder);
    EXPECT_TRUE(canResolveDelayedImport(kProbe, "probeModule"));
    EXPECT_FALSE(canResolveDelayedImport(kProbe, "probeAbsent"));

    const Failure failure = failureOfAbsentFunction();
    EXPECT_EQ(failure.code, 0xC06D007F);
    EXPECT_EQ(failure.error, 127u);
    EXPECT_EQ(failure.function, "probeAbsent");
    // The failed lookups have loaded the library, yet it was notified only once.
    EXPECT_EQ(probeNotifications(), 1);
}

} // namespace
