#include "support/ModuleUse.h"

#include "support/Holders.h"

#include <atomic>

namespace {

// Leaving the count is the last thing that a use does before its thread returns, so it signals nothing: an event of
// the module's could already be closed. The unload looks again this often.
constexpr DWORD kLookAgainMilliseconds = 10;

std::atomic<int> g_uses;
std::atomic<bool> g_unloadBegun = false;
const UniqueHandle g_unloading(CreateEventA(nullptr, TRUE, FALSE, nullptr));

} // namespace

ModuleUse::ModuleUse() noexcept
{
    ++g_uses;
}

ModuleUse::ModuleUse(const ModuleUse&) noexcept : ModuleUse() {}

ModuleUse::~ModuleUse()
{
    --g_uses;
}

bool ModuleUse::pause(DWORD milliseconds) noexcept
{
    return WaitForSingleObject(g_unloading.get(), milliseconds) == WAIT_TIMEOUT;
}

void ModuleUse::beginUnload() noexcept
{
    g_unloadBegun = true;
    SetEvent(g_unloading.get());
}

bool ModuleUse::hasUnloadBegun() noexcept
{
    return g_unloadBegun;
}

bool ModuleUse::awaitNone(DWORD milliseconds) noexcept
{
    const DWORD start = GetTickCount();
    while (g_uses > 0) {
        if (GetTickCount() - start >= milliseconds)
            return false;
        Sleep(kLookAgainMilliseconds);
    }
    return true;
}
