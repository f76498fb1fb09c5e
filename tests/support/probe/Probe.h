#pragma once

// The functions of delayprobe.dll, which the tests of the delay-load resolver import.

#include <windows.h>

extern "C" {
/// The copy of the library that answers.
HMODULE probeModule();
/// How often vlPostDelayLoad has run. Imported by ordinal.
int probeNotifications();
/// Imported, but not in the library.
int probeAbsent();
}
