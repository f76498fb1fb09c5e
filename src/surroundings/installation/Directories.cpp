#include "surroundings/installation/Directories.h"

#include "framework/StorageLoader.h"
#include "support/Registry.h"
#include "support/Text.h"
#include "surroundings/Cut.h"
#include "surroundings/driver/Status.h"

namespace {

constexpr char kLegacyDriverKey[] = R"(Software\Vorlane\VL-DAQ\CurrentVersion)";
constexpr char kDriverKey[] = R"(SOFTWARE\Vorlane\VL-Telvo\CurrentVersion)";
constexpr char kInstallerKey[] = R"(SOFTWARE\Vorlane\Common\Installer)";
constexpr char kHtmlHelpKey[] = R"(SOFTWARE\Microsoft\Windows\HTML Help)";

// With the terminator. A longer value reads as none.
constexpr DWORD kInstallFolderSize = 4096;
constexpr DWORD kHelpFolderSize = 2048;

std::string readFolder(const char* key, const char* value, DWORD size)
{
    return readMachineText(key, value, size).value_or("");
}

std::string readInstallFolder(std::string_view selector)
{
    if (selector == "shared")
        return readFolder(kInstallerKey, "VLSHAREDDIR", kInstallFolderSize);
    if (selector == "daq")
        return readFolder(kDriverKey, "Path", kInstallFolderSize);
    return readFolder(kLegacyDriverKey, "HWConfigPath", kInstallFolderSize);
}

} // namespace

namespace tTKFuiProviderUtils {

std::string getExplorerDirectory(tStatus2& status)
{
    const std::string_view folder = orEmpty(GetExplorerInstallPathA());
    if (folder.empty())
        setStatus(status, kStatusResourceUnavailable);
    return std::string(folder);
}

std::string getInstallDirectory(std::string_view selector)
{
    std::string folder = readInstallFolder(selector);
    if (!folder.empty() && findLast(folder, "\\") != folder.size() - 1)
        folder += '\\';
    return folder;
}

std::string getHWConfigParentDirectory()
{
    return std::string(beforeLast(beforeLast(getInstallDirectory({}), "\\"), "\\"));
}

std::string getHtmlHelpDirectory(const std::string& fileName)
{
    // An empty name would read the key's default value.
    return fileName.empty() ? std::string() : readFolder(kHtmlHelpKey, fileName.c_str(), kHelpFolderSize);
}

} // namespace tTKFuiProviderUtils

std::string nProviderUtils::getLegacyDriverDirectory()
{
    return readFolder(kLegacyDriverKey, "VL-DAQ Directory", kHelpFolderSize);
}
