#include "panels/shared/PanelDispatcher.h"

#include "support/Boundary.h"
#include "support/Text.h"
#include "surroundings/installation/Help.h"

#include <htmlhelp.h>

void PanelDispatcher::LaunchSubGX(const char* spec, std::int32_t param, bool inSheet) noexcept
{
    guarded([&] {
        LaunchRequest request{.message = inSheet ? m_messages.sheet : m_messages.subPanel,
                              .spec = std::string(orEmpty(spec)),
                              .param = param};
        // The panel may overwrite the text as soon as the callback returns.
        if (inSheet && param != 0)
            request.dispatchData = reinterpret_cast<const char*>(param);
        queue(std::move(request));
    });
}

void PanelDispatcher::LaunchModalMessageBox(const char* spec, const char* title, const char* message,
                                            std::uint32_t boxType) noexcept
{
    guarded([&] {
        queue({.message = m_messages.messageBox,
               .spec = std::string(orEmpty(spec)),
               .title = std::string(orEmpty(title)),
               .text = std::string(orEmpty(message)),
               .boxType = boxType});
    });
}

PanelDispatcher::~PanelDispatcher()
{
    if (m_serving)
        m_serving->dispatcherGone = true;
}

void PanelDispatcher::close() noexcept
{
    m_closed = true;
    m_requests.clear();
}

bool PanelDispatcher::announces(UINT message) const noexcept
{
    return message != 0 &&
           (message == m_messages.subPanel || message == m_messages.sheet || message == m_messages.messageBox);
}

void PanelDispatcher::queue(LaunchRequest request)
{
    const HWND window = m_window.GetSafeHwnd();
    if (request.message == 0 || !window || m_closed)
        return;
    m_requests.push_back(std::move(request));
    // Without its message, the request would wait for another one's.
    const LaunchRequest& queued = m_requests.back();
    const bool posted = m_messages.paramInWParam
                            ? PostMessageA(window, queued.message, static_cast<WPARAM>(queued.param), 0)
                            : PostMessageA(window, queued.message, 0, static_cast<LPARAM>(queued.param));
    if (!posted)
        m_requests.pop_back();
}

void showProviderHelp(HWND owner, std::int32_t context) noexcept
{
    guarded([&] {
        tStatus2 status;
        HtmlHelpA(owner, tTKFuiProviderUtils::getProviderHelpFile(status).c_str(), HH_HELP_CONTEXT, context);
    });
}
