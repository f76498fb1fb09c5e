#include "items/configuration/NaturalOrder.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <limits>

namespace {

constexpr std::int64_t kLargestNumber = std::numeric_limits<std::int32_t>::max();

/// Not iswdigit, which also takes the digits of other scripts.
bool startsWithDigit(std::wstring_view text) noexcept
{
    return !text.empty() && text.front() >= L'0' && text.front() <= L'9';
}

/// Takes a run of digits off the front. A number that is too large counts as the largest, as it does for _wtol.
int takeNumber(std::wstring_view& text) noexcept
{
    std::int64_t number = 0;
    for (; startsWithDigit(text); text.remove_prefix(1))
        number = std::min(number * 10 + (text.front() - L'0'), kLargestNumber);
    return static_cast<int>(number);
}

int takeUpperCase(std::wstring_view& text) noexcept
{
    const wchar_t first = text.front();
    text.remove_prefix(1);
    return std::towupper(first);
}

} // namespace

int naturalCompare(std::wstring_view a, std::wstring_view b) noexcept
{
    const int byLength = static_cast<int>(a.size()) - static_cast<int>(b.size());
    while (!a.empty() && !b.empty()) {
        const auto take = startsWithDigit(a) && startsWithDigit(b) ? takeNumber : takeUpperCase;
        if (const int difference = take(a) - take(b); difference != 0)
            return difference;
    }
    // Letting the lengths decide any sooner would make no ordering: a1b < a001 < a001a < a1b.
    if (a.empty() && b.empty())
        return byLength;
    return a.empty() ? -1 : 1;
}
