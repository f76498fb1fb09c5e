#pragma once

// The folders that the explorer's and the driver's installers have registered. One that cannot be read is empty.

#include "sdk/driver/Status.h"

#include <string>
#include <string_view>

namespace tTKFuiProviderUtils {

/// As it is registered, which is with a trailing backslash. Without one the status gets kStatusResourceUnavailable.
std::string getExplorerDirectory(tStatus2& status);

/// With a trailing backslash. "shared" selects the maker's shared folder, "daq" the acquisition driver's, and anything
/// else the hardware-configuration folder.
std::string getInstallDirectory(std::string_view selector);

/// Without a trailing backslash.
std::string getHWConfigParentDirectory();

/// The folder that is registered with HTML Help for a help file.
std::string getHtmlHelpDirectory(const std::string& fileName);

} // namespace tTKFuiProviderUtils

namespace nProviderUtils {

/// As it is registered, which is with a trailing backslash.
std::string getLegacyDriverDirectory();

} // namespace nProviderUtils
