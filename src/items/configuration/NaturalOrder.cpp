#include "items/configuration/NaturalOrder.h"

#include "sdk/Platform.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <limits>

namespace {

constexpr std::int64_t kLargestNumber = std::numeric_limits<std::int32_t>::max();
/// The first character beyond ASCII. Below it the only digits are '0' to '9'.
constexpr wchar_t kFirstBeyondAscii = 0x80;

bool isAsciiDigit(wchar_t c) noexcept
{
    return c >= L'0' && c <= L'9';
}

/// iswdigit is slow enough to matter in a sort, so it is asked only beyond ASCII.
bool isOtherScriptDigit(wchar_t c) noexcept
{
    return c >= kFirstBeyondAscii && std::iswdigit(c);
}

/// The digits of every script count, since a Japanese input method types full-width ones.
bool startsWithDigit(std::wstring_view text) noexcept
{
    return !text.empty() && (isAsciiDigit(text.front()) || isOtherScriptDigit(text.front()));
}

/// A digit of another script whose value the system cannot tell counts as 0, as it does for _wtol.
int digitValue(wchar_t digit) noexcept
{
    if (isAsciiDigit(digit))
        return digit - L'0';
    wchar_t folded[2]{};
    const bool known =
        FoldStringW(MAP_FOLDDIGITS, &digit, 1, folded, std::size(folded)) == 1 && isAsciiDigit(folded[0]);
    return known ? folded[0] - L'0' : 0;
}

/// Takes a run of digits off the front. A number that is too large counts as the largest, as it does for _wtol.
int takeNumber(std::wstring_view& text) noexcept
{
    std::int64_t number = 0;
    for (; startsWithDigit(text); text.remove_prefix(1))
        number = std::min(number * 10 + digitValue(text.front()), kLargestNumber);
    return static_cast<int>(number);
}

/// What a character is compared by when the other is no digit: its upper case, and for a digit of another script the
/// ASCII digit of its value. Then the digits of all scripts lie between the same two other characters, and two texts
/// whose numbers are equal in different scripts compare alike with any third.
int comparisonCode(wchar_t c) noexcept
{
    if (isOtherScriptDigit(c))
        return L'0' + digitValue(c);
    return static_cast<int>(std::towupper(c));
}

/// Takes one character off the front of each text, and gives the difference of their comparison codes.
int takeCharacters(std::wstring_view& a, std::wstring_view& b) noexcept
{
    // towupper is slow enough to dominate the sorting.
    const int difference = a.front() == b.front() ? 0 : comparisonCode(a.front()) - comparisonCode(b.front());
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
