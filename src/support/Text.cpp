#include "support/Text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

std::wstring widen(std::string_view text, UINT codePage)
{
    const int length = static_cast<int>(text.size());
    std::wstring wide(MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string narrow(std::wstring_view text, UINT codePage)
{
    const auto convert = [&](char* bytes, std::size_t size) {
        return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes,
                                   static_cast<int>(size), nullptr, nullptr);
    };
    std::string bytes(convert(nullptr, 0), '\0');
    convert(bytes.data(), bytes.size());
    return bytes;
}

std::string_view cutToFit(std::string_view text, std::size_t limit, UINT codePage) noexcept
{
    if (text.size() <= limit)
        return text;

    // A trail byte can look like a lead byte, so characters can only be told apart from the start.
    std::size_t end = 0;
    for (;;) {
        const std::size_t next = end + (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[end])) ? 2 : 1);
        if (next > limit)
            return text.substr(0, end);
        end = next;
    }
}

std::string formatText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    std::string text(std::max(length, 0), '\0');
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

bool equalsNoCase(std::wstring_view a, std::wstring_view b) noexcept
{
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}
