#pragma once

// The module's narrow texts (resources, paths, window texts) are in the thread's ANSI code page.

#include "sdk/Platform.h"

#include <string>
#include <string_view>

std::wstring widen(std::string_view text, UINT codePage = CP_THREAD_ACP);
std::string narrow(std::wstring_view text, UINT codePage = CP_THREAD_ACP);

/// Outside code may pass null for an empty text.
template <class Char>
std::basic_string_view<Char> orEmpty(const Char* text) noexcept
{
    return text ? std::basic_string_view<Char>(text) : std::basic_string_view<Char>();
}

/// The longest start of `text` that has at most `limit` bytes and does not end inside a double-byte character.
std::string_view cutToFit(std::string_view text, std::size_t limit, UINT codePage = CP_THREAD_ACP) noexcept;

/// printf into a string of whatever length it takes.
[[gnu::format(gnu_printf, 1, 2)]] std::string formatText(const char* format, ...);

/// Equal as the user's locale sees it, letter case aside.
bool equalsNoCase(std::wstring_view a, std::wstring_view b) noexcept;
