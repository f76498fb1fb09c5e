#include "surroundings/installation/PanelFiles.h"

#include "sdk/driver/PlatformLibrary.h"
#include "support/Holders.h"
#include "support/Text.h"
#include "surroundings/Cut.h"
#include "surroundings/driver/Status.h"
#include "surroundings/installation/Directories.h"
#include "surroundings/installation/Language.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr DWORD kVersionBufferSize = 64;
constexpr DWORD kTitleBufferSize = 1000;

bool opensForReading(const std::string& path) noexcept
{
    return static_cast<bool>(Unique<std::FILE*, std::fclose>(std::fopen(path.c_str(), "r")));
}

/// Takes what stands before the last `separator`, and the separator itself, off the front of `text`.
std::string takePrefix(std::string_view& text, std::string_view separator)
{
    const std::size_t position = findLast(text, separator);
    if (position == std::string_view::npos)
        return {};
    std::string prefix(text.substr(0, position));
    text.remove_prefix(position + separator.size());
    return prefix;
}

} // namespace

std::string readIniValue(const std::string& path, const char* section, const char* key, const char* fallback,
                         DWORD bufferSize)
{
    std::string value(bufferSize, '\0');
    value.resize(GetPrivateProfileStringA(section, key, fallback, value.data(), bufferSize, path.c_str()));
    return value;
}

std::string getLibraryIniPath(std::string_view programPath)
{
    const std::string_view library = beforeLast(programPath, "\\");
    return std::string(beforeLast(library, ".")) + ".ini";
}

std::wstring readProgramTitle(const std::string& iniPath, const std::string& program)
{
    return widen(readIniValue(iniPath, "GX titles", program.c_str(), "", kTitleBufferSize));
}

namespace tTKFuiProviderUtils {

ProgramSpec parseProgramSpec(std::string_view spec)
{
    ProgramSpec parts;
    parts.root = takePrefix(spec, "~~");
    parts.library = takePrefix(spec, "::");
    parts.program = spec;
    return parts;
}

std::string getProgramPath(std::string_view spec)
{
    const auto [root, library, program] = parseProgramSpec(spec);
    const std::string base = root.empty() && !library.empty()
                                 ? getHWConfigParentDirectory()
                                 : std::string(beforeLast(getInstallDirectory(root), "\\"));
    return base + '\\' + (library.empty() ? "main.pvb" : library) + '\\' + program;
}

bool getLibraryPath(std::string_view path, std::string& libraryPath)
{
    if (path.find(".pvb") == std::string_view::npos)
        return false;
    libraryPath = beforeLast(path, "\\");
    return true;
}

bool programExists(std::string_view spec)
{
    const std::string path = getProgramPath(spec);
    std::string library;
    return opensForReading(path) || (getLibraryPath(path, library) && opensForReading(library));
}

std::uint32_t readProgramVersion(const std::string& iniPath, tStatus2& status)
{
    if (!opensForReading(iniPath)) {
        setStatus(status, kStatusFileNotOpened);
        return 0;
    }
    const std::string version = readIniValue(iniPath, "PlotvaneVersion", "version", "700", kVersionBufferSize);
    return std::strtoul(version.c_str(), nullptr, 16);
}

std::uint32_t getProgramVersion(std::string_view programPath, tStatus2& status)
{
    return readProgramVersion(getLibraryIniPath(programPath), status);
}

std::uint32_t getConfigLibraryVersion(tStatus2& status)
{
    return readProgramVersion(getHWConfigParentDirectory() + "\\daqConfig.pvb\\main.ini", status);
}

std::wstring getProgramTitle(std::string_view spec)
{
    const auto [root, library, program] = parseProgramSpec(spec);
    const std::string folder(beforeLast(library, "\\"));
    const std::string ini = getInstallDirectory(root) + folder +
                            (folder.empty() ? "localized\\telvocfg_" : "\\localized\\RelayonDynamicStrings_") +
                            currentLanguage().titleIniSuffix + ".ini";
    return readProgramTitle(ini, program);
}

std::wstring getProgramTitleA(std::wstring_view spec)
{
    return getProgramTitle(narrow(spec));
}

std::vector<std::string> splitList(std::string_view list)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0; start < list.size();) {
        const std::string_view rest = list.substr(start);
        const std::string_view part = rest.substr(0, findFirst(rest, "|"));
        if (!part.empty())
            parts.emplace_back(part);
        start += part.size() + 1;
    }
    return parts;
}

} // namespace tTKFuiProviderUtils

namespace nProviderUtils {

PanelFileKind getPanelFileKind(std::wstring_view fileName) noexcept
{
    if (fileName.ends_with(L".gxt"))
        return PanelFileKind::Program;
    if (fileName.ends_with(L".xap"))
        return PanelFileKind::Package;
    return fileName.ends_with(L".wpf") ? PanelFileKind::FrameworkView : PanelFileKind::Other;
}

GUID guidFromFileName(std::wstring_view fileName)
{
    const std::string text(beforeLast(narrow(fileName), "."));
    tSSGUID guid;
    std::int32_t dropped = 0;
    guid._fromString(text.c_str(), &dropped);
    return guid.value;
}

} // namespace nProviderUtils
