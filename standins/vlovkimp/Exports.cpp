#include "standins/broker/Entries.h"
#include "standins/model/Installation.h"

void VlOvkGetPVBroker(IvlPVBroker** broker, int environmentVersion, bool)
{
    // The module finds the pretranslator's functions only in a broker library that is loaded already.
    [[maybe_unused]] static const HMODULE library =
        LoadLibraryW((standin::installationFolder() + L"Broker\\PVBroker.dll").c_str());
    standin::supplyBroker("VlOvkGetPVBroker", broker, environmentVersion);
}
