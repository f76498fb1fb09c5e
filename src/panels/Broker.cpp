#include "panels/Broker.h"

#include "support/Boundary.h"
#include "support/Holders.h"
#include "support/Lock.h"
#include "support/Registry.h"
#include "surroundings/Cut.h"

namespace {

constexpr char kAccessLibrary[] = "vlovkimp.dll";
constexpr char kBrokerKey[] = "Software\\Vorlane\\Plotvane Broker";
constexpr std::uint32_t kOptionProviderInitialized = 0x10;

using BrokerFactory = decltype(GetPVBroker);

/// The library is never unloaded: the environment behind it outlives this module.
struct Loader {
    Brindle::CvlCS lock;
    HMODULE library GUARDED_BY(lock) = nullptr;
    BrokerFactory* factory GUARDED_BY(lock) = nullptr;
};

Loader g_loader;
PVBrokerOptions g_panelWindowOptions{{3, 0, 0, 0}};

/// The full path of the environment's broker library; nothing when none is registered, or it is too long.
std::optional<std::string> ReadBrokerPath()
{
    auto path = readMachineText(kBrokerKey, "Path", MAX_PATH + 1);
    if (!path)
        return std::nullopt;

    if (path->empty() || findLast(*path, "\\") != path->size() - 1)
        *path += '\\';
    *path += kBrokerLibrary;
    return path->size() < MAX_PATH ? path : std::nullopt;
}

void load(const char* library, const char* exportName) REQUIRES(g_loader.lock)
{
    g_loader.library = LoadLibraryA(library);
    g_loader.factory = findExport<BrokerFactory>(g_loader.library, exportName);
}

/// Null when there is no factory. Only a library that did not load is tried again.
BrokerFactory* LoadBroker()
{
    const ScopedLock lock(g_loader.lock);
    if (!g_loader.library) {
        if (GetModuleHandleA(kAccessLibrary))
            load(kAccessLibrary, "VlOvkGetPVBroker");
        else if (const auto path = ReadBrokerPath())
            load(path->c_str(), "GetPVBroker");
    }
    return g_loader.factory;
}

} // namespace

HRESULT CreateBroker(IvlPVBroker** broker, int environmentVersion, bool flag) noexcept
{
    if (!broker)
        return E_POINTER;

    *broker = nullptr;
    if (auto* factory = guarded<BrokerFactory*>(nullptr, LoadBroker))
        factory(broker, environmentVersion, flag);
    return *broker ? S_OK : E_NOINTERFACE;
}

const PVBrokerOptions& PanelWindowOptions() noexcept
{
    return g_panelWindowOptions;
}

void CompletePanelWindowOptions() noexcept
{
    g_panelWindowOptions.words[1] |= kOptionProviderInitialized;
}
