#pragma once

// Opens what a running panel has asked for, over the window that hosts it. Each function gives the result of the
// nested window, or E_FAIL when there is nothing to open.

#include "panels/shared/PanelDispatcher.h"
#include "panels/shared/PanelSetup.h"

LRESULT runSubPanel(const LaunchRequest& request, const PanelHandles& handles, HWND parent);

LRESULT runSubSheet(const LaunchRequest& request, const PanelHandles& handles, HWND parent, IovsObject* object,
                    int captionId);

/// The box itself writes its answer into `caller`. The status says why it could not be loaded.
LRESULT runMessageBoxPanel(const LaunchRequest& request, const PanelHandles& handles, HWND parent, const Panel& caller,
                           tStatus2& status);
