#include "support/ModuleUse.h"

#include "support/Holders.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr DWORD kSliceMilliseconds = 50;

std::atomic<int> g_uses;
std::atomic<bool> g_unloadWaits;
const UniqueHandle g_unloading(CreateEventA(nullptr, TRUE, FALSE, nullptr));
const UniqueHandle g_aUseEnded(CreateEventA(nullptr, FALSE, FALSE, nullptr));

} // namespace

ModuleUse::ModuleUse() noexcept
{
    ++g_uses;
}

ModuleUse::ModuleUse(const ModuleUse&) noexcept : ModuleUse() {}

ModuleUse::~ModuleUse()
{
    // Once the count has fallen, the unload may go on: the module's data is not to be read after it.
    const HANDLE ended = g_unloadWaits ? g_aUseEnded.get() : nullptr;
    if (--g_uses == 0 && ended)
        SetEvent(ended);
}

bool ModuleUse::pause(DWORD milliseconds) noexcept
{
    return WaitForSingleObject(g_unloading.get(), milliseconds) == WAIT_TIMEOUT;
}

bool ModuleUse::awaitNone(DWORD milliseconds) noexcept
{
    g_unloadWaits = true;
    SetEvent(g_unloading.get());
    const DWORD start = GetTickCount();
    for (DWORD waited = 0; g_uses > 0; waited = GetTickCount() - start) {
        if (waited >= milliseconds)
            return false;
        // A use that ended just before the wait began left no signal; it is seen within the slice.
        WaitForSingleObject(g_aUseEnded.get(), std::min<DWORD>(milliseconds - waited, kSliceMilliseconds));
    }
    return true;
}
