#pragma once

#include "sdk/Broker.h"
#include "support/ui/Wnd.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>

/// What a panel has asked to have opened.
struct LaunchRequest {
    UINT message = 0; ///< the one that announced it
    std::string spec; ///< for a sheet, those of its pages with "|" between them
    std::optional<std::string> dispatchData{};
    std::string title{};
    std::string text{}; ///< of a message box
    std::uint32_t boxType = 0;
    std::int32_t param = 0; ///< the panel's, which the message carries as well
};

/// The registered messages by which a window is told of a request. With 0 that kind of request is ignored.
struct LaunchMessages {
    UINT subPanel = 0;
    UINT sheet = 0;
    UINT messageBox = 0;
    bool paramInWParam = false; ///< else the message carries the panel's parameter in its lParam
};

/// The part of a panel's callback that all hosting windows share. A nested panel cannot run inside the callback, so
/// each request is copied and queued, and the window opens it from its message loop. A panel may ask again before
/// its last request was served, so every request keeps its own texts, and each is served once, in order.
class PanelDispatcher : public nVLGXOBS100::iGXObserverDispatcher {
public:
    PanelDispatcher(const PanelDispatcher&) = delete;
    PanelDispatcher& operator=(const PanelDispatcher&) = delete;

    void LaunchSubGX(const char* spec, std::int32_t param, bool inSheet) noexcept override;
    void LaunchModalMessageBox(const char* spec, const char* title, const char* message,
                               std::uint32_t boxType) noexcept override;

    /// Takes out the oldest request that `message` announced, and opens it. E_FAIL when there is none.
    template <class Open>
    LRESULT serve(UINT message, Open&& open)
    {
        const auto request = std::ranges::find(m_requests, message, &LaunchRequest::message);
        if (request == m_requests.end())
            return E_FAIL;
        // Taken out first, since the panel may ask again while this request is being served.
        const LaunchRequest served = std::move(*request);
        m_requests.erase(request);
        return open(served);
    }

protected:
    PanelDispatcher(const CWnd& window, const LaunchMessages& messages) noexcept
        : m_window(window), m_messages(messages)
    {}
    ~PanelDispatcher() = default;

private:
    void queue(LaunchRequest request);

    const CWnd& m_window;
    const LaunchMessages m_messages;
    std::deque<LaunchRequest> m_requests;
};

/// Opens a context of the provider's help file.
void showProviderHelp(HWND owner, std::int32_t context) noexcept;
