#pragma once

// The separator is the backslash alone, and a drive is one or two letters and a colon.

#include "support/vl/tolk/String.h"

namespace vl::tolk {
namespace osdep {

/// Whether the path starts with two backslashes, or with a drive and a backslash.
bool IsAbsolutePath(const wchar_t* path);

} // namespace osdep

using osdep::IsAbsolutePath;

/// What follows the last backslash. A drive alone has no file name.
WString GetFileName(const WString& path);

/// What precedes the last run of backslashes. A root is its own parent.
WString GetParentDirectory(const WString& path);

/// Resolves "." and "..". Empty for a relative path, one that leads above its root, or one with a part "...".
WString NormalizePath(const WString& path);

} // namespace vl::tolk
