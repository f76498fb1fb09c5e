#pragma once

#include "sdk/explorer/Moniker.h"

/// Makes `target` a deep copy of `source`; an empty machine name copies as null. On E_OUTOFMEMORY the target is
/// still a valid moniker, without the name or the path that could not be copied.
HRESULT CopyVLIM(VLIM* target, const VLIM* source) noexcept;

/// A deep copy. Throws when it cannot be made whole.
VLIM copyOf(const VLIM& source);

/// A moniker without a path. A null or empty machine name means the local machine. Throws for lack of memory.
VLIM makeMoniker(const wchar_t* machine, const GUID& objectId, const GUID& kind = {});

/// Replaces the path. On E_OUTOFMEMORY the moniker has none.
HRESULT setMonikerPath(VLIM& moniker, std::span<const GUID> path) noexcept;
