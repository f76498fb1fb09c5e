/*
 * Lets a test see which copy of the library answers and how often it was notified.
 */
#include "tests/support/probe/Probe.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
int g_notifications = 0;
} // namespace

extern "C" void vlPostDelayLoad()
{
    ++g_notifications;
}

HMODULE probeModule()
{
    // The linker places this symbol at the module's base address, which is its HMODULE.
    return reinterpret_cast<HMODULE>(&__ImageBase);
}

int probeNotifications()
{
    return g_notifications;
}
