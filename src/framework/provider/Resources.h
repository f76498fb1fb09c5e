#pragma once

// Texts and small icons by id. A missing text is empty and a missing icon null. Icons are shared: never destroy one.

#include "support/com/BStr.h"

#include <string>

class CovProvider;

/// At most 1023 bytes of a module's string.
std::string LoadModuleString(HMODULE module, UINT id);
HICON loadSmallIcon(HMODULE module, UINT id) noexcept;

/// One of our own texts, in the language of the user interface and as the string table has it.
std::string loadNarrowString(int id);

// Our own resources, through the current provider if there is one.
std::wstring LoadProviderString(int id);
HICON LoadProviderIcon(int id);

// A negative id names the explorer's resource of that number. The provider may be null.
std::wstring loadResourceText(int id, CovProvider* provider = nullptr);
/// Null for a missing text.
CvlBStr LoadResourceString(int id, CovProvider* provider = nullptr);
HICON LoadResourceIcon(CovProvider* provider, int id);
/// The same as the answer of an interface method: E_NOTIMPL for a missing icon.
HRESULT LoadResourceIcon(CovProvider* provider, int id, HICON* icon) noexcept;

struct LocalizedHostResources {
    static constexpr WORD kNoLanguage = 0xFFFF;

    std::wstring fileName;
    WORD language = kNoLanguage; ///< a primary language
};

/// The explorer's resource module for the user's language, whether it is installed or not.
LocalizedHostResources FindLocalizedHostResources();
