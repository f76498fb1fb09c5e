#pragma once

// Help files and their topics. A topic reads file.chm::/page.

#include "sdk/driver/Catalogue.h"
#include "sdk/driver/Status.h"
#include "sdk/driver/TelvoInterfaces.h"
#include "surroundings/host/HostServices.h"

#include <string>
#include <string_view>

/// Opens the driver's help, from the menu bar and from a device's menu alike.
inline constexpr GUID kCmdTelvoHelp = "{C044A883-9016-4901-8E12-A4D884474194}"_guid;

namespace tTKFuiProviderUtils {

// The localised files in the explorer's installation; empty when its folder is not registered.
std::string getProviderHelpFile(tStatus2& status);
std::string getAssistantHelpFile(tStatus2& status);

/// The topic that a device class names as file::page in one of its attributes, or an empty text.
std::wstring getSDCHelpTopic(const std::wstring& target, const GUID& deviceClass, tAttributeID attribute,
                             tStatus2& status);

/// Puts the registered folder of the topic's file in front of it. Empty when none is registered.
std::wstring qualifyHelpTopic(const std::wstring& topic);

/// The same topic in the file of the current language, whether or not that exists.
std::wstring localizeHelpTopic(std::wstring topic);

bool helpFileExists(std::wstring_view topic);

/// The localised topic, or else the topic itself, whose file exists. Empty when neither does.
std::wstring resolveHelpTopic(const std::wstring& topic);

} // namespace tTKFuiProviderUtils

namespace nProviderUtils {

std::wstring getLegacyDriverHelpFile();

/// The topic on a device class: in the class's own help file where that is installed, and otherwise in the module's.
std::wstring getSDCHelpURL(const std::wstring& target, const GUID& deviceClass, const std::wstring& defaultTopic);

/// Opens a help file or a topic, and tells the user of that window when it cannot.
void openHelpFile(const HostServicesPtr& host, std::wstring_view topic);

} // namespace nProviderUtils

namespace nTelvoHelpUtils {

/// The full, localised form of a topic whose file is registered with HTML Help. Empty when it is not installed.
std::wstring resolveHelpTopic(const std::wstring& topic);

// The bodies of ITelvoHelpUtils. They never write to the caller's record.
HRESULT getHelpTopicPath(const wchar_t* topic, BSTR* path, const tTelvoCallerStatus* caller) noexcept;
/// Tells the user of that window when the topic cannot be opened.
HRESULT showHelpTopic(const HostServicesPtr& host, const wchar_t* topic, const tTelvoCallerStatus* caller) noexcept;

} // namespace nTelvoHelpUtils
