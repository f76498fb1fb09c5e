#pragma once

// Texts of the module's string table that take an argument.

#include <cstdint>
#include <string>
#include <string_view>

/// The text with `argument`, which may be of any length, in place of its %s.
std::wstring formatResourceText(int id, std::wstring_view argument);

/// The text with `argument` in place of its %d.
std::wstring formatResourceText(int id, std::int32_t argument);
