#include "provider/global/RemoteLock.h"

#include "sdk/explorer/Systems.h"
#include "support/Holders.h"
#include "support/com/ComPtr.h"
#include "surroundings/Cut.h"

namespace {

/// The copy next to the explorer's executable. It is the explorer's own, and stays loaded.
HMODULE loadRemoteConfiguration()
{
    char buffer[MAX_PATH];
    const std::string_view executable(buffer, GetModuleFileNameA(nullptr, buffer, MAX_PATH));
    return LoadLibraryA((std::string(beforeLast(executable, "\\")) + "\\ovRmCfg.dll").c_str());
}

} // namespace

bool IsRemoteSystemLocked(const std::wstring& address)
{
    static const HMODULE library = loadRemoteConfiguration();
    const auto createDiscovery =
        findExport<decltype(ovrcCreateRemoteDiscovery2)>(library, "ovrcCreateRemoteDiscovery2");

    CvlComPtr<IovRemoteDiscovery> discovery;
    if (!createDiscovery || FAILED(createDiscovery(0, discovery.put())) || !discovery)
        return false;

    discovery->SetAddress(address.c_str(), 0, 0, 0, 0);
    CvlComPtr<IUnknown> system;
    if (FAILED(discovery->GetRemoteSystem(system.put())))
        return false;

    const CvlComPtr<IovRemoteSystemLock> lock{system};
    BOOL locked = FALSE;
    return lock && SUCCEEDED(lock->IsLocked(&locked)) && locked;
}
