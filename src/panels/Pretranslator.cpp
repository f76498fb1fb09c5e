#include "panels/Pretranslator.h"

#include "framework/provider/Provider.h"
#include "panels/Broker.h"
#include "sdk/explorer/Host.h"
#include "support/Lock.h"
#include "support/com/ComPtr.h"

#include <algorithm>
#include <set>

namespace {

struct EmbeddedWindows {
    Brindle::CvlCS lock;
    std::set<HWND> frontPanels GUARDED_BY(lock);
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

bool isInEmbeddedFrontPanel(HWND window) noexcept
{
    const ScopedLock lock(g_embedded.lock);
    return std::ranges::any_of(g_embedded.frontPanels, [window](HWND frontPanel) {
        return frontPanel == window || IsChild(frontPanel, window);
    });
}

} // namespace

int BrokerMessagePretranslator(MSG* message) noexcept
{
    if (!isKeyForExplorer(*message) || !isInEmbeddedFrontPanel(message->hwnd))
        return 0;

    SendMessageA(GetParent(message->hwnd), message->message, message->wParam, message->lParam);
    const CvlComPtr<IovHostKeyboard> keyboard(CovProvider::GetCurrentHostServices());
    return keyboard && keyboard->PreTranslateMessage(message) == S_OK ? 1 : 0;
}

EmbeddedFrontPanel AddEmbeddedFrontPanel(HWND frontPanel)
{
    const ScopedLock lock(g_embedded.lock);
    g_embedded.frontPanels.insert(frontPanel);
    if (!g_embedded.registered)
        g_embedded.registered = passPretranslatorTo("RegisterPVBrokerMessagePretranslator");
    return EmbeddedFrontPanel(frontPanel);
}

void RemoveEmbeddedFrontPanel(HWND frontPanel) noexcept
{
    const ScopedLock lock(g_embedded.lock);
    g_embedded.frontPanels.erase(frontPanel);
    if (g_embedded.registered && g_embedded.frontPanels.empty()) {
        passPretranslatorTo("UnregisterPVBrokerMessagePretranslator");
        g_embedded.registered = false;
    }
}
