#include "support/tessik/JsonScanner.h"

#include <cstring>
#include <string_view>

namespace Tessik {
namespace {

constexpr const char* kDigits = "0123456789";

/// What tells an object from an array.
struct Container {
    JsonKind kind;
    char opening;
    char closing;
    JsonError expected;
};

constexpr Container kObject{JsonKind::Object, '{', '}', JsonError::ObjectExpected};
constexpr Container kArray{JsonKind::Array, '[', ']', JsonError::ArrayExpected};

/// Never true for the terminator.
bool isOneOf(char character, std::string_view set) noexcept
{
    return set.find(character) != std::string_view::npos;
}

const char* skipDigits(const char* text) noexcept
{
    while (isOneOf(*text, kDigits))
        ++text;
    return text;
}

const char* fail(JsonScanResult* result, const char* position, JsonError error) noexcept
{
    if (result)
        *result = {.kind = JsonKind::Error, .position = position, .error = error, .isReal = 0};
    return nullptr;
}

const char* found(JsonScanResult* result, JsonKind kind, const char* begin, const char* end,
                  bool isReal = false) noexcept
{
    if (result)
        *result = {
            .kind = kind, .position = begin, .length = static_cast<std::uint32_t>(end - begin), .isReal = isReal};
    return end;
}

const char* scanWord(const char* text, JsonScanResult* result, JsonKind kind, std::string_view word) noexcept
{
    if (std::strncmp(text, word.data(), word.size()) != 0)
        return fail(result, text, JsonError::LiteralExpected);
    return found(result, kind, text, text + word.size());
}

const char* scanOpening(const char* text, JsonScanResult* result, const Container& container) noexcept
{
    return *text == container.opening ? text + 1 : fail(result, text, container.expected);
}

const char* scanSeparator(const char* text, JsonScanResult* result, const Container& container) noexcept
{
    text = jsonSkipWhiteSpace(text);
    if (*text == container.closing)
        return text;
    if (*text != ',')
        return fail(result, text, *text ? JsonError::CommaExpected : container.expected);

    text = jsonSkipWhiteSpace(text + 1);
    return *text == container.closing ? fail(result, text, JsonError::TrailingComma) : text;
}

const char* scanValue(const char* text, JsonScanResult* result, int depth) noexcept;

const char* scanContainer(const char* text, JsonScanResult* result, const Container& container, int depth) noexcept
{
    const char* next = scanOpening(text, result, container);
    if (!next)
        return nullptr;
    if (depth >= kJsonDeepestNesting)
        return fail(result, next, container.expected);

    next = jsonSkipWhiteSpace(next);
    while (*next != container.closing) {
        if (*next && container.kind == JsonKind::Object) {
            next = jsonScanKey(next, result);
            if (!next)
                return nullptr;
            next = jsonSkipWhiteSpace(next);
        }
        if (!*next)
            return fail(result, next, container.expected);

        next = scanValue(next, result, depth + 1);
        next = next ? scanSeparator(next, result, container) : nullptr;
        if (!next)
            return nullptr;
    }
    return found(result, container.kind, text, next + 1);
}

/// The first character tells the kinds apart, so only the kind that it starts can succeed or get any further.
const char* scanValue(const char* text, JsonScanResult* result, int depth) noexcept
{
    if (*text == kObject.opening)
        return scanContainer(text, result, kObject, depth);
    if (*text == kArray.opening)
        return scanContainer(text, result, kArray, depth);

    for (const auto scan : {jsonScanNumber, jsonScanBool, jsonScanNull}) {
        if (const char* end = scan(text, result))
            return end;
    }
    return jsonScanString(text, result);
}

} // namespace

const char* jsonSkipWhiteSpace(const char* text) noexcept
{
    while (isOneOf(*text, " \t\r\n"))
        ++text;
    return text;
}

const char* jsonSkipContainer(const char* text) noexcept
{
    const char* end = scanContainer(text, nullptr, *text == kObject.opening ? kObject : kArray, 0);
    return end ? end - 1 : nullptr;
}

const char* jsonScanValue(const char* text, JsonScanResult* result) noexcept
{
    return scanValue(jsonSkipWhiteSpace(text), result, 0);
}

const char* jsonScanObject(const char* text, JsonScanResult* result) noexcept
{
    return scanContainer(text, result, kObject, 0);
}

const char* jsonScanArray(const char* text, JsonScanResult* result) noexcept
{
    return scanContainer(text, result, kArray, 0);
}

const char* jsonScanString(const char* text, JsonScanResult* result) noexcept
{
    if (*text != '"')
        return fail(result, text, JsonError::StringExpected);

    const char* next = text + 1;
    while (next && *next != '"')
        next = jsonScanStringChar(next, result);
    return next ? found(result, JsonKind::String, text + 1, next) + 1 : nullptr;
}

const char* jsonScanNumber(const char* text, JsonScanResult* result) noexcept
{
    if (*text != '-' && !isOneOf(*text, kDigits))
        return fail(result, text, JsonError::LiteralExpected);

    const char* wholeEnd = skipDigits(text + 1);
    const char* end = *wholeEnd == '.' ? skipDigits(wholeEnd + 1) : wholeEnd;
    if (isOneOf(end[0], "eE") && (isOneOf(end[1], "+-") || isOneOf(end[1], kDigits)))
        end = skipDigits(end + 2);
    return found(result, JsonKind::Number, text, end, end != wholeEnd);
}

const char* jsonScanBool(const char* text, JsonScanResult* result) noexcept
{
    const bool truth = *text == 't';
    const char* end = scanWord(text, result, JsonKind::Boolean, truth ? "true" : "false");
    if (end && result)
        result->truth = truth;
    return end;
}

const char* jsonScanNull(const char* text, JsonScanResult* result) noexcept
{
    return scanWord(text, result, JsonKind::Null, "null");
}

const char* jsonScanKey(const char* text, JsonScanResult* result) noexcept
{
    const char* next = jsonScanString(text, result);
    if (!next)
        return nullptr;
    next = jsonSkipWhiteSpace(next);
    return *next == ':' ? next + 1 : fail(result, next, JsonError::ColonExpected);
}

const char* jsonScanMemberEnd(const char* text, JsonScanResult* result) noexcept
{
    return scanSeparator(text, result, kObject);
}

const char* jsonScanElementEnd(const char* text, JsonScanResult* result) noexcept
{
    return scanSeparator(text, result, kArray);
}

const char* jsonScanStringChar(const char* text, JsonScanResult* result) noexcept
{
    if (static_cast<unsigned char>(*text) < ' ')
        return fail(result, text, *text ? JsonError::BadCharacter : JsonError::StringExpected);
    if (*text != '\\')
        return text + 1;
    if (isOneOf(text[1], "\"/\\bfnrt"))
        return text + 2;
    if (text[1] != 'u')
        return fail(result, text, JsonError::BadCharacter);

    constexpr int kHexDigits = 4;
    const char* next = text + 2;
    for (int i = 0; i < kHexDigits; ++i) {
        if (!isOneOf(*next++, "0123456789abcdefABCDEF"))
            return fail(result, text, JsonError::BadCharacter);
    }
    return next;
}

const char* jsonIsObject(const char* text, JsonScanResult* result) noexcept
{
    return scanOpening(text, result, kObject);
}

const char* jsonIsArray(const char* text, JsonScanResult* result) noexcept
{
    return scanOpening(text, result, kArray);
}

} // namespace Tessik
