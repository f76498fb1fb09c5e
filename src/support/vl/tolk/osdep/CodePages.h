#pragma once

// Conversions of a range [begin, end). They give a count, write no terminator, move `outputEnd` to just past what
// they have written, and throw WinError when the system fails.

#include "sdk/Platform.h"

#include <string_view>

namespace vl::tolk::osdep {

/// The name of the process's ANSI code page.
inline constexpr std::string_view kProcessCodePage;

/// Throws InvalidLocale for a name that it does not know.
UINT GetCodePageID(std::string_view name);

std::size_t AnsiToWideLength(const char* begin, const char* end, std::string_view codePage);
std::size_t AnsiToWide(const char* begin, const char* end, std::string_view codePage, wchar_t* output,
                       wchar_t*& outputEnd);
std::size_t AnsiToWideCP(const char* begin, const char* end, UINT codePage, wchar_t* output, wchar_t*& outputEnd);

std::size_t WideToAnsiLength(const wchar_t* begin, const wchar_t* end, std::string_view codePage);
std::size_t WideToAnsi(const wchar_t* begin, const wchar_t* end, std::string_view codePage, char* output,
                       char*& outputEnd);
std::size_t WideToAnsiCP(const wchar_t* begin, const wchar_t* end, UINT codePage, char* output, char*& outputEnd);

} // namespace vl::tolk::osdep
