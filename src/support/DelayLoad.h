#pragma once

// The module's own resolver for its delay-loaded imports. Unlike the toolchain's, it looks in the module's folder
// first, and tells each library that it has been loaded.

#include "sdk/Platform.h"

struct ImgDelayDescr;

/// Records the folder of `module`. Call it at start-up, before any delay-loaded library is used.
void SetDelayLoadDirectory(HMODULE module) noexcept;

/// Fills one entry of an import table, loading the library if need be. A missing library raises the structured
/// exception 0xC06D007E and a missing function 0xC06D007F; no C++ handler catches either.
FARPROC DelayLoadHelper(const ImgDelayDescr* descriptor, FARPROC* entry) noexcept;

/// Whether a call of a delay-loaded function would find it, for callers that can do without.
bool canResolveDelayedImport(const char* library, const char* function) noexcept;
