#include "support/tessik/Strings.h"

#include "sdk/Platform.h"
#include "support/Component.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Tessik {
namespace {

void fail(StatusRecord& record, std::int32_t code, std::uint32_t line = __builtin_LINE()) noexcept
{
    setStatus(record, code, kStatusComponent, __FILE__, line);
}

} // namespace

unsigned codePageForLocale(int locale) noexcept
{
    constexpr unsigned kWestern = 1252;
    constexpr unsigned kJapanese = 932;
    constexpr unsigned kKorean = 949;
    constexpr unsigned kSimplifiedChinese = 936;
    constexpr unsigned kCodePages[] = {CP_ACP, kWestern, kWestern, kWestern, kJapanese, kKorean, kSimplifiedChinese};
    return locale >= 0 && locale < std::ssize(kCodePages) ? kCodePages[locale] : kUnknownCodePage;
}

std::size_t multiByteToWideCP(const char* text, std::size_t length, wchar_t* wide, std::size_t capacity,
                              unsigned codePage, StatusRecord& record, bool terminate) noexcept
{
    if (record.code < 0)
        return 0;
    if (length > INT_MAX || capacity > INT_MAX) {
        fail(record, kStatusValueTooLarge);
        return 0;
    }

    if (terminate && text)
        length = strnlen(text, length);
    if (length == 0) {
        if (terminate && wide && capacity > 0)
            wide[0] = L'\0';
        return 0;
    }

    // Windows would take a capacity of 0 for a question about the length.
    if (wide && capacity == 0) {
        fail(record, kStatusBufferTooSmall);
        return 0;
    }

    const std::size_t count =
        MultiByteToWideChar(codePage, 0, text, static_cast<int>(length), wide, wide ? static_cast<int>(capacity) : 0);
    if (count == 0) {
        const bool tooSmall = GetLastError() == ERROR_INSUFFICIENT_BUFFER;
        fail(record, tooSmall ? kStatusBufferTooSmall : kStatusConversionFailed);
        return tooSmall ? capacity : 0;
    }

    if (terminate && wide) {
        if (count < capacity)
            wide[count] = L'\0';
        else
            fail(record, kStatusBufferTooSmall);
    }
    return count;
}

std::size_t multiByteToWide(const char* text, std::size_t length, wchar_t* wide, std::size_t capacity, int locale,
                            StatusRecord& record, bool terminate) noexcept
{
    return multiByteToWideCP(text, length, wide, capacity, codePageForLocale(locale), record, terminate);
}

void multiByteToWString(const char* text, std::size_t length, std::wstring& wide, StatusRecord& record)
{
    wide.resize(multiByteToWide(text, length, nullptr, 0, kSystemLocale, record, false));
    multiByteToWide(text, length, wide.data(), wide.size(), kSystemLocale, record, false);
}

std::size_t formatString(char* buffer, std::size_t size, const char* format, ...) noexcept
{
    if (size == 0)
        return 0;

    va_list arguments;
    va_start(arguments, format);
    const int wanted = std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);

    const std::size_t stored = std::min<std::size_t>(std::max(wanted, 0), size - 1);
    buffer[stored] = '\0';
    return stored;
}

} // namespace Tessik
