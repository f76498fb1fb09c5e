#pragma once

// Cutting paths, topics and target names at a separator. A text without the separator stays whole.

#include <string_view>

inline std::wstring_view beforeFirst(std::wstring_view text, std::wstring_view separator) noexcept
{
    return text.substr(0, text.find(separator));
}

// Where a separator stands in a narrow text, or npos. In Japanese and Chinese the second byte of a character can look
// like "\", "|" or "~"; it is never taken for one.
std::size_t findFirst(std::string_view text, std::string_view separator, std::size_t from = 0) noexcept;
std::size_t findLast(std::string_view text, std::string_view separator) noexcept;

inline std::string_view beforeLast(std::string_view text, std::string_view separator) noexcept
{
    return text.substr(0, findLast(text, separator));
}
