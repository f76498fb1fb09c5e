#pragma once

// The services of one explorer window's host. Each window has a provider of its own, so the caller hands in the host
// services of the provider that it works for, with their reference (`CovItemUI::hostServices`,
// `CovProvider::GetHostServices`). Without services, as before the start or after the shutdown, these do nothing.

#include "sdk/explorer/Host.h"
#include "support/com/ComPtr.h"

#include <string>

using HostServicesPtr = CvlComPtr<IovHostServices>;

/// Null when there is none.
HWND getMainWindow(const HostServicesPtr& host) noexcept;

void showMessageBox(const HostServicesPtr& host, const std::wstring& text, const std::wstring& caption,
                    UINT type) noexcept;
void showMessageBox(const HostServicesPtr& host, int textId, int captionId, UINT type);

/// The button that the user chose (IDYES, ...), or 0 when the question could not be shown.
[[nodiscard]] int askUser(const HostServicesPtr& host, const std::wstring& text, const std::wstring& caption,
                          UINT type) noexcept;
[[nodiscard]] int askUser(const HostServicesPtr& host, int textId, int captionId, UINT type);

/// `flags` is one of the kNotify values.
void notifyItem(const HostServicesPtr& host, const VLIM& moniker, DWORD flags) noexcept;
