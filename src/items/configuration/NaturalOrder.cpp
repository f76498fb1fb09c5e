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

/// Takes one character off the front of each text, and gives their difference in upper case.
int takeCharacters(std::wstring_view& a, std::wstring_view& b) noexcept
{
    // towupper is slow enough to dominate the sorting.
    const int difference = a.front() == b.front() ? 0 : std::towupper(a.front()) - std::towupper(b.front());
    a.remove_prefix(1);
    b.remove_prefix(1);
    return difference;
}

/// Takes off what both texts begin with, which in a folder tends to be most of them. A number is not cut in two.
void dropCommonStart(std::wstring_view& a, std::wstring_view& b) noexcept
{
    std::size_t common = std::ranges::mismatch(a, b).in1 - a.begin();
    while (common > 0 && startsWithDigit(a.substr(common - 1)))
        --common;
    a.remove_prefix(common);
    b.remove_prefix(common);
}

} // namespace

int naturalCompare(std::wstring_view a, std::wstring_view b) noexcept
{
    const int byLength = static_cast<int>(a.size()) - static_cast<int>(b.size());
    dropCommonStart(a, b);
    while (!a.empty() && !b.empty()) {
        const bool numbers = startsWithDigit(a) && startsWithDigit(b);
        if (const int difference = numbers ? takeNumber(a) - takeNumber(b) : takeCharacters(a, b); difference != 0)
            return difference;
    }
    // Letting the lengths decide any sooner would make no ordering: a1b < a001 < a001a < a1b.
    if (a.empty() && b.empty())
        return byLength;
    return a.empty() ? -1 : 1;
}
