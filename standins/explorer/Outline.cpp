#include "standins/explorer/Outline.h"

#include "sdk/SystemApi.h"
#include "standins/explorer/Icons.h"
#include "standins/host/Items.h"
#include "support/com/Moniker.h"

#include <algorithm>

using namespace standin;

namespace explorer {
namespace {

bool isDeviceFolder(const GUID& id)
{
    return id == kDeviceFolder || id == kRemoteDeviceFolder;
}

bool hasProperty(const Object& device, ULONG tag, const Property& value)
{
    const auto found = device.properties.find(tag);
    return found != device.properties.end() && found->second == value;
}

bool isNetworkDevice(const GUID& id)
{
    const auto locked = model();
    const auto* bus = std::get_if<LONG>(locked->findClassAttribute(locked->object(id).classId, kClassAttrBusKind));
    return bus && *bus == kBusNetwork;
}

std::vector<GUID> devicesOf(const std::wstring& machine, bool onNetwork)
{
    std::vector<GUID> devices = model()->system(machine).devices;
    std::erase_if(devices, [&](const GUID& id) { return isNetworkDevice(id) != onNetwork; });
    return devices;
}

/// For a line to which the module gives no icon.
int ownIconOf(const Place& place)
{
    if (place.id == kRemoteSystems)
        return IDI_SYSTEMS;
    if (place.id == kSystem)
        return isOnline(place.machine) ? IDI_SYSTEM : IDI_OFFLINE;
    if (isSystemFolder(place.id))
        return isDeviceFolder(place.id) ? IDI_DEVICE_FOLDER : IDI_NETWORK_FOLDER;

    const auto locked = model();
    const Object* object = locked->findObject(place.id);
    if (!object || hasProperty(*object, kTagPresent, LONG{0}))
        return IDI_MISSING_DEVICE;
    if (hasProperty(*object, kTagSimulated, true))
        return IDI_SIMULATED_DEVICE;
    if (isNetworkDevice(place.id))
        return IDI_NETWORK_DEVICE;
    return locked->isType(object->classId, kClassZELQChassis) ? IDI_CHASSIS : IDI_DEVICE;
}

HICON moduleIconOf(IovItemUI* item, long state)
{
    HICON icon = nullptr;
    return item && item->GetIcon(state, &icon) == S_OK ? icon : nullptr;
}

DWORD orderOf(const CvlComPtr<IovItemView3>& view)
{
    DWORD order = 0;
    view->Method17(&order);
    return order;
}

} // namespace

Place deviceFolderOf(const std::wstring& machine)
{
    return {machine, machine.empty() ? kDeviceFolder : kRemoteDeviceFolder};
}

bool isOnline(const std::wstring& machine)
{
    return model()->system(machine).connectionState >= kRemoteOnline;
}

HICON ownIcon(int id)
{
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

std::vector<Place> Outline::roots()
{
    return {{L"", kSystem}, {L"", kRemoteSystems}};
}

std::vector<Place> Outline::childrenOf(const Place& place) const
{
    std::vector<Place> children;
    if (place.id == kRemoteSystems) {
        for (const auto locked = model(); const auto& [name, system] : locked->systems) {
            if (!name.empty())
                children.push_back({name, kSystem});
        }
    } else if (isOnline(place.machine)) {
        for (const GUID& id : contentsOf(place))
            children.push_back({place.machine, id});
        std::erase_if(children, [&](const Place& child) { return itemOf(child) && !hasFlag(child, kItemShown); });
    }
    return children;
}

std::vector<GUID> Outline::contentsOf(const Place& place) const
{
    if (place.id == kSystem) {
        const auto locked = model();
        const System& system = locked->system(place.machine);
        return {deviceFolderOf(place.machine).id, place.machine.empty() ? kNetworkFolder : kRemoteNetworkFolder,
                system.taskFolder, system.channelFolder, system.scaleFolder};
    }
    if (isSystemFolder(place.id))
        return devicesOf(place.machine, !isDeviceFolder(place.id));

    // S_FALSE leaves the children to the explorer. A folder has every reason to fail where the driver refuses it.
    HRESULT answer = S_FALSE;
    std::vector<GUID> ids = standin::childrenOf(itemOf(place).get(), &answer);
    if (model()->system(place.machine).sessionError == 0)
        check(answer, "children", place);
    if (const auto locked = model(); answer == S_FALSE && locked->findObject(place.id)) {
        for (const Reference& child : locked->object(place.id).get<References>(kAttrChildren))
            ids.push_back(child.id);
    }
    return ids;
}

void Outline::walk(const std::function<void(const Place&, int)>& visit) const
{
    const std::function<void(const std::vector<Place>&, int)> descend = [&](const auto& places, int depth) {
        for (const Place& place : places) {
            visit(place, depth);
            descend(childrenOf(place), depth + 1);
        }
    };
    descend(roots(), 0);
}

CvlComPtr<IovItemUI5> Outline::itemOf(const Place& place) const
{
    if (place.id != kSystem)
        return m_host.item(place.id, place.machine.c_str());
    const GUID chassis = model()->system(place.machine).chassis;
    return m_host.item(chassis);
}

bool Outline::hasFlag(const Place& place, DWORD flag) const
{
    DWORD flags = 0;
    if (const auto item = itemOf(place))
        check(item->GetFlags(&flags), "flags", place);
    return (flags & flag) != 0;
}

std::wstring Outline::nameOf(const Place& place) const
{
    if (place.id == kRemoteSystems)
        return L"Remote Systems";
    if (place.id == kSystem && place.machine.empty())
        return L"This System";
    if (place.id == kSystem) {
        const std::wstring chassis = standin::nameOf(itemOf(place).get());
        return place.machine + L" (" + (chassis.empty() ? describe(place) : chassis) + L')';
    }
    if (isSystemFolder(place.id))
        return systemFolderName(place.id);
    return standin::nameOf(CvlComPtr<IovItemUI>(m_host.item(makeMoniker(place.machine.c_str(), place.id))).get());
}

std::wstring Outline::describe(const Place& place)
{
    const auto locked = model();
    if (place.id == kSystem) {
        const System& system = locked->system(place.machine);
        return system.osText + (system.locked ? L", locked" : L"") +
               (system.sessionError != 0 ? L", driver not answering" : L"") +
               (isOnline(place.machine) ? L"" : L", offline");
    }
    const Object* object = locked->findObject(place.id);
    return object ? locked->classes.at(object->classId).name : L"";
}

HICON Outline::iconOf(const Place& place) const
{
    const auto item = itemOf(place);
    OvkIconPair icons{moduleIconOf(item.get(), kIconNormal), moduleIconOf(item.get(), kIconOverlay)};
    if (!icons.base)
        icons.base = ownIcon(ownIconOf(place));

    HICON composed = icons.base;
    if (CvlComPtr<IovIconCache> cache; icons.overlay && SUCCEEDED(m_host.GetIconCache(cache.put())))
        cache->ComposeOverlayIcon(&icons, 0, 2, &composed);
    return composed;
}

std::vector<CvlComPtr<IovItemView3>> Outline::viewsOf(const Place& place) const
{
    HRESULT answer = S_OK;
    auto views = standin::viewsOf(itemOf(place).get(), 0, &answer);
    check(answer, "views", place);
    std::ranges::stable_sort(views, std::greater(), orderOf);
    return views;
}

void Outline::check(HRESULT result, const char* what, const Place& place) const
{
    if (FAILED(result))
        complain(formatText("the %s of %s: 0x%08lX", what, narrow(nameOf(place), CP_UTF8).c_str(), result));
}

} // namespace explorer
