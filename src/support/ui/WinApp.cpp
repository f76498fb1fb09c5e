#include "support/ui/WinApp.h"

#include "support/ui/Wnd.h"

#include <atomic>
#include <optional>
#include <string_view>

// The linker places this at the start of the image.
extern "C" IMAGE_DOS_HEADER __ImageBase; // NOLINT(bugprone-reserved-identifier)

namespace {

CWinApp* g_application = nullptr;
std::atomic<HINSTANCE> g_resources = nullptr;

} // namespace

CWinApp::CWinApp() noexcept
{
    g_application = this;
}

CWinApp::~CWinApp()
{
    g_application = nullptr;
}

bool CWinApp::InitInstance()
{
    return true;
}

int CWinApp::ExitInstance() noexcept
{
    CWnd::UnregisterClasses();
    return 0;
}

CWinApp* CWinApp::Get() noexcept
{
    return g_application;
}

HINSTANCE CWinApp::GetInstanceHandle() noexcept
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

HINSTANCE CWinApp::GetResourceHandle() noexcept
{
    HINSTANCE resources = g_resources;
    return resources ? resources : GetInstanceHandle();
}

void CWinApp::SetResourceHandle(HINSTANCE resources) noexcept
{
    g_resources = resources;
}

std::string CWinApp::GetProfileName()
{
    char path[MAX_PATH];
    std::string_view name(path, GetModuleFileNameA(GetInstanceHandle(), path, MAX_PATH));
    name.remove_prefix(name.rfind('\\') + 1);
    return std::string(name.substr(0, name.rfind('.')));
}

int CWinApp::ShowMessageBox(const char* text, UINT type)
{
    return MessageBoxA(GetActiveWindow(), text, GetProfileName().c_str(), type);
}

bool dispatchPendingMessages() noexcept
{
    std::optional<int> exitCode;
    for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) {
        if (message.message == WM_QUIT) {
            exitCode = static_cast<int>(message.wParam);
        } else {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    if (exitCode)
        PostQuitMessage(*exitCode);
    return !exitCode;
}
