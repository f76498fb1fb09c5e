#pragma once

// Every UTF-16 unit is encoded on its own, so a surrogate pair takes six bytes. No terminator is written.

#include <cstddef>
#include <cstdint>

namespace vl::tolk {

/// The bytes of as many whole units of the range as stay within `limit`.
std::size_t Utf8Length(const wchar_t* begin, const wchar_t* end, std::size_t limit = SIZE_MAX) noexcept;
std::size_t Utf8LengthOfText(const wchar_t* text) noexcept;

/// Encodes as many whole units as fit, moves `input` past them and gives the bytes written.
/// Throws InvalidArgument for a null or reversed output range.
std::size_t WideToUtf8(const wchar_t*& input, const wchar_t* inputEnd, char* output, const char* outputEnd);

/// The same for a whole range. Throws BufferOverflow when it does not fit.
std::size_t WideToUtf8Buffer(const wchar_t* begin, const wchar_t* end, char* output, const char* outputEnd);

} // namespace vl::tolk
