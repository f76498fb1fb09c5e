#include "framework/provider/Provider.h"
#include "framework/provider/Resources.h"
#include "support/ui/WinApp.h"
#include "surroundings/driver/Status.h"
#include "surroundings/errors/StatusTexts.h"
#include "surroundings/installation/Directories.h"
#include "surroundings/installation/Help.h"
#include "surroundings/installation/Language.h"
#include "surroundings/installation/PanelFiles.h"
#include "tests/fixture/StandInTest.h"

#include <filesystem>
#include <fstream>

using namespace nProviderUtils;
using namespace standin;
using namespace testing;
using namespace tTKFuiProviderUtils;

namespace {

LCID userLocale = 0x0409;

LCID WINAPI getUserLocale()
{
    return userLocale;
}

} // namespace

// A process cannot change its user's locale, so in this program the import itself leads here.
LCID(WINAPI* importedGetUserDefaultLCID)() asm("__imp__GetUserDefaultLCID@0") = getUserLocale;

namespace {

constexpr wchar_t kHtmlHelpKey[] = LR"(Software\Microsoft\Windows\HTML Help)";

/// A driver installation in an empty folder.
class InstalledFiles : public StandInTest {
protected:
    InstalledFiles()
    {
        registry.setText(kLegacyDriverKey, L"HWConfigPath", widen(root + "config"));
        registry.setText(kDriverKey, L"Path", widen(root + "driver\\"));
        registry.setText(kInstallerKey, L"VLSHAREDDIR", widen(root + "shared"));
    }

    ~InstalledFiles() override { std::filesystem::remove_all(root); }

    void install(const std::string& file, const std::string& content = {})
    {
        std::filesystem::create_directories(std::filesystem::path(root + file).parent_path());
        std::ofstream(root + file) << content;
    }

    void chooseLanguage(LCID locale)
    {
        userLocale = locale;
        CovProvider::s_hResources = GetModuleHandleW(nullptr);
        initLanguage(status);
    }

    const std::string root = "C:\\telvo-test-" + std::to_string(GetCurrentProcessId()) + '\\';
    tStatus2 status;
};

TEST_F(InstalledFiles, FoldersAreSelectedExactlyAndEndInOneBackslash)
{
    EXPECT_EQ(getInstallDirectory(""), root + "config\\");
    EXPECT_EQ(getInstallDirectory("Shared"), root + "config\\");
    EXPECT_EQ(getInstallDirectory("shared"), root + "shared\\");
    EXPECT_EQ(getInstallDirectory("daq"), root + "driver\\");
    EXPECT_EQ(getHWConfigParentDirectory() + '\\', root);
}

TEST_F(InstalledFiles, ASelectorOtherThanTheTwoNamesReadsTheHardwareConfigurationFolder)
{
    const std::pair<std::string, const char*> cases[] = {
        {"shared", "shared\\"},       {"daq", "driver\\"},         {"", "config\\"},
        {"Shared", "config\\"},       {"SHARED", "config\\"},      {"DAQ", "config\\"},
        {"Daq", "config\\"},          {"share", "config\\"},       {"shareds", "config\\"},
        {"shared ", "config\\"},      {" shared", "config\\"},     {"da", "config\\"},
        {"daqs", "config\\"},         {"daq ", "config\\"},        {std::string("daq\0", 4), "config\\"},
        {"HWConfigPath", "config\\"}, {"VLSHAREDDIR", "config\\"}, {"Path", "config\\"},
    };
    for (const auto& [selector, folder] : cases)
        EXPECT_EQ(getInstallDirectory(selector), root + folder) << '"' << selector << '"';
}

TEST_F(InstalledFiles, AFolderThatIsMissingOrTooLongIsEmpty)
{
    registry.setText(kDriverKey, L"Path", std::wstring(4095, L'x'));
    EXPECT_EQ(getInstallDirectory("daq").size(), 4096u);
    registry.setText(kDriverKey, L"Path", std::wstring(5000, L'x'));
    EXPECT_EQ(getInstallDirectory("daq"), "");

    registry.removeKey(kLegacyDriverKey);
    EXPECT_EQ(getInstallDirectory(""), "");
    EXPECT_EQ(getHWConfigParentDirectory(), "");
    EXPECT_EQ(getLegacyDriverHelpFile(), L"Docs\\daqhelp.chm");
}

TEST_F(InstalledFiles, APanelSpecificationLeadsToItsPath)
{
    EXPECT_THAT(parseProgramSpec("a~~b~~lib::p"), FieldsAre("a~~b", "lib", "p"));
    EXPECT_THAT(parseProgramSpec("x.pvb::y::p.gxt"), FieldsAre("", "x.pvb::y", "p.gxt"));

    EXPECT_EQ(getProgramPath("p.gxt"), root + R"(config\main.pvb\p.gxt)");
    EXPECT_EQ(getProgramPath(R"(lib\x.pvb::p.gxt)"), root + R"(lib\x.pvb\p.gxt)");
    EXPECT_EQ(getProgramPath("daq~~x.pvb::p.gxt"), root + R"(driver\x.pvb\p.gxt)");
    EXPECT_EQ(getProgramPath("shared~~p.gxt"), root + R"(shared\main.pvb\p.gxt)");
}

TEST_F(InstalledFiles, AProgramExistsAsAFileOrThroughItsLibrary)
{
    install("config\\main.pvb");
    install("loose\\p.gxt");
    install("plain");
    EXPECT_TRUE(programExists("any.gxt"));
    EXPECT_TRUE(programExists("loose::p.gxt"));
    EXPECT_FALSE(programExists("plain::p.gxt"));
    EXPECT_FALSE(programExists("other.pvb::p.gxt"));
}

TEST_F(InstalledFiles, TheVersionComesFromTheIniBesideTheLibrary)
{
    install("config\\main.ini", "[PlotvaneVersion]\nversion=8a0\n");
    install("x.ini", "[PlotvaneVersion]\n");
    install("daqConfig.pvb\\main.ini", "[PlotvaneVersion]\nversion=900 " + std::string(500, 'z') + "\n");
    EXPECT_EQ(getProgramVersion(getProgramPath("p.gxt"), status), 0x8A0u);
    EXPECT_EQ(getProgramVersion(getProgramPath("x.pvb::p.gxt"), status), 0x700u);
    EXPECT_EQ(getConfigLibraryVersion(status), 0x900u);
    EXPECT_EQ(status.code(), 0);

    EXPECT_EQ(getProgramVersion(getProgramPath("y.pvb::p.gxt"), status), 0u);
    EXPECT_EQ(status.code(), -50204);
}

TEST_F(InstalledFiles, TheTitleComesFromTheIniOfTheLibrarysFolder)
{
    install(R"(config\localized\telvocfg_ENG.ini)", "[GX titles]\np.gxt=Main\nlong.gxt=" + std::string(2000, 't'));
    install(R"(driver\sub\localized\RelayonDynamicStrings_ENG.ini)", "[GX titles]\np.gxt=Relays\n");
    EXPECT_EQ(getProgramTitle("p.gxt"), L"Main");
    EXPECT_EQ(getProgramTitleA(LR"(daq~~sub\x.pvb::p.gxt)"), L"Relays");
    EXPECT_EQ(getProgramTitle("long.gxt"), std::wstring(999, L't'));
    EXPECT_EQ(getProgramTitle("other.gxt"), L"");
    EXPECT_EQ(getProgramTitle("shared~~p.gxt"), L"");
}

TEST_F(InstalledFiles, PanelNamesAreTakenApart)
{
    EXPECT_THAT(splitList("|a||b c|d"), ElementsAre("a", "b c", "d"));
    EXPECT_THAT(splitList(""), IsEmpty());

    const std::pair<const wchar_t*, int> kinds[] = {{L"a.b.gxt", 0}, {L"a.xap", 1},   {L"a.wpf", 2},
                                                    {L"a.GXT", 3},   {L"a.gxt.b", 3}, {L"gxt", 3}};
    for (const auto& [name, kind] : kinds)
        EXPECT_EQ(static_cast<int>(getPanelFileKind(name)), kind) << name;

    EXPECT_EQ(guidFromFileName(L"f302768f-260e-3855-1f72-e70e07dfbdbd.wpf"),
              "{F302768F-260E-3855-1F72-E70E07DFBDBD}"_guid);
    EXPECT_EQ(guidFromFileName(L"view.wpf"), GUID{});
}

TEST_F(InstalledFiles, TheSecondByteOfAJapaneseCharacterIsNoSeparator)
{
    const ScopeExit restore([locale = GetThreadLocale()] { SetThreadLocale(locale); });
    SetThreadLocale(0x0411);
    // These two characters end in the bytes of "|" and "\".
    EXPECT_THAT(splitList("\x83\x7C.gxt|b"), ElementsAre("\x83\x7C.gxt", "b"));
    std::string library;
    EXPECT_TRUE(getLibraryPath("x.pvb\\\x95\x5C.gxt", library));
    EXPECT_EQ(library, "x.pvb");
}

TEST_F(InstalledFiles, ADeviceClassNamesItsHelpTopic)
{
    install("devices.chm");
    const std::wstring folder = widen(root.substr(0, root.size() - 1));
    registry.setText(kHtmlHelpKey, L"devices.chm", folder);
    registry.setText(kHtmlHelpKey, L"gone.chm", folder);
    const std::wstring moduleHelp = installationFolder() + LR"(Orvikan\Help\OVKTelvoProvider.chm)";

    const struct {
        std::wstring reference, page, topic;
    } cases[] = {
        {L"devices::intro", L"page.html", folder + L"\\devices.chm::/intro"},
        {L"devices::/intro", L"", folder + L"\\devices.chm::/intro"},
        {L"devices", L"page.html", moduleHelp + L"::/page.html"},
        {L"gone::intro", L"page.html", moduleHelp + L"::/page.html"},
        {L"unregistered::intro", L"", moduleHelp + L"::/default.html"},
    };
    for (const auto& [reference, page, topic] : cases) {
        const GUID deviceClass = addClass(kClassDevice, L"Probe", {{12303, reference}, {12189, page}});
        EXPECT_EQ(getSDCHelpURL(L"", deviceClass, L"default.html"), topic) << reference;
    }

    const GUID deviceClass = addClass(kClassDevice, L"Probe", {{12189, std::wstring(L"page.html")}});
    failCall("getSDCClassAttributeString", {.times = 1});
    EXPECT_EQ(getSDCHelpURL(L"", deviceClass, L"default.html"), moduleHelp + L"::/page.html");
}

TEST_F(InstalledFiles, OtherComponentsAskForATopicsPath)
{
    install("help\\a.chm");
    registry.setText(kHtmlHelpKey, L"a.chm", widen(root + "help"));
    tTelvoCallerStatus caller{.code = 1};
    CvlBStr path;
    EXPECT_EQ(nTelvoHelpUtils::getHelpTopicPath(L"a.chm::/t", path.put(), &caller), S_OK);
    EXPECT_EQ(path.str(), widen(root) + L"help\\a.chm::/t");
    EXPECT_EQ(nTelvoHelpUtils::getHelpTopicPath(nullptr, path.put(), &caller), S_OK);
    EXPECT_EQ(path, CvlBStr(L""));

    caller.code = -1;
    EXPECT_EQ(nTelvoHelpUtils::getHelpTopicPath(L"a.chm::/t", path.put(), &caller), S_OK);
    EXPECT_FALSE(path);
    EXPECT_EQ(nTelvoHelpUtils::getHelpTopicPath(L"a.chm::/t", nullptr, &caller), E_POINTER);
    EXPECT_EQ(nTelvoHelpUtils::getHelpTopicPath(L"a.chm::/t", path.put(), nullptr), E_POINTER);
}

TEST(Languages, FollowThePrimaryLanguageExceptForChinese)
{
    const std::pair<LCID, int> cases[] = {{0x0409, 0}, {0x0C0C, 1}, {0x0C07, 2}, {0x10407, 2},
                                          {0x0411, 3}, {0x0412, 4}, {0x0804, 5}, {0x20804, 5},
                                          {0x0404, 0}, {0x1004, 0}, {0x040A, 0}};
    for (const auto& [locale, index] : cases)
        EXPECT_EQ(languageOfLocale(locale).index, index) << locale;
}

using LanguageChoiceIsolated = InstalledFiles;

TEST_F(LanguageChoiceIsolated, IsMadeOnce)
{
    EXPECT_EQ(getLanguageName() + getLanguageCode(), L"");
    EXPECT_EQ(getStringPackName(), "");
    EXPECT_EQ(currentLanguage().index, 0);
    chooseLanguage(0x0409);
    chooseLanguage(0x0407);
    EXPECT_EQ(getLanguageName(), L"english");
    EXPECT_EQ(getStringPackName(), "nVLLESR100::tPVEnglishStringPack");
    EXPECT_EQ(LoadProviderString(75), L"Error");
}

TEST_F(LanguageChoiceIsolated, ReachesTextsTitlesAndHelp)
{
    install(R"(config\localized\telvocfg_DEU.ini)", "[GX titles]\np.gxt=Titel\n");
    for (const char* file : {"a.chm", "adeu.chm", "b.chm"})
        install(file);
    const std::string explorer = narrow(installationFolder()) + "Orvikan\\";

    chooseLanguage(0x0C07);
    EXPECT_EQ(LoadProviderString(75), L"Fehler");
    EXPECT_EQ(CWinApp::GetResourceHandle(), GetModuleHandleA("vltkfuideuu.dll")) << "where the dialogs come from";
    EXPECT_EQ(getProgramTitle("p.gxt"), L"Titel");
    EXPECT_EQ(getProviderHelpFile(status), explorer + R"(Help\OVKTelvoProviderDeu.chm)");
    EXPECT_EQ(getAssistantHelpFile(status), explorer + R"(Assistants\Trelloq\help\taskconfig_deu.chm)");
    EXPECT_EQ(resolveHelpTopic(widen(root + "a.chm::/t")), widen(root + "adeu.chm::/t"));
    EXPECT_EQ(resolveHelpTopic(widen(root + "b.chm::/t")), widen(root + "b.chm::/t"));
    EXPECT_EQ(resolveHelpTopic(widen(root + "c.chm::/t")), L"");
    EXPECT_THAT(getStatusTexts(status), FieldsAre(L"Zustand 0", L"Code 0 (nVLLESR100::tPVGermanStringPack)"));
}

/// One row of the language table, by what each of its fields reaches.
struct LanguageRow {
    LCID locale;
    std::int32_t index;
    const wchar_t* name;
    const wchar_t* code;
    const char* stringPack;
    const char* resourceModule; ///< null for the module's own resources
    const char* iniSuffix;
    const char* providerHelp;
    const char* assistantHelp;
    const wchar_t* errorText;    ///< string 75 as the resources of the language have it
    const wchar_t* driverStatus; ///< the stand-in driver's text of a status in that language
};

constexpr LanguageRow kLanguageRows[] = {
    {0x0409, 0, L"english", L"eng", "nVLLESR100::tPVEnglishStringPack", nullptr, "ENG", R"(Help\OVKTelvoProvider.chm)",
     R"(Assistants\Trelloq\help\taskconfig.chm)", L"Error", L"Status -200"},
    {0x040C, 1, L"french", L"fra", "nVLLESR100::tPVFrenchStringPack", "vltkfuifrau.dll", "FRA",
     R"(Help\OVKTelvoProviderFra.chm)", R"(Assistants\Trelloq\help\taskconfig_fra.chm)", L"Erreur", L"\u00C9tat -200"},
    {0x0407, 2, L"german", L"deu", "nVLLESR100::tPVGermanStringPack", "vltkfuideuu.dll", "DEU",
     R"(Help\OVKTelvoProviderDeu.chm)", R"(Assistants\Trelloq\help\taskconfig_deu.chm)", L"Fehler", L"Zustand -200"},
    {0x0411, 3, L"japanese", L"jpn", "nVLLESR100::tPVJapaneseStringPack", "vltkfuijpnu.dll", "JPN",
     R"(Help\OVKTelvoProviderJpn.chm)", R"(Assistants\Trelloq\help\taskconfig_jpn.chm)", L"\u30A8\u30E9\u30FC",
     L"\u72B6\u614B -200"},
    {0x0412, 4, L"korean", L"kor", "nVLLESR100::tPVKoreanStringPack", "vltkfuikoru.dll", "KOR",
     R"(Help\OVKTelvoProviderKor.chm)", R"(Assistants\Trelloq\help\taskconfig_kor.chm)", L"\uC624\uB958",
     L"\uC0C1\uD0DC -200"},
    {0x0804, 5, L"chinese", L"chs", "nVLLESR100::tPVChinese_sStringPack", "vltkfuichsu.dll", "CHS",
     R"(Help\OVKTelvoProviderChs.chm)", R"(Assistants\Trelloq\help\taskconfig_chs.chm)", L"\u9519\u8BEF",
     L"\u72B6\u6001 -200"},
};

class LanguageRowIsolated : public InstalledFiles, public WithParamInterface<LanguageRow> {};

TEST_P(LanguageRowIsolated, ReachesTextsTitlesHelpAndTheErrorPanel)
{
    const LanguageRow& row = GetParam();
    // Every language's files are there, so that only the right one is found.
    for (const LanguageRow& other : kLanguageRows) {
        const std::string suffix = other.iniSuffix;
        install(R"(config\localized\telvocfg_)" + suffix + ".ini", "[GX titles]\np.gxt=Main " + suffix + "\n");
        install(R"(driver\sub\localized\RelayonDynamicStrings_)" + suffix + ".ini",
                "[GX titles]\np.gxt=Relays " + suffix + "\n");
        install("a" + narrow(other.code) + ".chm");
    }
    install("a.chm");
    install(R"(config\main.pvb)");
    const std::string explorer = narrow(installationFolder()) + "Orvikan\\";
    const HMODULE own = GetModuleHandleW(nullptr);

    chooseLanguage(row.locale);
    ASSERT_EQ(status.code(), 0);
    EXPECT_EQ(currentLanguage().index, row.index);
    EXPECT_EQ(getLanguageName(), row.name);
    EXPECT_EQ(getLanguageCode(), row.code);
    EXPECT_EQ(getStringPackName(), row.stringPack);

    for (const LanguageRow& other : kLanguageRows) {
        if (other.resourceModule && other.resourceModule != row.resourceModule) {
            EXPECT_EQ(GetModuleHandleA(other.resourceModule), nullptr) << other.resourceModule;
        }
    }
    const HMODULE resources = row.resourceModule ? GetModuleHandleA(row.resourceModule) : own;
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(CovProvider::s_hResources, resources);
    if (row.resourceModule) {
        EXPECT_EQ(CWinApp::GetResourceHandle(), resources) << "where the dialogs come from";
    }
    // Resource texts are narrow: a script that this process's code page lacks arrives as what it makes of it.
    EXPECT_EQ(LoadProviderString(75), widen(narrow(row.errorText)));

    EXPECT_EQ(getProgramTitle("p.gxt"), L"Main " + widen(row.iniSuffix));
    EXPECT_EQ(getProgramTitleA(LR"(daq~~sub\x.pvb::p.gxt)"), L"Relays " + widen(row.iniSuffix));
    EXPECT_EQ(getProviderHelpFile(status), explorer + row.providerHelp);
    EXPECT_EQ(getAssistantHelpFile(status), explorer + row.assistantHelp);
    EXPECT_EQ(resolveHelpTopic(widen(root + "a.chm::/t")), widen(root + "a") + row.code + L".chm::/t");

    tStatus2 failure;
    setStatus(failure, -200);
    const std::wstring report = L"Code -200 from vltkfuiu (" + widen(row.stringPack) + L")";
    EXPECT_THAT(getStatusTexts(failure), FieldsAre(row.driverStatus, report));
    getErrorMessage(L"Source", failure);
    EXPECT_THAT(writesTo(L"errHandlerCaller.gxt"),
                IsSupersetOf({"language: string " + narrow(row.name), "Source: string Source\n" + narrow(report)}));
}

INSTANTIATE_TEST_SUITE_P(, LanguageRowIsolated, ValuesIn(kLanguageRows),
                         [](const TestParamInfo<LanguageRow>& row) { return narrow(row.param.name); });

TEST_F(LanguageChoiceIsolated, IsRepeatedWhileItsModuleIsMissing)
{
    registry.setText(kExplorerRegistryKey, L"CurrentPath", widen(root));
    chooseLanguage(0x0407);
    EXPECT_EQ(status.code(), 0);
    EXPECT_EQ(getLanguageName(), L"german");
    EXPECT_EQ(LoadProviderString(75), L"Error");
    // Only the resources stay English.
    EXPECT_EQ(currentLanguage().index, 2);
    EXPECT_EQ(getStringPackName(), "nVLLESR100::tPVGermanStringPack");
    EXPECT_EQ(getProviderHelpFile(status), root + R"(Help\OVKTelvoProviderDeu.chm)");

    std::filesystem::create_directories(root + "UI Providers");
    ASSERT_TRUE(CopyFileW((installationFolder() + LR"(Orvikan\UI Providers\vltkfuideuu.dll)").c_str(),
                          widen(root + R"(UI Providers\vltkfuideuu.dll)").c_str(), TRUE));
    chooseLanguage(0x0407);
    EXPECT_EQ(LoadProviderString(75), L"Fehler");
    FreeLibrary(CovProvider::s_hResources);
}

TEST_F(LanguageChoiceIsolated, NeedsTheExplorersFolderExceptForEnglish)
{
    registry.removeKey(kExplorerRegistryKey);
    chooseLanguage(0x040C);
    EXPECT_EQ(status.code(), -50150);

    status.clear();
    chooseLanguage(0x0409);
    EXPECT_EQ(status.code(), 0);
    EXPECT_EQ(getProviderHelpFile(status), "");
    EXPECT_EQ(status.code(), -50150);
}

} // namespace
