#pragma once

#include "sdk/Platform.h"

#include <string_view>

/// The value of the first `count` characters. One that is no hexadecimal digit counts as 0.
std::uint32_t hexDigitsToInt(std::string_view text, std::size_t count) noexcept;

/// Reads a GUID without braces, as panels write it. A text too short to hold one gives GUID_NULL.
GUID GUIDFromString(std::string_view text) noexcept;
