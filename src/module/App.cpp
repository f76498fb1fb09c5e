#include "framework/provider/Provider.h"
#include "provider/assistant/HiddenWindow.h"
#include "support/DelayLoad.h"
#include "support/ModuleUse.h"
#include "support/ui/WinApp.h"
#include "support/ui/Wnd.h"
#include "surroundings/installation/Help.h"

#include <htmlhelp.h>

namespace {

constexpr DWORD kUsesWaitMilliseconds = 2000;

class CvlTKFuiApp final : public CWinApp {
public:
    /// Runs under the loader lock, so it only takes notes.
    bool InitInstance() override
    {
        SetDelayLoadDirectory(GetInstanceHandle());
        if (!CWinApp::InitInstance())
            return false;

        CovProvider::s_hInstance = GetInstanceHandle();
        CovProvider::s_hResources = GetResourceHandle();
        CovProvider::s_cookie = 0;
        CovProvider::s_profileName = widen(GetProfileName());
        return true;
    }

    int ExitInstance() noexcept override
    {
        ModuleUse::beginUnload();
        nProviderUtils::unhookHiddenWindows();
        // A thread that has just handed a hidden window back, is inside a message of another window of ours, or is in a
        // call from outside, is still on its way out of our code.
        ModuleUse::awaitNone(kUsesWaitMilliseconds);
        return CWinApp::ExitInstance();
    }

    void OnHelp() override
    {
        tStatus2 dropped;
        HtmlHelpA(nullptr, tTKFuiProviderUtils::getProviderHelpFile(dropped).c_str(), HH_DISPLAY_TOPIC, 0);
    }
};

CvlTKFuiApp g_application;

} // namespace

// Called by the C runtime's entry point, after the static initialisers and before the static destructors.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) noexcept
{
    if (reason == DLL_PROCESS_ATTACH)
        return guarded(false, [] { return g_application.InitInstance(); });
    if (reason == DLL_PROCESS_DETACH)
        g_application.ExitInstance();
    return TRUE;
}

// The C runtime's entry point, which runs the static initialisers, DllMain and the static destructors.
extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, void* reserved);

/// The module's entry point (src/CMakeLists.txt), ahead of the C runtime's.
extern "C" BOOL WINAPI moduleEntry(HINSTANCE module, DWORD reason, void* processEnds) noexcept
{
    // Then the process's other threads are gone, perhaps in the middle of our code or holding one of our locks, and the
    // system takes back whatever the module holds. So neither the application object's exit nor a static destructor
    // runs: nothing waits for a thread, or takes a lock. An unload by FreeLibrary passes null.
    if (reason == DLL_PROCESS_DETACH && processEnds)
        return TRUE;
    return DllMainCRTStartup(module, reason, processEnds);
}
