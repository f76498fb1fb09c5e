#pragma once

// What a modal window, a property page and an item's display all tell their panels, each in an order of its own.

#include "surroundings/Panel.h"
#include "surroundings/store/StoreRefs.h"

/// The driver's handles that a panel works with. Either may be 0.
struct PanelHandles {
    std::uint32_t config = 0; ///< of the hardware configuration
    std::uint32_t tarven = 0; ///< of a configuration-UI session
};

/// Writes the tarven handle to a panel that has a control for it, and else the configuration handle.
/// Says whether it was the tarven handle.
bool writePreferredHandle(const Panel& panel, const PanelHandles& handles) noexcept;

void writeDispatcher(const Panel& panel, nVLGXOBS100::iGXObserverDispatcher& dispatcher) noexcept;

HRESULT writeLanguage(const Panel& panel);

/// Writes the object's identifier, which is all zeros when the store does not give it.
void writeObjectId(const Panel& panel, control::String control, const tOvsObjectRef& object, tStatus2& status);

/// Writes nothing unless the object is a device.
void writeDeviceIdentifier(const Panel& panel, const tOvsObjectRef& object, tStatus2& status);

/// Writes the URL of the system that a configuration handle belongs to.
void writeRemoteTarget(const Panel& panel, std::uint32_t configHandle, tStatus2& status);
