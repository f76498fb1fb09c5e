/*
 * Checks which installation folders are read from the registry, and how stores are opened through
 * the libraries found there. The first fixture rewrites one registry key for each case and
 * flattens the record read from it into a string, so that one comparison covers four components.
 * The second builds on it and calls the loader's functions, which load libraries from the folders
 * named there. The values must be installed before a test's first call to the loader, because a
 * failed attempt is kept.
 */
#include "framework/StorageLoader.h"

#include "tests/fixture/StandInTest.h"

#include <filesystem>

using namespace standin;

namespace {

constexpr wchar_t kKey[] = L"Software\\Vorlane\\Orvikan";

class StorageRegistry : public StandInTest {
protected:
    void install(std::initializer_list<std::pair<const wchar_t*, std::wstring>> values)
    {
        // The key goes first, so each case sees just the values it lists and nothing left by the
        // case before it.
        registry.removeKey(kKey);
        for (const auto& [name, text] : values)
            registry.setText(kKey, name, text);
    }

    static std::string describe(const InstallationRecord& record)
    {
        std::string text;
        // This order gives the brackets in the expected strings: current store, self-registered
        // store, current explorer, self-registered explorer.
        for (const InstalledComponent& each :
             {record.currentStore, record.selfRegisteredStore, record.currentExplorer, record.selfRegisteredExplorer}) {
            for (const InstallationText& value : {each.path, each.version, each.command})
                EXPECT_EQ(value.wide, widen(value.ansi));
            text += "[" + each.path.ansi + "," + each.version.ansi + "," + each.command.ansi + "]";
        }
        return text;
    }
};

TEST_F(StorageRegistry, FillsWhatIsMissingFromWhatIsThere)
{
    install({});
    EXPECT_EQ(describe(ReadStorageRegistry()), "[,,][,,][,,][,,]");

    // A store version counts only beside a store path. Here that path is missing, so the store
    // takes p and v from the explorer.
    install({{L"CurrentPath", L"p"}, {L"CurrentVersion", L"v"}, {L"Command", L"c"}, {L"CurrentOvsVersion", L"unread"}});
    EXPECT_EQ(describe(ReadStorageRegistry()), "[p,v,][p,v,][p,v,c][p,v,c]");

    install({{L"CurrentPath", L"p"}, {L"CurrentVersion", L"v"}, {L"CurrentOvsPath", L"o"}});
    EXPECT_EQ(describe(ReadStorageRegistry()), "[o,v,][o,v,][p,v,][p,v,]");

    // Self-registered values do not flow back to the current ones: p stays without a version
    // although sv exists.
    install({{L"CurrentPath", L"p"},
             {L"SelfRegisteredPath", L"s"},
             {L"SelfRegisteredVersion", L"sv"},
             {L"SelfRegisteredCommand", L"sc"}});
    EXPECT_EQ(describe(ReadStorageRegistry()), "[p,,][s,sv,][p,,][s,sv,sc]");

    install({{L"CurrentOvsPath", L"o"},
             {L"CurrentOvsVersion", L"ov"},
             {L"SelfRegisteredOvsPath", L"so"},
             {L"SelfRegisteredOvsVersion", L"sov"}});
    EXPECT_EQ(describe(ReadStorageRegistry()), "[o,ov,][so,sov,][,,][,,]");
}

TEST_F(StorageRegistry, AValueThatIsTooLongCountsAsMissing)
{
    // 259 characters are the longest that count, with or without a terminator in the stored data;
    // from 260 on the reader falls back to p.
    for (const std::size_t length : {259, 260, 261, 5000}) {
        for (const bool terminated : {true, false}) {
            install({{L"CurrentPath", L"p"}});
            const std::wstring path(length, L'x');
            UniqueRegKey key;
            ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, key.put()), ERROR_SUCCESS);
            // No terminator may follow in memory, or the registry would take it along.
            const std::wstring data = path + (terminated ? L'\0' : L'y');
            RegSetValueExW(key.get(), L"SelfRegisteredPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                           (length + terminated) * sizeof(wchar_t));

            EXPECT_EQ(ReadStorageRegistry().selfRegisteredExplorer.path.wide, length == 259 ? path : L"p") << length;
        }
    }
}

// A failed attempt is not repeated, so a test here that expects success cannot follow one that
// failed in the same process.
class StorageLoaderIsolated : public StorageRegistry {
protected:
    const std::wstring m_explorerFolder = installationFolder() + L"Orvikan\\";
    const OvsConfigurationRequest m_request{.flags = 0x22, .storageName = L"Telvo"};
    HRESULT m_result = E_UNEXPECTED;
};

TEST_F(StorageLoaderIsolated, OpensStoresThroughTheRegisteredLibraries)
{
    install({{L"CurrentPath", L"C:\\Explorer\\"}, {L"CurrentOvsPath", m_explorerFolder}});
    addSystem(L"10.0.0.7");
    EXPECT_FALSE(GetStorageConfigurationEx(nullptr, &m_result));
    EXPECT_EQ(m_result, E_POINTER);
    EXPECT_STREQ(GetExplorerInstallPathA(), "C:\\Explorer\\");
    EXPECT_EQ(GetModuleHandleW(L"ovsutils.dll"), nullptr);

    std::wstring machine;
    EXPECT_TRUE(machineOfStorage(GetStorageConfiguration(0x840, L"10.0.0.7", &m_result).get(), machine));
    EXPECT_EQ(m_result, S_OK);
    EXPECT_EQ(machine, L"10.0.0.7");
    EXPECT_TRUE(GetStorageConfigurationEx(&m_request, nullptr));

    EXPECT_FALSE(GetStorageConfiguration(0x840, L"10.9.9.9", &m_result));
    EXPECT_EQ(m_result, static_cast<HRESULT>(0x80040309));

    // S_FALSE passes for success in SUCCEEDED, yet the caller gets no configuration and sees
    // E_FAIL.
    failCall("ovsGetConfigurationEx", {.result = S_FALSE});
    EXPECT_FALSE(GetStorageConfigurationEx(&m_request, &m_result));
    EXPECT_EQ(m_result, E_FAIL);
}

TEST_F(StorageLoaderIsolated, WithoutStoreValuesTheStoreIsWhereTheExplorerRegisteredItself)
{
    install({{L"CurrentPath", L"C:\\Nowhere\\"}, {L"SelfRegisteredPath", m_explorerFolder}});
    EXPECT_TRUE(GetStorageConfiguration(0x840, L"", &m_result));
    EXPECT_EQ(m_result, S_OK);
    EXPECT_EQ(GetExplorerInstallPathA(), narrow(m_explorerFolder));
}

TEST_F(StorageLoaderIsolated, AFailedAttemptIsNotRepeated)
{
    install({});
    EXPECT_EQ(GetExplorerInstallPathA(), nullptr);
    EXPECT_FALSE(GetStorageConfiguration(0x840, L"", nullptr));

    install({{L"CurrentPath", m_explorerFolder}});
    EXPECT_FALSE(GetStorageConfigurationEx(&m_request, &m_result));
    EXPECT_EQ(m_result, E_FAIL);
}

TEST_F(StorageLoaderIsolated, NeedsBothLibraries)
{
    const auto folder = std::filesystem::temp_directory_path() / ("store" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    CopyFileW((m_explorerFolder + L"ovs.dll").c_str(), (folder / "ovs.dll").c_str(), FALSE);
    install({{L"CurrentPath", folder.wstring() + L"\\"}});

    EXPECT_FALSE(GetStorageConfiguration(0x840, L"", &m_result));
    EXPECT_EQ(m_result, E_FAIL);
    // The first library is still loaded after the failure, and Windows does not delete a loaded
    // library's file, so it is freed before the folder is removed.
    EXPECT_TRUE(FreeLibrary(GetModuleHandleW((folder / "ovs.dll").c_str())));
    std::filesystem::remove_all(folder);
}

} // namespace
