#pragma once

// The broker pumps the messages of its front panels itself, so the explorer would never see a key that is pressed in
// an embedded one. A callback passes those keys on; it is registered for as long as any front panel is embedded.

#include "framework/provider/HostServicesLink.h"
#include "sdk/explorer/Host.h"
#include "support/Holders.h"
#include "support/com/ComPtr.h"

/// Answers 1 when the explorer has translated the message.
int BrokerMessagePretranslator(MSG* message) noexcept;

void RemoveEmbeddedFrontPanel(HWND frontPanel) noexcept;

/// A front panel's place among the embedded ones.
using EmbeddedFrontPanel = Unique<HWND, RemoveEmbeddedFrontPanel>;

/// Its keys go to the host of the explorer window that it serves, while that window's provider has not shut down.
[[nodiscard]] EmbeddedFrontPanel AddEmbeddedFrontPanel(HWND frontPanel, HostServicesLink host);
