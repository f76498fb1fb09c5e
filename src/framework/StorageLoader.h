#pragma once

// The store's libraries are not linked against. They are found through the explorer's installation record, loaded on
// the first request, and left loaded, since the store's objects may outlive the module.

#include "sdk/explorer/Store.h"
#include "support/com/ComPtr.h"

#include <string>

/// A registry text in both forms, so that neither depends on a conversion of ours. Empty when it is missing.
struct InstallationText {
    std::string ansi;
    std::wstring wide;
};

struct InstalledComponent {
    InstallationText path; ///< ends in a backslash
    InstallationText version;
    InstallationText command; ///< of the explorer only
};

/// The explorer and its store: the copies in use, and those that registered themselves.
struct InstallationRecord {
    InstalledComponent currentStore;
    InstalledComponent selfRegisteredStore;
    InstalledComponent currentExplorer;
    InstalledComponent selfRegisteredExplorer;
};

/// Reads the record afresh. What has not registered itself is taken to be the current copy, and the store to be where
/// the explorer is.
InstallationRecord ReadStorageRegistry();

/// The folder where the explorer registered itself, or null. The registry is read once.
const char* GetExplorerInstallPathA() noexcept;

/// Opens the store of a machine. On failure the holder is empty and `result`, when given, says why.
CvlComPtr<IovsStorage> GetStorageConfiguration(DWORD options, const wchar_t* machine, HRESULT* result) noexcept;

/// The same for a named store.
CvlComPtr<IovsStorage> GetStorageConfigurationEx(const OvsConfigurationRequest* request, HRESULT* result) noexcept;
