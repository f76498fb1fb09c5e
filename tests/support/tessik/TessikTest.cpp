#include "support/Holders.h"
#include "support/tessik/JsonScanner.h"
#include "support/tessik/JsonWriter.h"
#include "support/tessik/LogPrefix.h"
#include "support/tessik/Strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace Tessik;

namespace {

TEST(TessikStatusTest, KeepsTheFirstErrorOrElseTheFirstWarning)
{
    const struct {
        int held, given, kept;
    } cases[] = {{0, 0, 0}, {0, 5, 5}, {5, 7, 5}, {5, 0, 5}, {5, -1, -1}, {-3, -1, -3}, {-3, 4, -3}};
    for (const auto& c : cases) {
        StatusRecord record{.code = c.held};
        EXPECT_EQ(setStatus(record, c.given, "c", "f", 9), c.kept != c.held);
        EXPECT_EQ(record.code, c.kept);
        EXPECT_EQ(record.line, c.kept != c.held ? 9U : 0U);
    }
}

TEST(TessikStatusTest, ShortensTheDetailsAndStoresThemOnlyWhereThereIsRoom)
{
    const std::string path = std::string(49, 'a') + std::string(52, 'b') + std::string(49, 'c');
    StatusRecord full;
    setStatus(full, 1, "longcomponent", path.c_str(), 1);
    EXPECT_STREQ(full.component, "longcompo");
    EXPECT_EQ(full.file, std::string(49, 'a') + ".." + std::string(49, 'c'));
    setStatus(full, -1, "x", path.substr(0, 100).c_str(), 1);
    EXPECT_STREQ(full.component, "x");
    EXPECT_EQ(full.file, path.substr(0, 100));

    StatusRecord brief{.size = 20};
    EXPECT_TRUE(setStatus(brief, -52019, "component", "file", 1));
    EXPECT_EQ(brief.code, -52019);
    EXPECT_STREQ(brief.file, "");
}

TEST(TessikStringsTest, ConvertsOrSaysWhyNot)
{
    const struct {
        const char* text;
        std::size_t length, capacity;
        int locale;
        bool terminate;
        std::size_t count;
        int code;
        const wchar_t* wide;
    } cases[] = {
        {"\x80z", 2, 2, 3, false, 2, 0, L"\u20ACz##"},
        {"\x82\xA0", 99, 4, 4, true, 1, 0, L"\u3042"},
        {"\xB0\xA1", 2, 4, 5, true, 1, 0, L"\uAC00"},
        {"\xB0\xA1", 2, 4, 6, true, 1, 0, L"\u554A"},
        {"", 5, 4, 1, true, 0, 0, L""},
        {"ab", 2, 0, 1, false, 0, -52019, L"####"},
        {"abc", 3, 2, 1, false, 2, -52019, nullptr},
        {"ab", 2, 2, 1, true, 2, -52019, L"ab##"},
        {"ab", 0x80000000, 4, 1, true, 0, -52005, L"####"},
        {"ab", 2, 4, 7, false, 0, -200811, L"####"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        wchar_t wide[] = L"####";
        StatusRecord record;
        EXPECT_EQ(multiByteToWide(c.text, c.length, wide, c.capacity, c.locale, record, c.terminate), c.count);
        EXPECT_EQ(record.code, c.code);
        if (c.wide) {
            EXPECT_STREQ(wide, c.wide);
        }
    }
}

TEST(TessikStringsTest, EachLocaleNumberHasItsCodePage)
{
    const std::pair<int, unsigned> cases[] = {{0, 0},   {1, 1252}, {2, 1252},  {3, 1252},   {4, 932},
                                              {5, 949}, {6, 936},  {7, 65535}, {-1, 65535}, {1252, 65535}};
    for (const auto& [locale, codePage] : cases)
        EXPECT_EQ(codePageForLocale(locale), codePage) << locale;
}

TEST(TessikStringsTest, ConvertsAWholeTextUnlessAnErrorIsHeld)
{
    StatusRecord record;
    std::wstring wide = L"something longer";
    multiByteToWString("a\0b", 3, wide, record);
    EXPECT_EQ(wide, std::wstring(L"a\0b", 3));

    record.code = -1;
    multiByteToWString("abc", 3, wide, record);
    EXPECT_EQ(wide, L"");
}

struct Writer : JsonWriter {
    explicit Writer(const char* text = nullptr) { EXPECT_TRUE(jsonSetText(this, text)); }
    ~Writer() { reserve(this, 0); }
};

TEST(JsonWriterTest, PutsNewMembersFirstAndEscapesThem)
{
    Writer object;
    jsonAddString(object.buffer, "k", "v", {});
    EXPECT_STREQ(object.buffer, R"({"k":"v"})");
    EXPECT_STREQ(jsonAddInt(object.buffer, "a\"b", INT_MIN, {}), R"(,"k":"v"})");
    EXPECT_STREQ(object.buffer, R"({"a\"b":-2147483648,"k":"v"})");

    Writer array("[ ]");
    jsonAddString(array.buffer, nullptr, "\b\t\n\f\r\\/\x01\x7F\xE9", {});
    EXPECT_STREQ(array.buffer, "[\"\\b\\t\\n\\f\\r\\\\/\\u0001\\u007f\xE9\" ]");
}

TEST(JsonWriterTest, StaysWellFormedAsItGrows)
{
    Writer writer;
    EXPECT_EQ(writer.capacity, 512U);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(jsonAddInt(writer.buffer, "n", i, jsonGrowthOf(&writer)));
        ASSERT_EQ(jsonSkipContainer(writer.buffer), writer.buffer + std::strlen(writer.buffer) - 1);
    }
    EXPECT_EQ(writer.capacity, 1024U);

    ASSERT_TRUE(jsonAddString(writer.buffer, "s", std::string(1000, '\x02').c_str(), jsonGrowthOf(&writer)));
    EXPECT_EQ(writer.capacity, 8192U);
    EXPECT_EQ(writer.buffer[8191], 'J');
    EXPECT_STREQ(jsonSkipContainer(writer.buffer) - 11, R"("n":1,"n":0})");
    EXPECT_FALSE(jsonReserve(&writer, 0x80000000));
}

TEST(JsonWriterTest, FillsABufferToTheLastFreeByteAndNoFurther)
{
    char buffer[7];
    EXPECT_FALSE(jsonInitBuffer(buffer, sizeof buffer, "[1234]"));
    EXPECT_EQ(jsonInitBuffer(buffer, sizeof buffer, "[1]"), buffer + 2);
    EXPECT_FALSE(jsonAddInt(buffer, nullptr, 22, {}));
    EXPECT_TRUE(jsonAddInt(buffer, nullptr, 2, {}));
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("[2,1]\0J", 7));
}

TEST(JsonWriterTest, AssignmentFollowsTheCodeAndTakesTheBufferWhereItCan)
{
    Writer target("[0]");
    Writer warning("[1]");
    EXPECT_FALSE(jsonAssign(&target, &warning));
    EXPECT_STREQ(target.buffer, "[0]");

    warning.code = 1;
    EXPECT_TRUE(jsonAssign(&target, &warning));
    EXPECT_STREQ(target.buffer, "[1]");
    EXPECT_EQ(warning.buffer, nullptr);

    Writer foreign("[2]");
    foreign.code = -2;
    foreign.reserve = [](JsonWriter* writer, std::size_t size) noexcept { return jsonReserve(writer, size); };
    EXPECT_TRUE(jsonAssign(&target, &foreign));
    EXPECT_EQ(target.code, -2);
    EXPECT_STREQ(target.buffer, "[2]");
    EXPECT_STREQ(foreign.buffer, "[2]");
}

TEST(JsonScannerTest, SaysWhatItFound)
{
    const struct {
        const char* text;
        unsigned kind, offset, length, isReal;
    } cases[] = {
        {"null", 1, 0, 4, 0},
        {" 007,", 3, 1, 3, 0},
        {"-", 3, 0, 1, 0},
        {"-1.5", 3, 0, 4, 1},
        {"2E+3x", 3, 0, 4, 1},
        {"\"\\u00e9\\/\xE9\"", 4, 1, 9, 0},
        {"[ 1 ,\t[],\r\n{} ] x", 5, 0, 15, 0},
        {R"({ "a" : true, "b":null })", 6, 0, 24, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonScanResult result{};
        ASSERT_TRUE(jsonScanValue(c.text, &result));
        EXPECT_EQ(result.kind, JsonKind{c.kind});
        EXPECT_EQ(result.position, c.text + c.offset);
        EXPECT_EQ(result.length, c.length);
        EXPECT_EQ(result.isReal, c.isReal);
    }

    for (const unsigned truth : {0U, 1U}) {
        JsonScanResult result{};
        EXPECT_STREQ(jsonScanValue(truth ? "true]" : "false]", &result), "]");
        EXPECT_EQ(result.kind, JsonKind{2});
        EXPECT_EQ(result.truth, truth);
    }
}

TEST(JsonScannerTest, SaysWhereAndWhyATextIsMalformed)
{
    const struct {
        const char* text;
        unsigned error, offset;
    } cases[] = {
        {"{1:2}", 2, 1},      {R"(["ab)", 2, 4},   {"[tru]", 2, 1},       {"{", 3, 1},     {R"({"a":1)", 3, 6},
        {R"({"a": )", 3, 6},  {"[1,", 4, 3},       {R"({"a" 1})", 5, 5},  {"[1 2]", 6, 3}, {R"({"a":1])", 6, 6},
        {"[\"a\tb\"]", 7, 3}, {R"(["\x"])", 7, 2}, {R"(["\u12"])", 7, 2}, {"[1, ]", 8, 4}, {R"({"a":1,})", 8, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonScanResult result{};
        EXPECT_FALSE(jsonScanValue(c.text, &result));
        EXPECT_EQ(result.kind, JsonKind{0});
        EXPECT_EQ(result.error, JsonError{c.error});
        EXPECT_EQ(result.position, c.text + c.offset);
        EXPECT_FALSE(jsonSkipContainer(c.text));
    }
    EXPECT_FALSE(jsonSkipContainer(" {}"));
    EXPECT_FALSE(jsonSkipContainer("1"));
}

/// Puts texts where their terminator is the last byte that can be read.
class TextAtPageEnd {
public:
    TextAtPageEnd()
    {
        m_pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * kPage, MEM_RESERVE, PAGE_NOACCESS));
        EXPECT_TRUE(m_pages && VirtualAlloc(m_pages, kPage, MEM_COMMIT, PAGE_READWRITE));
    }
    TextAtPageEnd(const TextAtPageEnd&) = delete;
    TextAtPageEnd& operator=(const TextAtPageEnd&) = delete;
    ~TextAtPageEnd() { VirtualFree(m_pages, 0, MEM_RELEASE); }

    const char* place(const std::string& text) { return std::strcpy(m_pages + kPage - 1 - text.size(), text.c_str()); }

private:
    static constexpr std::size_t kPage = 4096;
    char* m_pages = nullptr;
};

constexpr std::string_view kWellFormed = R"({ "a\n\u00e9" : [-1.5e+3, true, false, null, {}], "b":"" })";

TEST(JsonScannerTest, NeverReadsPastTheTerminator)
{
    TextAtPageEnd page;
    for (std::size_t length = 0; length <= kWellFormed.size(); ++length) {
        const char* text = page.place(std::string(kWellFormed.substr(0, length)));
        EXPECT_EQ(jsonScanValue(text, nullptr) != nullptr, length == kWellFormed.size()) << text;
    }
}

TEST(JsonScannerTest, NoPartReadsPastTheTerminatorOfAMangledText)
{
    using Scan = const char* (*)(const char*, JsonScanResult*) noexcept;
    constexpr Scan kParts[] = {jsonScanValue,      jsonScanObject, jsonScanArray, jsonScanString,    jsonScanNumber,
                               jsonScanBool,       jsonScanNull,   jsonScanKey,   jsonScanMemberEnd, jsonScanElementEnd,
                               jsonScanStringChar, jsonIsObject,   jsonIsArray};
    // The characters that steer the scanner, and some that it refuses.
    constexpr std::string_view kAlphabet = "{}[]\":,\\/u019aFeE+-.tfn \t\x01\x7F\xE9";

    TextAtPageEnd page;
    std::minstd_rand random(7);
    const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    for (int round = 0; round < 600; ++round) {
        std::string text(kWellFormed);
        for (std::size_t edits = 1 + pick(3); edits > 0; --edits)
            text[pick(text.size())] = kAlphabet[pick(kAlphabet.size())];
        text.resize(pick(text.size() + 1));

        const char* placed = page.place(text);
        for (std::size_t start = 0; start <= text.size(); ++start) {
            JsonScanResult result{};
            for (const Scan scan : kParts) {
                if (const char* end = scan(placed + start, &result)) {
                    ASSERT_LE(end, placed + text.size()) << text;
                }
            }
            jsonSkipContainer(placed + start);
        }
    }
}

TEST(JsonScannerTest, RefusesNestingThatWouldExhaustTheStack)
{
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(jsonSkipContainer(nested(512).c_str()));
    EXPECT_FALSE(jsonSkipContainer(nested(1'000'000).c_str()));
}

TEST(LogPrefixTest, AlignsItsFieldsAndStaysWithinItsRoom)
{
    logIndentations[0] = {GetCurrentThreadId(), 9, false};
    logIndentations[1] = {GetCurrentThreadId() + 1, 7, true};
    logIndentations[63] = {GetCurrentThreadId(), 2, true};
    const ScopeExit restore([] { logIndentations = {}; });

    const std::string whole = "[   library|" + std::string(28, ' ') + "name|0042]   ";
    for (std::size_t room = 1; room < 60; ++room) {
        std::string buffer(64, '#');
        EXPECT_EQ(logPrefix(buffer.data(), room, {"library", "name", 42}), std::min(room - 1, whole.size()));
        EXPECT_EQ(buffer.c_str(), whole.substr(0, room - 1));
        EXPECT_EQ(buffer[room], '#');
    }

    char buffer[64];
    logPrefix(buffer, sizeof buffer, {"a-long-component", nullptr, 123456});
    EXPECT_EQ(buffer, "[-component|" + std::string(32, ' ') + "|3456]   ");
}

} // namespace
