#include "surroundings/installation/Help.h"

#include "framework/provider/Resources.h"
#include "resources/ResourceIds.h"
#include "support/com/TaskMemory.h"
#include "surroundings/Cut.h"
#include "surroundings/driver/ClassAttributes.h"
#include "surroundings/driver/Status.h"
#include "surroundings/host/HostServices.h"
#include "surroundings/installation/Directories.h"
#include "surroundings/installation/Language.h"

#include <htmlhelp.h>

namespace {

constexpr std::wstring_view kTopicSeparator = L"::";
constexpr std::wstring_view kEndOfHelpFile = L".chm::";

std::string explorerHelpFile(const char* baseName, const char* languageSuffix, tStatus2& status)
{
    std::string path = tTKFuiProviderUtils::getExplorerDirectory(status);
    if (!status.isError())
        path.append(baseName).append(languageSuffix).append(".chm");
    return path;
}

} // namespace

namespace tTKFuiProviderUtils {

std::string getProviderHelpFile(tStatus2& status)
{
    return explorerHelpFile("Help\\OVKTelvoProvider", currentLanguage().providerHelpSuffix, status);
}

std::string getAssistantHelpFile(tStatus2& status)
{
    return explorerHelpFile("Assistants\\Trelloq\\help\\taskconfig", currentLanguage().assistantHelpSuffix, status);
}

std::wstring getSDCHelpTopic(const std::wstring& target, const GUID& deviceClass, tAttributeID attribute,
                             tStatus2& status)
{
    const std::wstring reference = getClassAttributeText(target, deviceClass, attribute, status);
    const std::size_t separator = reference.find(kTopicSeparator);
    if (separator == std::wstring::npos)
        return {};
    const std::wstring page = reference.substr(separator + kTopicSeparator.size());
    return reference.substr(0, separator).append(kEndOfHelpFile) + (page.starts_with(L'/') ? page : L'/' + page);
}

std::wstring qualifyHelpTopic(const std::wstring& topic)
{
    const std::string folder = getHtmlHelpDirectory(narrow(beforeFirst(topic, kTopicSeparator)));
    return folder.empty() ? std::wstring() : widen(folder) + L'\\' + topic;
}

std::wstring localizeHelpTopic(std::wstring topic)
{
    if (const std::size_t end = topic.find(kEndOfHelpFile); end != std::wstring::npos)
        topic.insert(end, getLanguageCode());
    return topic;
}

bool helpFileExists(std::wstring_view topic)
{
    const std::wstring file(beforeFirst(topic, kTopicSeparator));
    return !file.empty() && GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring resolveHelpTopic(const std::wstring& topic)
{
    if (std::wstring localized = localizeHelpTopic(topic); helpFileExists(localized))
        return localized;
    return helpFileExists(topic) ? topic : std::wstring();
}

} // namespace tTKFuiProviderUtils

namespace nProviderUtils {

std::wstring getLegacyDriverHelpFile()
{
    return widen(getLegacyDriverDirectory() + "Docs\\daqhelp.chm");
}

std::wstring getSDCHelpURL(const std::wstring& target, const GUID& deviceClass, const std::wstring& defaultTopic)
{
    // A class need not have either attribute, so one failed read must not stop the next.
    tStatus2 referenceStatus;
    std::wstring ownTopic = nTelvoHelpUtils::resolveHelpTopic(
        tTKFuiProviderUtils::getSDCHelpTopic(target, deviceClass, kClassAttrHelpReference, referenceStatus));
    if (!ownTopic.empty())
        return ownTopic;

    tStatus2 fileStatus;
    const std::string file = tTKFuiProviderUtils::getProviderHelpFile(fileStatus);
    tStatus2 pageStatus;
    const std::wstring page = getClassAttributeText(target, deviceClass, kClassAttrProviderHelpTopic, pageStatus);
    return widen(file) + L"::/" + (page.empty() ? defaultTopic : page);
}

void openHelpFile(const HostServicesPtr& host, std::wstring_view topic)
{
    if (!HtmlHelpA(nullptr, narrow(topic).c_str(), HH_DISPLAY_TOPIC, 0))
        showMessageBox(host, LoadProviderString(IDS_HELP_LAUNCH_FAILED), L"", MB_ICONERROR);
}

} // namespace nProviderUtils

namespace nTelvoHelpUtils {

std::wstring resolveHelpTopic(const std::wstring& topic)
{
    return tTKFuiProviderUtils::resolveHelpTopic(tTKFuiProviderUtils::qualifyHelpTopic(topic));
}

HRESULT getHelpTopicPath(const wchar_t* topic, BSTR* path, const tTelvoCallerStatus* caller) noexcept
{
    if (!path || !caller)
        return E_POINTER;
    if (seedStatus(*caller).isError())
        return S_OK;
    return guarded([&] { return handOut(resolveHelpTopic(std::wstring(orEmpty(topic))), path); });
}

HRESULT showHelpTopic(const HostServicesPtr& host, const wchar_t* topic, const tTelvoCallerStatus* caller) noexcept
{
    if (!caller)
        return E_POINTER;
    if (seedStatus(*caller).isError())
        return S_OK;
    return guarded([&] { nProviderUtils::openHelpFile(host, orEmpty(topic)); });
}

} // namespace nTelvoHelpUtils
