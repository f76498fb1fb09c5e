#include "surroundings/host/HostServices.h"

#include "framework/provider/Resources.h"

HWND getMainWindow(const HostServicesPtr& host) noexcept
{
    HWND window = nullptr;
    return host && SUCCEEDED(host->GetMainWindow(&window)) ? window : nullptr;
}

void showMessageBox(const HostServicesPtr& host, const std::wstring& text, const std::wstring& caption,
                    UINT type) noexcept
{
    if (host)
        host->MessageBox(text.c_str(), caption.c_str(), type, nullptr);
}

void showMessageBox(const HostServicesPtr& host, int textId, int captionId, UINT type)
{
    showMessageBox(host, LoadProviderString(textId), LoadProviderString(captionId), type);
}

int askUser(const HostServicesPtr& host, const std::wstring& text, const std::wstring& caption, UINT type) noexcept
{
    int answer = 0;
    return host && SUCCEEDED(host->MessageBox(text.c_str(), caption.c_str(), type, &answer)) ? answer : 0;
}

int askUser(const HostServicesPtr& host, int textId, int captionId, UINT type)
{
    return askUser(host, LoadProviderString(textId), LoadProviderString(captionId), type);
}

void notifyItem(const HostServicesPtr& host, const VLIM& moniker, DWORD flags) noexcept
{
    if (host)
        host->NotifyItem(&moniker, flags, 0, 0, 0);
}
