#pragma once

// The services of the current provider's host. Without a provider or a host these do nothing.

#include "sdk/explorer/Host.h"

#include <string>

/// Null when there is none.
HWND getMainWindow() noexcept;

void showMessageBox(const std::wstring& text, const std::wstring& caption, UINT type) noexcept;
void showMessageBox(int textId, int captionId, UINT type);

/// The button that the user chose (IDYES, ...), or 0 when the question could not be shown.
[[nodiscard]] int askUser(const std::wstring& text, const std::wstring& caption, UINT type) noexcept;
[[nodiscard]] int askUser(int textId, int captionId, UINT type);

/// `flags` is one of the kNotify values.
void notifyItem(const VLIM& moniker, DWORD flags) noexcept;
