#pragma once

// For those who drive a panel through a broker of their own.

#include "sdk/Broker.h"
#include "support/com/ComPtr.h"
#include "surroundings/Panel.h"

#include <string>

/// A broker from vlovkimp.dll. Empty when that has none to give, or cannot be loaded; calling its export directly
/// would then end the process.
CvlComPtr<IvlPVBroker> getExplorerBroker(std::uint32_t environmentVersion) noexcept;

/// The one owner of an open panel's reference. It keeps the broker alive until the reference has been closed.
class OpenPanel {
public:
    OpenPanel() noexcept = default;
    /// Stays empty without a broker, or when the broker reports a failure.
    OpenPanel(CvlComPtr<IvlPVBroker> broker, const std::wstring& path) noexcept;
    OpenPanel(OpenPanel&& other) noexcept { *this = std::move(other); }
    OpenPanel& operator=(OpenPanel&& other) noexcept;
    ~OpenPanel() { close(); }

    explicit operator bool() const noexcept { return m_ref != 0; }
    Panel panel() const noexcept { return {m_broker.get(), m_ref}; }

    void close() noexcept;

private:
    CvlComPtr<IvlPVBroker> m_broker;
    GXRef m_ref = 0;
};
