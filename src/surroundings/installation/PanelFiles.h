#pragma once

// Where panel programs and their ini files lie. A panel specification reads [root~~][library::]program.

#include "sdk/Platform.h"
#include "sdk/driver/Status.h"

#include <string>
#include <string_view>
#include <vector>

struct ProgramSpec {
    std::string root;    ///< a selector of getInstallDirectory
    std::string library; ///< relative to the root, possibly with sub-folders
    std::string program;
};

enum class PanelFileKind {
    Program = 0,       ///< .gxt
    Package = 1,       ///< .xap
    FrameworkView = 2, ///< .wpf
    Other = 3,
};

/// A value that is too long for the buffer is cut.
std::string readIniValue(const std::string& path, const char* section, const char* key, const char* fallback,
                         DWORD bufferSize);

/// The ini file that lies beside a program's library.
std::string getLibraryIniPath(std::string_view programPath);

/// A program's entry in a title ini; empty when it has none.
std::wstring readProgramTitle(const std::string& iniPath, const std::string& program);

namespace tTKFuiProviderUtils {

ProgramSpec parseProgramSpec(std::string_view spec);
std::string getProgramPath(std::string_view spec);

/// Says whether the program at `path` lies in a library, and if so in which.
bool getLibraryPath(std::string_view path, std::string& libraryPath);

/// Programs inside a library are not files of their own, so for them it is enough that the library exists.
bool programExists(std::string_view spec);

// The version of the graphical environment to ask the broker for. When the ini file does not open it is 0, and the
// status gets kStatusFileNotOpened.
std::uint32_t readProgramVersion(const std::string& iniPath, tStatus2& status);
std::uint32_t getProgramVersion(std::string_view programPath, tStatus2& status);
std::uint32_t getConfigLibraryVersion(tStatus2& status);

// The localised title; empty when there is none.
std::wstring getProgramTitle(std::string_view spec);
std::wstring getProgramTitleA(std::wstring_view spec);

/// The parts between the "|" of a list, without the empty ones.
std::vector<std::string> splitList(std::string_view list);

} // namespace tTKFuiProviderUtils

namespace nProviderUtils {

PanelFileKind getPanelFileKind(std::wstring_view fileName) noexcept;

/// GUID_NULL when the file is not named after a GUID.
GUID guidFromFileName(std::wstring_view fileName);

} // namespace nProviderUtils
