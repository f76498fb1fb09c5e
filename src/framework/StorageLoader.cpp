/*
 * Finds the store's libraries through the explorer's registry entries, loads them and opens
 * storages through their exported functions. Both public openers go through openStorage, and their
 * first use of storageEntries loads the libraries from the self-registered store's folder. The
 * record and the entry points are kept in static locals, so later registry changes do not affect
 * them.
 */
#include "framework/StorageLoader.h"

#include "sdk/explorer/Installation.h"
#include "support/Holders.h"
#include "support/Registry.h"
#include "support/Text.h"

#include <optional>

namespace {

/// A text that does not fit into MAX_PATH characters counts as missing.
std::optional<InstallationText> readText(const std::string& name)
{
    // The ANSI form decides whether the text exists. If only the wide read fails, the text still
    // counts as found, with `wide` empty.
    auto ansi = readMachineText(narrow(kExplorerRegistryKey).c_str(), name.c_str(), MAX_PATH);
    if (!ansi)
        return std::nullopt;
    auto wide = readMachineText(kExplorerRegistryKey, widen(name).c_str(), MAX_PATH);
    return InstallationText{std::move(*ansi), wide.value_or(L"")};
}

/// A component without a path is missing altogether.
std::optional<InstalledComponent> readComponent(const std::string& prefix, const char* commandName = nullptr)
{
    auto path = readText(prefix + "Path");
    if (!path)
        return std::nullopt;

    const InstallationText none;
    return InstalledComponent{std::move(*path), readText(prefix + "Version").value_or(none),
                              commandName ? readText(commandName).value_or(none) : none};
}

// Path and version are filled separately: a store with a path but no version keeps its path and
// takes the explorer's version.
void fillGaps(InstalledComponent& store, const InstalledComponent& explorer)
{
    if (store.path.ansi.empty())
        store.path = explorer.path;
    if (store.version.ansi.empty())
        store.version = explorer.version;
}

const InstallationRecord& installation()
{
    static const InstallationRecord record = ReadStorageRegistry();
    return record;
}

struct StorageEntries {
    decltype(ovsGetConfiguration)* getConfiguration = nullptr;
    decltype(ovsGetConfigurationEx)* getConfigurationEx = nullptr;
};

StorageEntries LoadStorageDlls(const std::wstring& folder)
{
    // Without a folder the bare file names would be left, and Windows would look for them along
    // its standard search path.
    if (folder.empty())
        return {};

    const auto load = [&folder](const wchar_t* name) {
        return LoadLibraryExW((folder + name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    };
    HMODULE store = load(L"ovs.dll");
    if (!load(L"ovsutils.dll"))
        return {};
    return {findExport<decltype(ovsGetConfiguration)>(store, "ovsGetConfiguration"),
            findExport<decltype(ovsGetConfigurationEx)>(store, "ovsGetConfigurationEx")};
}

/// A failed attempt is not repeated.
const StorageEntries& storageEntries()
{
    static const StorageEntries entries = LoadStorageDlls(installation().selfRegisteredStore.path.wide);
    return entries;
}

template <class Open>
CvlComPtr<IovsStorage> openStorage(HRESULT* result, Open open) noexcept
{
    CvlComPtr<IovsStorage> storage;
    const HRESULT answer = guarded([&] { return open(storage.put()); });
    // Success without an object is reported as E_FAIL, so a caller that reads a success code also
    // has a storage.
    if (result)
        *result = SUCCEEDED(answer) && !storage ? E_FAIL : answer;
    return storage;
}

} // namespace

InstallationRecord ReadStorageRegistry()
{
    InstallationRecord record;
    const InstalledComponent none;
    record.currentStore = readComponent("CurrentOvs").value_or(none);
    record.selfRegisteredStore = readComponent("SelfRegisteredOvs").value_or(record.currentStore);
    record.currentExplorer = readComponent("Current", "Command").value_or(none);
    record.selfRegisteredExplorer =
        readComponent("SelfRegistered", "SelfRegisteredCommand").value_or(record.currentExplorer);

    // The gaps are filled only after the fallbacks above. If neither store is registered, the
    // current one gets the current explorer's path and the self-registered one that of the
    // self-registered explorer; filling earlier would give both the current explorer's.
    fillGaps(record.currentStore, record.currentExplorer);
    fillGaps(record.selfRegisteredStore, record.selfRegisteredExplorer);
    return record;
}

const char* GetExplorerInstallPathA() noexcept
{
    return guarded<const char*>(nullptr, [] {
        // The pointer returned stays valid after the call because it points into the static
        // record.
        const std::string& path = installation().selfRegisteredExplorer.path.ansi;
        return path.empty() ? nullptr : path.c_str();
    });
}

CvlComPtr<IovsStorage> GetStorageConfiguration(DWORD options, const wchar_t* machine, HRESULT* result) noexcept
{
    return openStorage(result, [&](IovsStorage** storage) {
        const auto entry = storageEntries().getConfiguration;
        return entry ? entry(machine, options, storage) : E_FAIL;
    });
}

CvlComPtr<IovsStorage> GetStorageConfigurationEx(const OvsConfigurationRequest* request, HRESULT* result) noexcept
{
    return openStorage(result, [&](IovsStorage** storage) {
        // A null request is answered before the libraries are loaded.
        if (!request)
            return E_POINTER;
        const auto entry = storageEntries().getConfigurationEx;
        return entry ? entry(request, storage) : E_FAIL;
    });
}
