#pragma once

#include <windows.h>

/// Keeps the module's unload from leaving a thread of someone else's in our code. A call that comes in on such a thread
/// without a reference to hold (an export, a window procedure) holds a use for as long as it runs, and an object that
/// someone else holds and may call or release on a thread of its own holds one for as long as it exists. The explorer
/// unloads the module once it has released the provider, whatever its other threads are doing, so the unload waits a
/// while until no use is left.
class ModuleUse {
public:
    ModuleUse() noexcept;
    ModuleUse(const ModuleUse&) noexcept;
    ModuleUse& operator=(const ModuleUse&) noexcept = default;
    ~ModuleUse();

    /// Sleeps this long, or until the module begins to unload. Says whether it slept its time.
    static bool pause(DWORD milliseconds) noexcept;

    /// For the unload, as it begins: wakes the pauses. From then on nothing is handed out whose code would go from
    /// under it.
    static void beginUnload() noexcept;
    static bool hasUnloadBegun() noexcept;

    /// For the unload, under the loader lock, once it has begun: waits at most this long until no use is left. Says
    /// whether none is. A use that waits for the loader lock, or is held by the unloading thread itself, only makes the
    /// wait last its time.
    static bool awaitNone(DWORD milliseconds) noexcept;
};
