#include "surroundings/host/Targets.h"

#include "framework/moniker/Monikers.h"
#include "sdk/explorer/Systems.h"
#include "support/com/BStr.h"
#include "support/com/Moniker.h"
#include "surroundings/Cut.h"

void initVLIM(VLIM& moniker, const VLIM* source)
{
    moniker = source ? copyOf(*source) : VLIM();
}

VLIM deviceFolderOf(const std::wstring& machine)
{
    return makeMoniker(machine.c_str(), machine.empty() ? kDeviceFolder : kRemoteDeviceFolder, kKindFolder);
}

HRESULT getTargetSystemItem(IovHost* host, std::wstring_view target, CvlComPtr<IUnknown>& item) noexcept
{
    item.reset();
    if (!host)
        return E_POINTER;

    return guarded([&] {
        VLIM folder = deviceFolderOf(std::wstring(target));
        throwIfFailed(folder.SetMachineName(std::wstring(beforeFirst(target, L":")).c_str()));
        if (!target.empty())
            throwIfFailed(host->CheckItem(&folder));
        return host->GetItemUI(&folder, item.put());
    });
}

bool hasSoftwareComponent(IUnknown* systemItem, std::wstring_view name) noexcept
{
    const CvlComPtr<IovEnumSoftwareComponents> components(systemItem);
    if (!components)
        return false;

    components->Reset();
    CvlComPtr<IovSoftwareComponent> component;
    ULONG fetched = 0;
    while (components->Next(1, component.put(), &fetched) == S_OK && component) {
        CvlBStr found;
        component->GetName(found.put());
        if (found && found.view() == name)
            return true;
    }
    return false;
}

namespace nProviderUtils {

std::wstring getTargetHostName(const VLIM& moniker)
{
    return std::wstring(beforeFirst(orEmpty<wchar_t>(moniker.machine), L":"));
}

bool isLocalTarget(const VLIM& moniker) noexcept
{
    return isLocalMachine(orEmpty<wchar_t>(moniker.machine));
}

bool isLinuxTarget(IovHost* host, const VLIM& moniker) noexcept
{
    CvlComPtr<IUnknown> item;
    if (host)
        host->GetItemUI(&moniker, item.put());

    CvlComPtr<IovRemoteSystem> system;
    if (const CvlComPtr<IovSystemItem> systemItem{item})
        systemItem->GetSystemObject(system.put());

    CvlBStr osText;
    if (const CvlComPtr<IovSystemInfo> info{system})
        info->GetOSText(osText.put());
    return osText.view().find(L"Linux") != std::wstring_view::npos;
}

bool isLocalOrLinuxTarget(IovHost* host, const VLIM& moniker) noexcept
{
    return isLocalTarget(moniker) || isLinuxTarget(host, moniker);
}

} // namespace nProviderUtils
