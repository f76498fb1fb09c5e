#include "surroundings/store/GuidText.h"

#include <array>

namespace {

constexpr std::size_t kGuidTextLength = 36;

std::uint32_t valueOfDigit(char digit) noexcept
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return 0;
}

} // namespace

std::uint32_t hexDigitsToInt(std::string_view text, std::size_t count) noexcept
{
    std::uint32_t value = 0;
    for (const char digit : text.substr(0, count))
        value = value * 16 + valueOfDigit(digit);
    return value;
}

GUID GUIDFromString(std::string_view text) noexcept
{
    GUID guid{};
    if (text.size() < kGuidTextLength)
        return guid;

    guid.Data1 = hexDigitsToInt(text, 8);
    guid.Data2 = static_cast<WORD>(hexDigitsToInt(text.substr(9), 4));
    guid.Data3 = static_cast<WORD>(hexDigitsToInt(text.substr(14), 4));
    constexpr std::array<std::size_t, 8> kBytePositions{19, 21, 24, 26, 28, 30, 32, 34};
    for (std::size_t i = 0; i < kBytePositions.size(); ++i)
        guid.Data4[i] = static_cast<BYTE>(hexDigitsToInt(text.substr(kBytePositions[i]), 2));
    return guid;
}
