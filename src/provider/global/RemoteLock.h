#pragma once

#include <string>

/// Whether a remote system is locked against changes. One that cannot be asked counts as not locked.
bool IsRemoteSystemLocked(const std::wstring& address);
