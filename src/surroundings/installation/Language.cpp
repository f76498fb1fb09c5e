#include "surroundings/installation/Language.h"

#include "framework/provider/Provider.h"
#include "support/Lock.h"
#include "support/ui/WinApp.h"
#include "surroundings/installation/Directories.h"

#include <array>
#include <atomic>

namespace {

constexpr std::array<Language, 6> kLanguages{{
    {0, LANG_ENGLISH, L"english", L"eng", "nVLLESR100::tPVEnglishStringPack", nullptr, "ENG", "", ""},
    {1, LANG_FRENCH, L"french", L"fra", "nVLLESR100::tPVFrenchStringPack", "vltkfuifrau.dll", "FRA", "Fra", "_fra"},
    {2, LANG_GERMAN, L"german", L"deu", "nVLLESR100::tPVGermanStringPack", "vltkfuideuu.dll", "DEU", "Deu", "_deu"},
    {3, LANG_JAPANESE, L"japanese", L"jpn", "nVLLESR100::tPVJapaneseStringPack", "vltkfuijpnu.dll", "JPN", "Jpn",
     "_jpn"},
    {4, LANG_KOREAN, L"korean", L"kor", "nVLLESR100::tPVKoreanStringPack", "vltkfuikoru.dll", "KOR", "Kor", "_kor"},
    {5, MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), L"chinese", L"chs", "nVLLESR100::tPVChinese_sStringPack",
     "vltkfuichsu.dll", "CHS", "Chs", "_chs"},
}};

// Only the choice takes the lock; the readers of what it chose take none. They run after the first Initialize, but a
// language module that did not load makes each later Initialize choose again, while the first provider's threads may
// be reading. So the values are atomic, and point into the table, which never changes.
Brindle::CvlCS s_languageLock;
bool s_languageDone GUARDED_BY(s_languageLock) = false;
std::atomic<std::int32_t> s_languageIndex = 0;
std::atomic<const wchar_t*> s_languageName = L"";
std::atomic<const wchar_t*> s_languageCode = L"";
std::atomic<const char*> s_stringPackName = "";

bool useResourceModule(const char* fileName, tStatus2& status)
{
    const std::string folder = tTKFuiProviderUtils::getExplorerDirectory(status);
    if (status.isError())
        return false;

    // Never freed: the explorer goes on showing its icons after the module has gone.
    const HMODULE resources = LoadLibraryA((folder + "UI Providers\\" + fileName).c_str());
    if (!resources)
        return false;
    CWinApp::SetResourceHandle(resources);
    CovProvider::s_hResources = resources;
    return true;
}

} // namespace

const Language& languageOfLocale(LCID locale) noexcept
{
    const LANGID id = LANGIDFROMLCID(locale);
    for (const Language& language : kLanguages) {
        if (language.id == id || language.id == PRIMARYLANGID(id))
            return language;
    }
    return kLanguages.front();
}

const Language& currentLanguage() noexcept
{
    return kLanguages[s_languageIndex];
}

std::string getStringPackName()
{
    return s_stringPackName.load();
}

namespace tTKFuiProviderUtils {

void initLanguage(tStatus2& status)
{
    const ScopedLock lock(s_languageLock);
    if (s_languageDone)
        return;

    const Language& language = languageOfLocale(GetUserDefaultLCID());
    s_languageIndex = language.index;
    s_languageName = language.name;
    s_languageCode = language.code;
    s_stringPackName = language.stringPack;
    s_languageDone = !language.resourceModule || useResourceModule(language.resourceModule, status);
}

std::wstring getLanguageName()
{
    return s_languageName.load();
}

std::wstring getLanguageCode()
{
    return s_languageCode.load();
}

} // namespace tTKFuiProviderUtils
