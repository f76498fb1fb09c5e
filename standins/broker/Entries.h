#pragma once

// What vlovkimp.dll and PVBroker.dll export, under names of its own.

#include "standins/broker/Panels.h"

namespace standin {

PANELS_API void supplyBroker(const char* call, IvlPVBroker** broker, int environmentVersion) noexcept;
PANELS_API void registerPretranslator(PVBrokerPretranslator pretranslator) noexcept;
PANELS_API void unregisterPretranslator(PVBrokerPretranslator pretranslator) noexcept;

} // namespace standin
