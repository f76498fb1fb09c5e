#include "panels/Pretranslator.h"

#include "panels/Broker.h"
#include "sdk/explorer/Host.h"
#include "support/Lock.h"
#include "support/com/ComPtr.h"

#include <map>
#include <optional>

namespace {

struct EmbeddedWindows {
    Brindle::CvlCS lock;
    /// Each with the way to the host services of the window that it serves.
    std::map<HWND, HostServicesLink> frontPanels GUARDED_BY(lock);
    bool registered GUARDED_BY(lock) = false;
};

EmbeddedWindows g_embedded;

/// Hands the callback to an export of the broker library, if that is loaded and has it.
bool passPretranslatorTo(const char* exportName) noexcept
{
    auto* entry = findExport<void(PVBrokerPretranslator)>(GetModuleHandleA(kBrokerLibrary), exportName);
    if (entry)
        entry(BrokerMessagePretranslator);
    return entry != nullptr;
}

bool isKeyForExplorer(const MSG& message) noexcept
{
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        return message.wParam != VK_SHIFT && message.wParam != VK_CONTROL;
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        return true;
    default:
        return false;
    }
}

/// Whether the window is an embedded front panel or inside one, and the way to the host services of that one's window.
std::optional<HostServicesLink> findEmbeddedFrontPanel(HWND window) noexcept
{
    const ScopedLock lock(g_embedded.lock);
    if (const auto found = g_embedded.frontPanels.find(window); found != g_embedded.frontPanels.end())
        return found->second;
    for (const auto& [frontPanel, host] : g_embedded.frontPanels) {
        if (IsChild(frontPanel, window))
            return host;
    }
    return std::nullopt;
}

} // namespace

int BrokerMessagePretranslator(MSG* message) noexcept
{
    if (!isKeyForExplorer(*message))
        return 0;
    const auto host = findEmbeddedFrontPanel(message->hwnd);
    if (!host)
        return 0;

    SendMessageA(GetParent(message->hwnd), message->message, message->wParam, message->lParam);
    const CvlComPtr<IovHostKeyboard> keyboard(host->get());
    return keyboard && keyboard->PreTranslateMessage(message) == S_OK ? 1 : 0;
}

EmbeddedFrontPanel AddEmbeddedFrontPanel(HWND frontPanel, HostServicesLink host)
{
    const ScopedLock lock(g_embedded.lock);
    // What stood under a handle that has been used again goes with the parameter, once the lock is free.
    std::swap(g_embedded.frontPanels[frontPanel], host);
    if (!g_embedded.registered)
        g_embedded.registered = passPretranslatorTo("RegisterPVBrokerMessagePretranslator");
    return EmbeddedFrontPanel(frontPanel);
}

void RemoveEmbeddedFrontPanel(HWND frontPanel) noexcept
{
    // The link goes once the lock is free again.
    HostServicesLink host;
    const ScopedLock lock(g_embedded.lock);
    if (const auto found = g_embedded.frontPanels.find(frontPanel); found != g_embedded.frontPanels.end()) {
        host = std::move(found->second);
        g_embedded.frontPanels.erase(found);
    }
    if (g_embedded.registered && g_embedded.frontPanels.empty()) {
        passPretranslatorTo("UnregisterPVBrokerMessagePretranslator");
        g_embedded.registered = false;
    }
}
