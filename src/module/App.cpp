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

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) noexcept
{
    if (reason == DLL_PROCESS_ATTACH)
        return guarded(false, [] { return g_application.InitInstance(); });
    if (reason == DLL_PROCESS_DETACH)
        g_application.ExitInstance();
    return TRUE;
}
