#include "panels/shared/PanelDispatcher.h"

#include "provider/shared/installation/Help.h"
#include "support/Boundary.h"
#include "support/Text.h"

#include <htmlhelp.h>

void PanelDispatcher::LaunchSubGX(const char* spec, std::int32_t param, bool inSheet) noexcept
{
    const UINT message = inSheet ? m_messages.sheet : m_messages.subPanel;
    if (message == 0)
        return;

    guarded([&] {
        m_pending.spec = orEmpty(spec);
        m_pending.dispatchData.reset();
        if (inSheet && param != 0)
            m_pending.dispatchData = reinterpret_cast<const char*>(param);
        post(message);
    });
}

void PanelDispatcher::LaunchModalMessageBox(const char* spec, const char* title, const char* message,
                                            std::uint32_t boxType) noexcept
{
    guarded([&] {
        m_pending.spec = orEmpty(spec);
        m_pending.title = orEmpty(title);
        m_pending.message = orEmpty(message);
        m_pending.boxType = boxType;
        post(m_messages.messageBox);
    });
}

void PanelDispatcher::post(UINT message) const noexcept
{
    if (const HWND window = m_window.GetSafeHwnd())
        PostMessageA(window, message, 0, 0);
}

void showProviderHelp(HWND owner, std::int32_t context) noexcept
{
    guarded([&] {
        tStatus2 status;
        HtmlHelpA(owner, tTKFuiProviderUtils::getProviderHelpFile(status).c_str(), HH_HELP_CONTEXT, context);
    });
}
