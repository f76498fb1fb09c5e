#pragma once

// What the host and the tests get from the stand-in system-configuration API. Link the target `vlsysapi` for it.
//
// Persist applies a bag's reservation request to its device, and refuses a plain request for a device that another
// system holds. For any other failure use failCall("IovSysFramework::Persist", ...); the details text of a failure is
// the `persistDetails` of the framework's system.

#include "sdk/SystemApi.h"
#include "support/com/ComPtr.h"

#include <string_view>

#ifdef vlsysapi_EXPORTS
#define STANDIN_SYSAPI __declspec(dllexport)
#else
#define STANDIN_SYSAPI
#endif

namespace standin {

/// A live view of a device's `properties`. Its clone is a private copy that remembers the device.
STANDIN_SYSAPI CvlComPtr<IovSysPropertyBag4> openPropertyBag(const GUID& device) noexcept;

/// The framework that can persist the devices of one system.
STANDIN_SYSAPI CvlComPtr<IovSysFramework> openFramework(std::wstring_view machine = {}) noexcept;

/// How many bags have been added to a collection that this library made.
STANDIN_SYSAPI std::size_t sizeOfCollection(IovSysPropertyBagCollection& collection) noexcept;

} // namespace standin
