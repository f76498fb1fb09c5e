#pragma once

#include "sdk/explorer/Moniker.h"
#include "sdk/explorer/Store.h"

#include <string>

/// The name of the machine whose store holds `object`; empty when the store does not say.
std::wstring GetObjectMachineName(IovsObject* object);

/// Makes an empty moniker name a stored object; any other moniker is left alone. Without an object only the kind is
/// set. Gives S_OK, and throws the store's failures.
HRESULT FillVLIMFromStorageObject(VLIM* target, IovsObject* object);

/// The same for the object with this id. A failure to find the object is returned, not thrown.
HRESULT FillVLIMFromSession(VLIM* target, IovsStorage* session, GUID objectId);
