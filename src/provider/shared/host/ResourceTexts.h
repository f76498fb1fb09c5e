#pragma once

// Texts of the module's string table, in the language of the user interface.

#include <cstdint>
#include <string>
#include <string_view>

/// Empty for an id that the table lacks.
std::wstring loadText(int id);

/// The text with `argument`, which may be of any length, in place of its %s.
std::wstring formatResourceText(int id, std::wstring_view argument);

/// The text with `argument` in place of its %d.
std::wstring formatResourceText(int id, std::int32_t argument);
