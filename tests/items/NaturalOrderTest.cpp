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
        {L"a\uFF11\uFF10", L"a\uFF12"},               // full-width digits are no number
        {L"a1\u0669", L"a2"},
    };
    for (const auto& [first, second] : ascending) {
        EXPECT_LT(naturalCompare(first, second), 0) << first << " " << second;
        EXPECT_GT(naturalCompare(second, first), 0) << first << " " << second;
    }
    EXPECT_EQ(naturalCompare(L"task1", L"TASK1"), 0);
    EXPECT_EQ(naturalCompare(L"", L""), 0);
}

TEST(NaturalOrder, IsAnOrderingOfAllShortTexts)
{
    std::vector<std::wstring> texts{L""};
    for (std::size_t i = 0; texts[i].size() < 4; ++i) {
        for (const wchar_t next : std::wstring_view(L" 01aB"))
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
