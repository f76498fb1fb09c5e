#include "framework/StorageLoader.h"

#include "sdk/explorer/Installation.h"
#include "support/Holders.h"
#include "support/Text.h"

#include <optional>

namespace {

/// A text that does not fit into MAX_PATH characters with its terminator counts as missing.
template <class Char, class Query>
std::optional<std::basic_string<Char>> queryText(Query query, HKEY key, const Char* name)
{
    Char text[MAX_PATH + 1]{}; // the registry does not promise a terminator
    DWORD size = MAX_PATH * sizeof(Char);
    if (query(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS || text[MAX_PATH - 1])
        return std::nullopt;
    return text;
}

std::optional<InstallationText> readText(HKEY key, const std::string& name)
{
    auto ansi = queryText(RegQueryValueExA, key, name.c_str());
    if (!ansi)
        return std::nullopt;
    return InstallationText{std::move(*ansi), queryText(RegQueryValueExW, key, widen(name).c_str()).value_or(L"")};
}

/// A component without a path is missing altogether.
std::optional<InstalledComponent> readComponent(HKEY key, const std::string& prefix, const char* commandName = nullptr)
{
    auto path = readText(key, prefix + "Path");
    if (!path)
        return std::nullopt;

    const InstallationText none;
    return InstalledComponent{std::move(*path), readText(key, prefix + "Version").value_or(none),
                              commandName ? readText(key, commandName).value_or(none) : none};
}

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
    if (result)
        *result = SUCCEEDED(answer) && !storage ? E_FAIL : answer;
    return storage;
}

} // namespace

InstallationRecord ReadStorageRegistry()
{
    InstallationRecord record;
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kExplorerRegistryKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return record;

    const InstalledComponent none;
    record.currentStore = readComponent(key.get(), "CurrentOvs").value_or(none);
    record.selfRegisteredStore = readComponent(key.get(), "SelfRegisteredOvs").value_or(record.currentStore);
    record.currentExplorer = readComponent(key.get(), "Current", "Command").value_or(none);
    record.selfRegisteredExplorer =
        readComponent(key.get(), "SelfRegistered", "SelfRegisteredCommand").value_or(record.currentExplorer);

    fillGaps(record.currentStore, record.currentExplorer);
    fillGaps(record.selfRegisteredStore, record.selfRegisteredExplorer);
    return record;
}

const char* GetExplorerInstallPathA() noexcept
{
    return guarded<const char*>(nullptr, [] {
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
        if (!request)
            return E_POINTER;
        const auto entry = storageEntries().getConfigurationEx;
        return entry ? entry(request, storage) : E_FAIL;
    });
}
