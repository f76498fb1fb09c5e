#pragma once

#include "sdk/Broker.h"
#include "support/Holders.h"
#include "support/ui/Wnd.h"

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
/// its last request was served, so every request keeps its own texts.
///
/// Opening a nested window calls the broker, which may pump the messages of later requests. So the requests are one
/// queue, served one at a time in the order they came: whichever of their messages comes first opens the oldest, and
/// one that comes while a request is open leaves its own to be opened once that one has closed.
class PanelDispatcher : public nVLGXOBS100::iGXObserverDispatcher {
public:
    PanelDispatcher(const PanelDispatcher&) = delete;
    PanelDispatcher& operator=(const PanelDispatcher&) = delete;

    void LaunchSubGX(const char* spec, std::int32_t param, bool inSheet) noexcept override;
    void LaunchModalMessageBox(const char* spec, const char* title, const char* message,
                               std::uint32_t boxType) noexcept override;

    /// As the window's destruction begins, whose broker calls may pump the messages of requests: nothing queued or
    /// asked for later is opened.
    void close() noexcept;

    /// Whether `message` is one of those that announce a request.
    bool announces(UINT message) const noexcept;

    /// For the message of a request: opens each queued request in turn with `open`, which tells them apart by their
    /// `message`. Gives the result of the first, 0 when one is open already, and E_FAIL when there is none.
    template <class Open>
    LRESULT serve(Open&& open)
    {
        if (m_serving)
            return 0;
        Serving serving;
        m_serving = &serving;
        const ScopeExit done([&] {
            if (!serving.dispatcherGone)
                m_serving = nullptr;
        });

        std::optional<LRESULT> first;
        // The window, and this object with it, may go while a request is open. Nothing more is opened then.
        while (!serving.dispatcherGone && !m_closed && m_window.GetSafeHwnd() && !m_requests.empty()) {
            // Taken out first, since the panel may ask again while this request is being served.
            const LaunchRequest served = std::move(m_requests.front());
            m_requests.pop_front();
            const LRESULT result = open(served);
            first = first.value_or(result);
        }
        return first.value_or(E_FAIL);
    }

protected:
    PanelDispatcher(const CWnd& window, const LaunchMessages& messages) noexcept
        : m_window(window), m_messages(messages)
    {}
    ~PanelDispatcher();

private:
    /// Lies on the stack of the serving message, and so outlives a dispatcher that goes meanwhile.
    struct Serving {
        bool dispatcherGone = false;
    };

    void queue(LaunchRequest request);

    const CWnd& m_window;
    const LaunchMessages m_messages;
    std::deque<LaunchRequest> m_requests;
    Serving* m_serving = nullptr; ///< while a request is open
    bool m_closed = false;
};

/// Opens a context of the provider's help file.
void showProviderHelp(HWND owner, std::int32_t context) noexcept;
