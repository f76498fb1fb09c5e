#pragma once

// The system-configuration API (vlsysapi.dll, imported at load time).

#include "sdk/sysapi/Framework.h"
#include "sdk/sysapi/Properties.h"
#include "sdk/sysapi/PropertyBag.h"
