#pragma once

// What the module exports. The explorer and the graphical environment's assistant look these up by name or ordinal.

#include "sdk/Platform.h"

inline constexpr GUID kTelvoProviderId = "{25077AAD-0B2C-490D-BE13-1CB66A130089}"_guid;

// The verdicts of ovwValidateRemoteTarget.
inline constexpr HRESULT kTargetNotConfigurable = static_cast<HRESULT>(0x8004010A);
inline constexpr HRESULT kTargetDriverIncompatible = static_cast<HRESULT>(0x8004011E);

extern "C" {
/// Gives an IovProvider: with `createNew` a provider of the caller's own, otherwise the shared one.
HRESULT __stdcall ovGetProvider(BOOL createNew, void** provider) noexcept;
HRESULT __stdcall ovwValidateRemoteTarget(const wchar_t* target, OvkWord) noexcept;
bool __stdcall pvIsProviderLoaded() noexcept;

// These may be called on any thread, and return before the work is done. An id is a GUID without braces.
void __stdcall pvBrowseToItem(const char* objectId) noexcept;
void __stdcall deleteProviderTaskOrChannel(const char* objectId) noexcept;
void __stdcall pvCloseOVKWindow() noexcept;

int DoSomething() noexcept;
}
