#pragma once

// The model as the explorer's interfaces show it. Each function gives null for what the model does not have.

#include "standins/model/Model.h"

namespace standin {

STANDIN_API CvlComPtr<IovsStorage> openStorage(std::wstring_view machine = {}) noexcept;
STANDIN_API CvlComPtr<IovsObject> openObject(const GUID& id) noexcept;

/// The name of the system behind a storage from openStorage(), without making a call that could be made to fail.
STANDIN_API bool machineOfStorage(IUnknown* storage, std::wstring& machine) noexcept;
/// The same for the id behind an object from openObject(); GUID_NULL for anything else.
STANDIN_API GUID idOfObject(IUnknown* object) noexcept;

/// Also answers for IovSystemInfo and IovRemoteSystemLock.
STANDIN_API CvlComPtr<IovRemoteSystem> openSystem(std::wstring_view machine = {}) noexcept;
/// Tells the system's observers, on this thread.
STANDIN_API void setConnectionState(std::wstring_view machine, LONG state);

} // namespace standin
