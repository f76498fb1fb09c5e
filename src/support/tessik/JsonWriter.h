#pragma once

// One JSON object or array in a growable buffer. The buffer holds the text, then zeros, and a sentinel in its last
// byte, so that a bare pointer to the text (a "document") is enough to tell how much room is left.

#include <cstddef>
#include <cstdint>

namespace Tessik {

struct JsonWriter;

/// The default growth callback: makes the capacity at least `size`, keeping the text. Size 0 frees the buffer.
bool jsonReserve(JsonWriter* writer, std::size_t size) noexcept;

/// Its owner frees the buffer by calling `reserve` with size 0.
struct JsonWriter {
    std::int32_t code = 0;
    std::uint32_t capacity = 0;
    bool (*reserve)(JsonWriter* writer, std::size_t size) noexcept = jsonReserve;
    char* buffer = nullptr;
};
static_assert(sizeof(JsonWriter) == 16 && offsetof(JsonWriter, reserve) == 8);

/// How to get a larger buffer for a document. `grow` gives the document's new place, or null.
struct JsonGrowth {
    char* (*grow)(char* document, void* argument) noexcept = nullptr;
    void* argument = nullptr;
};

/// The growth of the document that `writer` holds: it doubles the buffer.
JsonGrowth jsonGrowthOf(JsonWriter* writer) noexcept;

/// `size` is at most 2^31.
std::size_t jsonCapacityFor(std::size_t size) noexcept;

/// Lays a buffer out with `text`, or "{}" for null. Gives the text's last character, or null when it does not fit.
char* jsonInitBuffer(char* buffer, std::size_t size, const char* text) noexcept;

/// Null means "{}".
bool jsonSetText(JsonWriter* writer, const char* text) noexcept;

/// Does nothing unless the other writer's code replaces this one's. When both have the same callback, the buffer is
/// taken away from `other`.
bool jsonAssign(JsonWriter* writer, JsonWriter* other) noexcept;

// A new member goes first. Without a key it is an array's element. These give the end of the member, or null.
char* jsonAddString(char* document, const char* key, const char* value, JsonGrowth growth) noexcept;
char* jsonAddInt(char* document, const char* key, int value, JsonGrowth growth) noexcept;

/// Opens a hole of `size` bytes after the opening bracket, or gives null for lack of room. In a container that has
/// members, the hole's last byte is the comma.
char* jsonOpenRoom(char* document, std::size_t size) noexcept;

// These write at `out` without a terminator, and give the end of what they wrote.
char* jsonPutString(char* out, const char* key, const char* value) noexcept;
char* jsonPutInt(char* out, const char* key, int value) noexcept;
char* jsonEscape(char* out, const char* text) noexcept;

std::size_t jsonEscapedLength(const char* text) noexcept;
bool jsonIsEmptyContainer(const char* document) noexcept;

} // namespace Tessik
