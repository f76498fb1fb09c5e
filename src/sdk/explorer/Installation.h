#pragma once

/// Where the explorer records its installation, below HKEY_LOCAL_MACHINE.
inline constexpr wchar_t kExplorerRegistryKey[] = L"Software\\Vorlane\\Orvikan";
