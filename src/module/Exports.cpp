/*
 * The functions that the module offers to other code: they hand out the provider, check a remote
 * target, and pass requests on to the assistant. Each first registers a ModuleUse, which the
 * module's exit waits for, and does work that may throw inside guarded, since an exception leaving
 * a noexcept function would end the process.
 */
#include "sdk/Exports.h"

#include "module/Registry.h"
#include "provider/Provider.h"
#include "provider/assistant/Assistant.h"
#include "support/ModuleUse.h"
#include "support/ui/WinApp.h"
#include "surroundings/Cut.h"

// Any thread may call the exports, and the module may be unloading meanwhile.

HRESULT __stdcall ovGetProvider(BOOL createNew, void** provider) noexcept
{
    // Must precede the hasUnloadBegun test: a call that passes the test is then already counted
    // when the exit starts to wait.
    const ModuleUse use;
    if (!provider)
        return E_POINTER;
    *provider = nullptr;
    // Its code would go from under it.
    if (ModuleUse::hasUnloadBegun())
        return E_UNEXPECTED;

    return guarded([&] {
        const ScopedLock lock(CovProvider::s_lock);
        CvlComPtr<CovProvider> found = createNew ? nullptr : CovProvider::FindProviderForVLIM(nullptr);
        if (!found) {
            found = CVLComObject<CvlTKFuiProvider>::CreateAddRefed(itemInfoRegistry);
            // A provider made only because none was found is not registered here.
            if (createNew)
                found->Register();
        }
        // The caller gets a reference of its own, so the provider outlives the one that found
        // gives up on return.
        return found->QueryInterface(iidOf<IovProvider>, provider);
    });
}

HRESULT __stdcall ovwValidateRemoteTarget(const wchar_t* target, OvkWord) noexcept
{
    const ModuleUse use;
    return guarded([&] {
        // Only the part before the colon names the host: "cell7:3580" becomes "cell7".
        const std::wstring host(beforeFirst(orEmpty(target), L":"));

        tStatus2 status;
        // The driver version is asked for only once the target has proved configurable, so the two
        // failures stay distinct.
        if (!pvCheckRemoteDAQState(narrow(host).c_str(), status.codeWord()))
            return kTargetNotConfigurable;
        return nVLDPAI100::isTelvoVersionCompatible(host.c_str(), status) ? S_OK : kTargetDriverIncompatible;
    });
}

bool __stdcall pvIsProviderLoaded() noexcept
{
    const ModuleUse use;
    return LocalSession::isProviderLoaded();
}

void __stdcall pvBrowseToItem(const char* objectId) noexcept
{
    const ModuleUse use;
    guarded([&] { nAssistantUtils::browseToItem(objectId); });
}

void __stdcall deleteProviderTaskOrChannel(const char* objectId) noexcept
{
    const ModuleUse use;
    guarded([&] { nAssistantUtils::deleteTaskOrChannel(objectId); });
}

void __stdcall pvCloseOVKWindow() noexcept
{
    const ModuleUse use;
    guarded(nAssistantUtils::closeExplorerWindow);
}

int DoSomething() noexcept
{
    const ModuleUse use;
    guarded([] { CWinApp::ShowMessageBox("I am DoSomething(), a provider-defined C function.", MB_OK); });
    // Zero is returned even if the box could not be shown.
    return 0;
}
