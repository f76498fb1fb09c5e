#pragma once

// The order of monikers, the machine that they name, and their text form. Copying is in support/com/Moniker.h.

#include "support/com/Moniker.h"

#include <string>
#include <string_view>

inline constexpr std::wstring_view kLoopbackAddress = L"127.0.0.1";

/// -1, 0 or 1, by kind, object id, machine and qualifier. The path takes no part, and a null name equals an empty one.
int CompareVLIM(const VLIM& a, const VLIM& b) noexcept;

/// The order of every table that is keyed by moniker.
struct VLIMLess {
    bool operator()(const VLIM& a, const VLIM& b) const noexcept { return CompareVLIM(a, b) < 0; }
};

/// Whether `name` means this machine, and so is never stored in a moniker. An empty name does.
bool isLocalMachine(std::wstring_view name) noexcept;

/// Stores the name of a remote machine; a local one leaves `target` as it is. On E_OUTOFMEMORY it has no name.
HRESULT SetLocalOrRemoteMachine(const wchar_t* name, VLIM* target) noexcept;

/// The form in which a moniker travels on the clipboard and in a drag.
std::wstring FormatVLIMText(const VLIM& moniker);

/// The registry form of a GUID, in task memory.
HRESULT GuidToCoTaskString(const GUID* guid, wchar_t** text) noexcept;
