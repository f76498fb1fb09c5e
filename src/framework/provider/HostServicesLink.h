#pragma once

#include "sdk/explorer/Host.h"
#include "support/com/ComPtr.h"

#include <memory>

class CovLiveItems;

/// How a panel reaches the host services of the provider that it works for. A panel may stay open past that provider's
/// shutdown, and even past its end, so it asks each time it needs them, without keeping the provider alive: once the
/// provider has shut down or gone there are none, and nothing of the panel reaches the host any more. An empty link
/// reaches none.
class HostServicesLink {
public:
    HostServicesLink() = default;
    explicit HostServicesLink(std::shared_ptr<const CovLiveItems> items) noexcept : m_items(std::move(items)) {}

    /// With their reference; null when there are none.
    CvlComPtr<IovHostServices> get() const noexcept;

private:
    std::shared_ptr<const CovLiveItems> m_items;
};
