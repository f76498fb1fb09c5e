#include "support/LocalizedFileName.h"

#include <algorithm>

namespace {

struct Translation {
    LANGID language;
    const wchar_t* suffix;
};

constexpr Translation kEnglish{MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), L""};
constexpr Translation kTranslations[] = {
    {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), L"CHS"},
    {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), L"CHT"},
    {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), L"DEU"},
    {MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), L"FRA"},
    {MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN), L"ITA"},
    {MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), L"JPN"},
    {MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN), L"KOR"},
};

const Translation& translationFor(LANGID language) noexcept
{
    // Only Chinese is written differently from region to region.
    const WORD primary = PRIMARYLANGID(language);
    const LANGID wanted = primary == LANG_CHINESE ? language : MAKELANGID(primary, SUBLANG_DEFAULT);
    const auto* found = std::ranges::find(kTranslations, wanted, &Translation::language);
    return found != std::end(kTranslations) ? *found : kEnglish;
}

} // namespace

LCID LanguageSuffixForLCID(LCID locale, std::wstring* suffix)
{
    const Translation& translation = translationFor(LANGIDFROMLCID(locale));
    if (suffix)
        *suffix = translation.suffix;
    return MAKELCID(translation.language, SORTIDFROMLCID(locale));
}

HRESULT LocalizedFileName(const std::wstring& baseName, const std::wstring* alternativeName, std::wstring* name,
                          LCID* language)
{
    std::wstring suffix;
    if (*language == kUserLanguage) {
        *language = LanguageSuffixForLCID(GetUserDefaultLCID(), &suffix);
    } else if (*language != LanguageSuffixForLCID(*language, &suffix)) {
        *name = baseName;
        return E_FAIL;
    }

    *name = alternativeName && !suffix.empty() ? *alternativeName : baseName;
    name->insert(std::min(name->rfind(L'.'), name->size()), suffix);
    return S_OK;
}
