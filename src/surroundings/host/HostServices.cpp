#include "surroundings/host/HostServices.h"

#include "framework/provider/Provider.h"
#include "framework/provider/Resources.h"

HWND getMainWindow() noexcept
{
    HWND window = nullptr;
    const auto services = CovProvider::GetCurrentHostServices();
    return services && SUCCEEDED(services->GetMainWindow(&window)) ? window : nullptr;
}

void showMessageBox(const std::wstring& text, const std::wstring& caption, UINT type) noexcept
{
    if (const auto services = CovProvider::GetCurrentHostServices())
        services->MessageBox(text.c_str(), caption.c_str(), type, nullptr);
}

void showMessageBox(int textId, int captionId, UINT type)
{
    showMessageBox(LoadProviderString(textId), LoadProviderString(captionId), type);
}

int askUser(const std::wstring& text, const std::wstring& caption, UINT type) noexcept
{
    int answer = 0;
    const auto services = CovProvider::GetCurrentHostServices();
    return services && SUCCEEDED(services->MessageBox(text.c_str(), caption.c_str(), type, &answer)) ? answer : 0;
}

int askUser(int textId, int captionId, UINT type)
{
    return askUser(LoadProviderString(textId), LoadProviderString(captionId), type);
}

void notifyItem(const VLIM& moniker, DWORD flags) noexcept
{
    if (const auto services = CovProvider::GetCurrentHostServices())
        services->NotifyItem(&moniker, flags, 0, 0, 0);
}
