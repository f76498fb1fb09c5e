#pragma once

#include "sdk/Broker.h"
#include "support/ui/Wnd.h"

#include <optional>
#include <string>

/// What a panel has last asked to have opened.
struct LaunchRequest {
    std::string spec; ///< for a sheet, those of its pages with "|" between them
    std::optional<std::string> dispatchData;
    std::string title;
    std::string message;
    std::uint32_t boxType = 0;
};

/// The registered messages by which a window is told of a request. With 0 that kind of request is ignored.
struct LaunchMessages {
    UINT subPanel = 0;
    UINT sheet = 0;
    UINT messageBox = 0;
};

/// The part of a panel's callback that all hosting windows share. A nested panel cannot run inside the callback, so
/// the request is copied, and the window opens it from its message loop.
class PanelDispatcher : public nVLGXOBS100::iGXObserverDispatcher {
public:
    PanelDispatcher(const PanelDispatcher&) = delete;
    PanelDispatcher& operator=(const PanelDispatcher&) = delete;

    void LaunchSubGX(const char* spec, std::int32_t param, bool inSheet) noexcept override;
    void LaunchModalMessageBox(const char* spec, const char* title, const char* message,
                               std::uint32_t boxType) noexcept override;

    /// A copy, because the panel may ask again while this request is being served.
    LaunchRequest pending() const { return m_pending; }

protected:
    PanelDispatcher(const CWnd& window, const LaunchMessages& messages) noexcept
        : m_window(window), m_messages(messages)
    {}
    ~PanelDispatcher() = default;

private:
    void post(UINT message) const noexcept;

    const CWnd& m_window;
    const LaunchMessages m_messages;
    LaunchRequest m_pending;
};

/// Opens a context of the provider's help file.
void showProviderHelp(HWND owner, std::int32_t context) noexcept;
