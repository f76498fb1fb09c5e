#pragma once

#include <string_view>

/// Negative, zero or positive, in the order that people expect of names: runs of digits, of any script, count as
/// numbers ("Task2" before "Task10") and letter case does not count. Of two texts that differ only in leading zeros,
/// the shorter is first.
int naturalCompare(std::wstring_view a, std::wstring_view b) noexcept;
