#pragma once

#include "sdk/Platform.h"

#include <string>

/// Asks LocalizedFileName for the user's language.
inline constexpr LCID kUserLanguage = 0xFFFFFFFF;

/// The one LCID that stands for a locale's language, with the locale's sort order. Any language without a suffix
/// of its own counts as English, whose suffix is empty. `suffix` may be null.
LCID LanguageSuffixForLCID(LCID locale, std::wstring* suffix);

/// The name of a file's translation: x.dll is xDEU.dll in German. Translations are named after `alternativeName`
/// when there is one. A `language` of kUserLanguage is replaced by the one chosen; any other must be a result of
/// LanguageSuffixForLCID, or the answer is E_FAIL and the base name.
HRESULT LocalizedFileName(const std::wstring& baseName, const std::wstring* alternativeName, std::wstring* name,
                          LCID* language);
