#pragma once

// The hardware-configuration library (vlmhwcfu.dll, delay-loaded). Its plain functions report into the bare code
// of a status, and do nothing when that is negative. The exact signatures are chosen here.

#include "sdk/Platform.h"
#include "sdk/driver/Status.h"

/// The size of the buffer that pvGetURLFromConfigHandle fills.
inline constexpr std::size_t kTargetUrlSize = 256;

extern "C" {
// Both give a handle for pvFinalize to close, or 0. An empty URL is the local machine.
std::uint32_t pvInitialize(IUnknown* storage, std::int32_t* code);
std::uint32_t pvInitializeSessionWithURL(const char* url, std::int32_t* code);
void pvFinalize(std::uint32_t handle, std::int32_t* code);

void pvSaveConfiguration(std::uint32_t handle, std::int32_t* code);
void pvGetURLFromConfigHandle(std::uint32_t handle, char* url, std::int32_t* code);
/// Non-zero when the target can be configured.
std::int32_t pvCheckRemoteDAQState(const char* target, std::int32_t* code);
}

namespace nVLMHWCF100 {

/// Non-zero when the class is `type` or derives from it.
std::uint32_t isType(const GUID& classId, const GUID& type, tStatus2& status);

} // namespace nVLMHWCF100
