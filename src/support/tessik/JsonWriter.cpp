#include "support/tessik/JsonWriter.h"

#include "support/Text.h"
#include "support/tessik/JsonScanner.h"
#include "support/tessik/Strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Tessik {
namespace {

constexpr char kSentinel = 'J';
constexpr const char* kEmptyObject = "{}";
constexpr std::size_t kOverhead = 2; // the terminator and the sentinel
constexpr std::size_t kSmallestCapacity = 512;
constexpr std::size_t kLargestSize = 0x7FFFFFFF;
constexpr std::size_t kLongestText = kLargestSize - kOverhead;
constexpr std::size_t kQuotes = 2;

/// The written form of one character or one integer.
struct Piece {
    std::array<char, sizeof "-2147483648"> text{};
    std::size_t length = 0;

    char* putAt(char* out) const noexcept { return std::copy_n(text.data(), length, out); }
};

Piece digitsOf(int value) noexcept
{
    Piece piece;
    piece.length = formatString(piece.text.data(), piece.text.size(), "%i", value);
    return piece;
}

Piece escapeOf(char character) noexcept
{
    constexpr std::string_view kSpecials = "\b\t\n\f\r\"\\";
    constexpr std::string_view kLetters = "btnfr\"\\";
    if (const std::size_t index = kSpecials.find(character); index != std::string_view::npos)
        return {{'\\', kLetters[index]}, 2};

    const auto byte = static_cast<unsigned char>(character);
    if (byte >= ' ' && byte != '\x7F')
        return {{character}, 1};

    Piece piece;
    piece.length = formatString(piece.text.data(), piece.text.size(), "\\u%04x", byte);
    return piece;
}

char* putQuoted(char* out, const char* text) noexcept
{
    *out++ = '"';
    out = jsonEscape(out, text);
    *out++ = '"';
    return out;
}

char* putKey(char* out, const char* key) noexcept
{
    if (key) {
        out = putQuoted(out, key);
        *out++ = ':';
    }
    return out;
}

/// The hole for a member whose value takes `valueLength` bytes, growing the document as often as it takes.
char* roomForMember(char* document, const char* key, std::size_t valueLength, JsonGrowth growth) noexcept
{
    const std::size_t length = (key ? jsonEscapedLength(key) + kQuotes + 1 : 0) + valueLength;
    while (document) {
        if (char* hole = jsonOpenRoom(document, length + (jsonIsEmptyContainer(document) ? 0 : 1)))
            return hole;
        document = growth.grow ? growth.grow(document, growth.argument) : nullptr;
    }
    return nullptr;
}

char* doubleBuffer(char*, void* argument) noexcept
{
    auto* writer = static_cast<JsonWriter*>(argument);
    const std::uint64_t size = 2ULL * writer->capacity - kOverhead;
    return size <= kLargestSize && writer->reserve(writer, static_cast<std::size_t>(size)) ? writer->buffer : nullptr;
}

} // namespace

JsonGrowth jsonGrowthOf(JsonWriter* writer) noexcept
{
    return {doubleBuffer, writer};
}

std::size_t jsonCapacityFor(std::size_t size) noexcept
{
    return std::bit_ceil(std::max(size, kSmallestCapacity));
}

bool jsonReserve(JsonWriter* writer, std::size_t size) noexcept
{
    char* buffer = nullptr;
    std::size_t capacity = 0;
    if (size > 0) {
        if (size <= writer->capacity)
            return true;
        if (size > kLargestSize)
            return false;

        capacity = jsonCapacityFor(size);
        buffer = static_cast<char*>(std::malloc(capacity));
        if (!buffer)
            return false;
        jsonInitBuffer(buffer, capacity, writer->buffer);
    }
    std::free(std::exchange(writer->buffer, buffer));
    writer->capacity = capacity;
    return true;
}

char* jsonInitBuffer(char* buffer, std::size_t size, const char* text) noexcept
{
    const std::string_view content = text ? text : kEmptyObject;
    if (size < content.size() + kOverhead)
        return nullptr;

    std::memmove(buffer, content.data(), content.size());
    std::fill(buffer + content.size(), buffer + size - 1, '\0');
    buffer[size - 1] = kSentinel;
    return content.empty() ? buffer : buffer + content.size() - 1;
}

bool jsonSetText(JsonWriter* writer, const char* text) noexcept
{
    const std::size_t length = std::strlen(text ? text : kEmptyObject);
    return length <= kLongestText && writer->reserve(writer, length + kOverhead) &&
           jsonInitBuffer(writer->buffer, writer->capacity, text);
}

bool jsonAssign(JsonWriter* writer, JsonWriter* other) noexcept
{
    if (!mergeCode(writer->code, other->code))
        return false;

    // Should the other's text not fit, the old one must not pass for the details of the new code.
    if (writer->buffer)
        jsonSetText(writer, nullptr);

    if (writer->reserve != other->reserve)
        return jsonSetText(writer, other->buffer);

    writer->reserve(writer, 0);
    writer->capacity = std::exchange(other->capacity, 0);
    writer->buffer = std::exchange(other->buffer, nullptr);
    return true;
}

char* jsonAddString(char* document, const char* key, const char* value, JsonGrowth growth) noexcept
{
    char* hole = roomForMember(document, key, jsonEscapedLength(value) + kQuotes, growth);
    return hole ? jsonPutString(hole, key, value) : nullptr;
}

char* jsonAddInt(char* document, const char* key, int value, JsonGrowth growth) noexcept
{
    char* hole = roomForMember(document, key, digitsOf(value).length, growth);
    return hole ? jsonPutInt(hole, key, value) : nullptr;
}

char* jsonOpenRoom(char* document, std::size_t size) noexcept
{
    const std::size_t length = std::strlen(document);
    if (length == 0)
        return nullptr;

    // The sentinel ends this walk at the latest.
    const char* room = document + length + 1;
    for (std::size_t i = 0; i < size; ++i) {
        if (room[i] != '\0')
            return nullptr;
    }

    const bool hadMembers = !jsonIsEmptyContainer(document);
    char* hole = document + 1;
    std::memmove(hole + size, hole, length - 1);
    if (hadMembers && size > 0)
        hole[size - 1] = ',';
    return hole;
}

char* jsonPutString(char* out, const char* key, const char* value) noexcept
{
    return putQuoted(putKey(out, key), value);
}

char* jsonPutInt(char* out, const char* key, int value) noexcept
{
    return digitsOf(value).putAt(putKey(out, key));
}

char* jsonEscape(char* out, const char* text) noexcept
{
    for (const char character : orEmpty(text))
        out = escapeOf(character).putAt(out);
    return out;
}

std::size_t jsonEscapedLength(const char* text) noexcept
{
    std::size_t length = 0;
    for (const char character : orEmpty(text))
        length += escapeOf(character).length;
    return length;
}

bool jsonIsEmptyContainer(const char* document) noexcept
{
    if (*document == '\0')
        return false;
    const char next = *jsonSkipWhiteSpace(document + 1);
    return next == '}' || next == ']';
}

} // namespace Tessik
