#pragma once

#include "sdk/Broker.h"

inline constexpr char kBrokerLibrary[] = "PVBroker.dll";

/// Gets a broker for a version of the graphical environment: from the explorer's access library when that is
/// loaded, else from the environment's own. E_NOINTERFACE when there is none to be had.
HRESULT CreateBroker(IvlPVBroker** broker, int environmentVersion, bool flag) noexcept;

/// The options that the panel handles and the panel windows pass to the broker.
const PVBrokerOptions& PanelWindowOptions() noexcept;

/// For the provider's initialisation: from now on the panel windows pass the same options as every other caller.
void CompletePanelWindowOptions() noexcept;
