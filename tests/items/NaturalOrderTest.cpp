#include "items/configuration/NaturalOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(NaturalOrder, PutsNamesInTheOrderThatPeopleExpect)
{
    const std::pair<const wchar_t*, const wchar_t*> ascending[] = {
        {L"Task2", L"Task10"},
        {L"scale2", L"Scale10"},
        {L"a", L"B"},
        {L"a", L"_"}, // by its upper-case code
        {L"1a", L"aa"},
        {L"", L"a"},
        {L"a1", L"a01"},
        {L"Voltage 7", L"Voltage 007"},
        {L"a01b", L"a1c"},
        {L"a1b2", L"a1b10"},
        {L"a001", L"a1b"}, // used up first, although it is the longer
        {L"a2147483646", L"a2147483647"},
        {L"a2", L"a4294967297"},
        {L"a99999999999999999999x", L"a2147483647y"}, // both count as the largest number
    };
    for (const auto& [first, second] : ascending) {
        EXPECT_LT(naturalCompare(first, second), 0) << first << " " << second;
        EXPECT_GT(naturalCompare(second, first), 0) << first << " " << second;
    }
    EXPECT_EQ(naturalCompare(L"task1", L"TASK1"), 0);
    EXPECT_EQ(naturalCompare(L"", L""), 0);
}

// The user's language must not change what counts as a digit.
TEST(NaturalOrderAbroad, ReadsTheDigitsOfEveryScriptAsNumbers)
{
    // The zero of each script, which its other nine digits follow.
    const std::pair<const char*, wchar_t> scripts[] = {
        {"ASCII", L'0'},
        {"full-width", L'\uFF10'},
        {"Arabic-Indic", L'\u0660'},
        {"Eastern Arabic-Indic", L'\u06F0'},
        {"Devanagari", L'\u0966'},
        {"Thai", L'\u0E50'},
    };
    for (const auto& [script, zero] : scripts) {
        SCOPED_TRACE(script);
        const auto digit = [zero](int value) { return static_cast<wchar_t>(zero + value); };
        const std::wstring one = L"\u30BF\u30B9\u30AF" + std::wstring{digit(1)};
        const std::wstring two = L"\u30BF\u30B9\u30AF" + std::wstring{digit(2)};
        const std::wstring ten = L"\u30BF\u30B9\u30AF" + std::wstring{digit(1), digit(0)};
        std::vector<std::wstring> names{ten, two, one};
        std::ranges::sort(names, [](const auto& a, const auto& b) { return naturalCompare(a, b) < 0; });
        EXPECT_EQ(names, (std::vector{one, two, ten}));
        EXPECT_EQ(naturalCompare(ten, L"\u30BF\u30B9\u30AF10"), 0);
        EXPECT_LT(naturalCompare(std::wstring{L'a', digit(9), L'z'}, L"a10a"), 0);
    }

    // A run may mix the scripts, and is one number all the same.
    const std::pair<const wchar_t*, const wchar_t*> ascending[] = {
        {L"a\uFF12", L"a1\uFF10"},       // 2, 10
        {L"a1\uFF10", L"a\uFF111"},      // 10, 11
        {L"a\u0661\uFF11b", L"a12"},     // 11, 12
        {L"a\uFF10\uFF107", L"a\u0668"}, // 7, 8
        {L"a\uFF11", L"a\uFF101"},       // the shorter first, as with leading zeros of one script
        {L"\uFF11a", L"aa"},             // against a letter as its ASCII digit
    };
    for (const auto& [first, second] : ascending) {
        EXPECT_LT(naturalCompare(first, second), 0) << first << " " << second;
        EXPECT_GT(naturalCompare(second, first), 0) << first << " " << second;
    }
}

TEST(NaturalOrder, IsAnOrderingOfAllShortTexts)
{
    std::vector<std::wstring> texts{L""};
    for (std::size_t i = 0; texts[i].size() < 4; ++i) {
        for (const wchar_t next : std::wstring_view(L" 01\uFF11aB"))
            texts.push_back(texts[i] + next);
    }

    // In an ordering, and only there, the number of smaller texts says how any two compare.
    std::vector<std::ptrdiff_t> ranks;
    for (const auto& text : texts)
        ranks.push_back(std::ranges::count_if(texts, [&](auto& other) { return naturalCompare(other, text) < 0; }));
    for (std::size_t a = 0; a < texts.size(); ++a) {
        for (std::size_t b = 0; b < texts.size(); ++b) {
            if ((naturalCompare(texts[a], texts[b]) <=> 0) != (ranks[a] <=> ranks[b]))
                FAIL() << texts[a].c_str() << " and " << texts[b].c_str();
        }
    }
}

} // namespace
