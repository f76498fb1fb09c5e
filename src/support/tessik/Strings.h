#pragma once

#include "support/tessik/Status.h"

#include <string>

namespace Tessik {

inline constexpr int kSystemLocale = 0;
inline constexpr unsigned kUnknownCodePage = 65535;

unsigned codePageForLocale(int locale) noexcept;

/// Gives the number of wide characters, without a terminator; with a null `wide`, the number that it would take.
/// With `terminate` the text ends at its own terminator at the latest, and the result is terminated.
/// Does nothing when the record holds an error.
std::size_t multiByteToWideCP(const char* text, std::size_t length, wchar_t* wide, std::size_t capacity,
                              unsigned codePage, StatusRecord& record, bool terminate) noexcept;

std::size_t multiByteToWide(const char* text, std::size_t length, wchar_t* wide, std::size_t capacity, int locale,
                            StatusRecord& record, bool terminate) noexcept;

/// Converts from the system's ANSI code page.
void multiByteToWString(const char* text, std::size_t length, std::wstring& wide, StatusRecord& record);

/// printf into a buffer, cut to fit and terminated. Gives the number of characters stored.
[[gnu::format(gnu_printf, 3, 4)]] std::size_t formatString(char* buffer, std::size_t size, const char* format,
                                                           ...) noexcept;

} // namespace Tessik
