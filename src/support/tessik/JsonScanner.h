#pragma once

// Checks terminated JSON texts. Each function gives the position after what it scanned, or null; `result`, which may
// be null, then says what was found, or where and why the scan failed.

#include <cstddef>
#include <cstdint>

namespace Tessik {

enum class JsonKind : std::uint32_t {
    Error,
    Null,
    Boolean,
    Number,
    String,
    Array,
    Object,
};

enum class JsonError : std::uint32_t {
    LiteralExpected = 1, ///< the text is not the number, Boolean or null that was asked for
    StringExpected = 2,  ///< or the string is not closed
    ObjectExpected = 3,  ///< or the object ends too early
    ArrayExpected = 4,   ///< or the array ends too early
    ColonExpected = 5,
    CommaExpected = 6,
    BadCharacter = 7, ///< a control character or a bad escape in a string
    TrailingComma = 8,
};

struct JsonScanResult {
    JsonKind kind;
    union {
        const char* position; ///< for a string, after the opening quote
        std::uint32_t truth;  ///< for a Boolean
    };
    union {
        std::uint32_t length; ///< for a string, without the quotes
        JsonError error;
    };
    std::uint32_t isReal; ///< 1 for a number with a fraction or an exponent
};
static_assert(sizeof(JsonScanResult) == 16 && offsetof(JsonScanResult, length) == 8);

/// A container that lies deeper is refused as one that ends too early, so that no text can exhaust the stack.
inline constexpr int kJsonDeepestNesting = 512;

const char* jsonSkipWhiteSpace(const char* text) noexcept;

/// The closing bracket of the object or array that starts the text, or null when that is not well formed.
const char* jsonSkipContainer(const char* text) noexcept;

/// Any value, after white space. Of the failures of all kinds, the one that got furthest is reported.
const char* jsonScanValue(const char* text, JsonScanResult* result) noexcept;

const char* jsonScanObject(const char* text, JsonScanResult* result) noexcept;
const char* jsonScanArray(const char* text, JsonScanResult* result) noexcept;
const char* jsonScanString(const char* text, JsonScanResult* result) noexcept;
/// Lenient: leading zeros pass, and so does a sign or a point without digits.
const char* jsonScanNumber(const char* text, JsonScanResult* result) noexcept;
const char* jsonScanBool(const char* text, JsonScanResult* result) noexcept;
const char* jsonScanNull(const char* text, JsonScanResult* result) noexcept;

/// A member's name and its colon. The result is the name.
const char* jsonScanKey(const char* text, JsonScanResult* result) noexcept;

// The parts below fill `result` only when they fail.

/// What follows a member or an element. These stop at the next one, or at the closing bracket.
const char* jsonScanMemberEnd(const char* text, JsonScanResult* result) noexcept;
const char* jsonScanElementEnd(const char* text, JsonScanResult* result) noexcept;

/// One character or one escape inside a string.
const char* jsonScanStringChar(const char* text, JsonScanResult* result) noexcept;

/// The opening bracket.
const char* jsonIsObject(const char* text, JsonScanResult* result) noexcept;
const char* jsonIsArray(const char* text, JsonScanResult* result) noexcept;

} // namespace Tessik
