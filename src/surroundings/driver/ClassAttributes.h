#pragma once

// What the driver knows about a device class.

#include "sdk/driver/Catalogue.h"
#include "sdk/driver/Status.h"
#include "sdk/driver/TelvoInterfaces.h"

#include <string>

/// Empty when the class has no such text, or it cannot be read.
std::wstring getClassAttributeText(const std::wstring& target, const GUID& deviceClass, tAttributeID attribute,
                                   tStatus2& status);

namespace nTelvoSDCAttrib {

/// The body of ITelvoSDCAttrib::GetSDCClassAttributeBool.
HRESULT getSDCClassAttributeBool(const std::wstring& target, BOOL* value, tTelvoCallerStatus* caller, GUID deviceClass,
                                 tAttributeID attribute) noexcept;

} // namespace nTelvoSDCAttrib
