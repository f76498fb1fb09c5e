/*
 * Exported functions that forward to the shared broker functions; the unnamed bool of GetPVBroker
 * is accepted and has no effect.
 */
#include "standins/broker/Entries.h"

void GetPVBroker(IvlPVBroker** broker, int environmentVersion, bool)
{
    standin::supplyBroker("GetPVBroker", broker, environmentVersion);
}

void RegisterPVBrokerMessagePretranslator(PVBrokerPretranslator pretranslator)
{
    standin::registerPretranslator(pretranslator);
}

void UnregisterPVBrokerMessagePretranslator(PVBrokerPretranslator pretranslator)
{
    standin::unregisterPretranslator(pretranslator);
}
