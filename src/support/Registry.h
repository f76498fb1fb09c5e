#pragma once

// `size` is the most characters that a text may have, its terminator included. A longer text counts as missing.
// A value that was stored without a terminator is read as if it had one.

#include "sdk/Platform.h"

#include <optional>
#include <string>

/// A text value of the key `key` below HKEY_LOCAL_MACHINE.
std::optional<std::string> readMachineText(const char* key, const char* value, DWORD size);
std::optional<std::wstring> readMachineText(const wchar_t* key, const wchar_t* value, DWORD size);
