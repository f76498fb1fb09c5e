#pragma once

// Opens what a running panel has asked for, over the window that hosts it. `host` leads to the host services of the
// explorer window that the panel serves, and may be empty. Each function gives the result of the nested window, or
// E_FAIL when there is nothing to open.

#include "framework/provider/HostServicesLink.h"
#include "panels/shared/PanelDispatcher.h"
#include "panels/shared/PanelSetup.h"
#include "sdk/explorer/Host.h"
#include "support/com/ComPtr.h"

LRESULT runSubPanel(const LaunchRequest& request, const PanelHandles& handles, const HostServicesLink& host,
                    HWND parent);

LRESULT runSubSheet(const LaunchRequest& request, const PanelHandles& handles, const HostServicesLink& host,
                    HWND parent, IovsObject* object, int captionId);

/// Over the window of the panel that asked. The box itself writes its answer into `callerPanel`, unless that window
/// has gone meanwhile. The status says why it could not be loaded.
LRESULT runMessageBoxPanel(const LaunchRequest& request, const PanelHandles& handles, const HostServicesLink& host,
                           const CWnd& caller, const Panel& callerPanel, tStatus2& status);
