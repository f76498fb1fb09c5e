#pragma once

// The language of the user interface. It is chosen once, when the provider is initialised, and only read afterwards.

#include "sdk/Platform.h"
#include "sdk/driver/Status.h"

#include <string>

/// One of the languages that the module speaks, and what the installation calls its files.
struct Language {
    std::int32_t index;         ///< as the driver's status texts count
    LANGID id;                  ///< with SUBLANG_NEUTRAL it stands for every variant
    const wchar_t* name;        ///< as the panels' control "language" takes it
    const wchar_t* code;        ///< in the names of localised help files
    const char* stringPack;     ///< the class that the driver's error reporter takes its texts from
    const char* resourceModule; ///< null where the module's own resources serve
    const char* titleIniSuffix;
    const char* providerHelpSuffix;
    const char* assistantHelpSuffix;
};

/// English for a locale that has no language of its own here.
const Language& languageOfLocale(LCID locale) noexcept;

/// English until the language has been chosen.
const Language& currentLanguage() noexcept;

/// Empty until the language has been chosen.
std::string getStringPackName();

namespace tTKFuiProviderUtils {

/// Chooses the user's language and makes its resource module the source of all texts, icons and dialogs. When that
/// module does not load, the English resources stay, and the next call tries again.
void initLanguage(tStatus2& status);

// Empty until the language has been chosen.
std::wstring getLanguageName();
std::wstring getLanguageCode();

} // namespace tTKFuiProviderUtils
