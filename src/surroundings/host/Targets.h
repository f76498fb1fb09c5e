#pragma once

// The system that an item belongs to, as the explorer knows it.

#include "sdk/explorer/Host.h"
#include "sdk/explorer/Moniker.h"
#include "support/com/ComPtr.h"

#include <string>
#include <string_view>

/// Makes `moniker` a deep copy of `source`, or empty without one. Throws when the copy cannot be made whole.
void initVLIM(VLIM& moniker, const VLIM* source);

/// The moniker of a system's device folder; the empty name is the local system.
VLIM deviceFolderOf(const std::wstring& machine);

/// The explorer's item for the device folder of a target; the empty target is the local system.
HRESULT getTargetSystemItem(IovHost* host, std::wstring_view target, CvlComPtr<IUnknown>& item) noexcept;

/// Whether the system of such a folder item lists a component of exactly this name. False for null.
bool hasSoftwareComponent(IUnknown* systemItem, std::wstring_view name) noexcept;

namespace nProviderUtils {

/// The machine name in an item's moniker, up to its first colon. Empty for the local system.
std::wstring getTargetHostName(const VLIM& moniker);

bool isLocalTarget(const VLIM& moniker) noexcept;
/// Asks the host, which may be null. False when any step yields nothing.
bool isLinuxTarget(IovHost* host, const VLIM& moniker) noexcept;
bool isLocalOrLinuxTarget(IovHost* host, const VLIM& moniker) noexcept;

} // namespace nProviderUtils
