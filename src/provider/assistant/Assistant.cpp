#include "provider/assistant/Assistant.h"

#include "provider/Provider.h"
#include "provider/assistant/HiddenWindow.h"
#include "support/ModuleUse.h"
#include "support/ui/MessagePump.h"
#include "surroundings/host/HostServices.h"
#include "surroundings/store/GuidText.h"

namespace nAssistantUtils {
namespace {

constexpr int kLoadPolls = 30;
constexpr DWORD kLoadPollMilliseconds = 1000;

/// Gives up at once when the module begins to unload.
bool waitForProvider() noexcept
{
    for (int polls = 0; polls < kLoadPolls && !LocalSession::isProviderLoaded(); ++polls) {
        if (!ModuleUse::pause(kLoadPollMilliseconds))
            return false;
    }
    return LocalSession::isProviderLoaded();
}

class CAssistantTestsuiteOvkBrowseToFnc final : public CovkThreadFnc {
public:
    explicit CAssistantTestsuiteOvkBrowseToFnc(const GUID& object) : m_object(object) {}

    void Run() override
    {
        if (const auto services = CovProvider::GetCurrentHostServices())
            services->NotifyObject(m_object, kNotifyBrowseTo, 0, 0);
    }

private:
    const GUID m_object;
};

class CAssistantDeleteTaskChannel final : public CovkThreadFnc {
public:
    explicit CAssistantDeleteTaskChannel(const GUID& object) : m_object(object) {}

    void Run() override
    {
        // It runs on whichever thread posted first, and the shutdown may close the local session meanwhile.
        tStatus2 dropped;
        if (const auto provider = CvlTKFuiProvider::current())
            deleteDriverObjects(useSession(provider->GetLocalSession(), dropped), {&m_object, 1}, dropped);
    }

private:
    const GUID m_object;
};

class CAssistantTestsuiteExitOvkFnc final : public CovkThreadFnc {
public:
    void Run() override
    {
        if (const HWND window = getMainWindow(CovProvider::GetCurrentHostServices()))
            PostMessageA(window, customCloseMessage(), 0, 0);
    }
};

template <class Function, class... Arguments>
void post(const Arguments&... arguments)
{
    nProviderUtils::postToHiddenWindow(UniqueThreadFnc(new Function(arguments...)));
}

} // namespace

void browseToItem(const char* objectId)
{
    const GUID object = GUIDFromString(orEmpty(objectId));
    if (waitForProvider())
        post<CAssistantTestsuiteOvkBrowseToFnc>(object);
}

void closeExplorerWindow()
{
    if (waitForProvider())
        post<CAssistantTestsuiteExitOvkFnc>();
}

void deleteTaskOrChannel(const char* objectId)
{
    post<CAssistantDeleteTaskChannel>(GUIDFromString(orEmpty(objectId)));
}

} // namespace nAssistantUtils
