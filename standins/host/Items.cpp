/*
 * Builds the items of the explorer's tree from up to three layers. A Node answers for its own
 * interface first, then passes a query to the provider's item and last to a plain item, which
 * Node's constructor makes. Until bind has run there is no provider's item, so the plain one
 * answers alone. Names, properties and software lists are read from the shared model under its
 * lock at each call, not kept in the items.
 */
#include "standins/host/Items.h"

#include "sdk/explorer/Item.h"
#include "standins/model/Calls.h"
#include "standins/model/Store.h"
#include "standins/vlsysapi/SystemApi.h"
#include "support/com/TaskMemory.h"

namespace standin {
namespace {

class SoftwareComponent : public CVLComObjectRoot, public IovSoftwareComponent {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovSoftwareComponent>(); }
    explicit SoftwareComponent(std::wstring name) : m_name(std::move(name)) {}

    STDMETHODIMP GetName(BSTR* name) noexcept override
    {
        return serve("IovSoftwareComponent::GetName", [&] { return handOut(m_name, name); });
    }

private:
    const std::wstring m_name;
    const Open m_open{"software component"};
};

/// What the explorer shows of an object by itself: a name, and nothing to do with it.
class PlainItem : public CVLComObjectRoot, public IovItemUI {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovItemUI>(); }
    explicit PlainItem(const GUID& id) : m_id(id) {}

    STDMETHODIMP GetName(BSTR* name) noexcept override
    {
        return serve("IovItemUI::GetName", [&] {
            // The system folders have fixed names, so they are answered before the store is
            // searched.
            if (isSystemFolder(m_id))
                return handOut(systemFolderName(m_id), name);
            // The lock is held until the name has been handed out, because the object found
            // belongs to the model.
            const auto locked = model();
            const Object* object = locked->findObject(m_id);
            return object ? handOut(object->name(), name) : kStoreNotPresent;
        });
    }

    STDMETHODIMP GetClassGUID(GUID* guid) noexcept override { return handOutValue(m_id, guid); }
    STDMETHODIMP GetFlags(DWORD* flags) noexcept override { return handOutValue(kItemShown, flags); }

    STDMETHODIMP SetName(BSTR) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetIcon(long, HICON*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetChildVLIMs(DWORD, ULONG*, VLIM**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method8(GUID, long, long, DWORD*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Execute(GUID, long) noexcept override { return S_FALSE; }
    // S_FALSE counts as success, so popupMenuOf, menuBarOf and toolbarOf see an empty menu here
    // and not a failure.
    STDMETHODIMP BuildPopupMenu(DWORD, IUnknown*) noexcept override { return S_FALSE; }
    STDMETHODIMP BuildMenu(DWORD, IUnknown*) noexcept override { return S_FALSE; }
    STDMETHODIMP BuildStatusbar(DWORD, IUnknown*) noexcept override { return S_FALSE; }
    STDMETHODIMP BuildToolbar(DWORD, IUnknown*) noexcept override { return S_FALSE; }
    STDMETHODIMP SetFlags(DWORD) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Notify(long, long) noexcept override { return S_FALSE; }
    STDMETHODIMP ProcessKey(UINT, WPARAM, LPARAM) noexcept override { return S_FALSE; }
    STDMETHODIMP GetHelpInfo(long, BSTR*, DWORD*) noexcept override { return S_FALSE; }
    // Leaves the flags as they came, so isEnabled reports every command of a plain item as
    // enabled.
    STDMETHODIMP UpdateCommand(OvkCmdUI*) noexcept override { return S_FALSE; }

protected:
    // Reached from Composite when the interface map has no match. The property bag is offered only
    // while the object exists and has properties, so the same query can fail now and succeed
    // later.
    HRESULT queryParts(REFIID iid, void** result) noexcept
    {
        const auto locked = model();
        const Object* object = locked->findObject(m_id);
        if (iid != iidOf<IovSysPropertyBag4> || !object || object->properties.empty())
            return E_NOINTERFACE;
        return handOut(openPropertyBag(m_id), result);
    }

private:
    const GUID m_id;
    const Open m_open{"plain item"};
};

/// A system's folder also lists that system's software, and answers for its framework.
class SystemFolder : public PlainItem, public IovEnumSoftwareComponents, public IovSystemFrameworkSource {
public:
    // Hides the map of PlainItem, so IovItemUI has to be listed again.
    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<IovItemUI, IovEnumSoftwareComponents, IovSystemFrameworkSource>();
    }

    SystemFolder(const GUID& id, std::wstring machine) : PlainItem(id), m_machine(std::move(machine)) {}

    STDMETHODIMP Next(ULONG count, IovSoftwareComponent** components, ULONG* fetched) noexcept override
    {
        return serve("IovEnumSoftwareComponents::Next", [&] {
            // Copies the list, since the lock ends with this statement. With three components and
            // a count of 2, the first call gives two and S_OK, the second gives one and S_FALSE,
            // and m_position stays at 3 until Reset.
            const auto names = model()->system(m_machine).components;
            ULONG given = 0;
            for (; given < count && m_position < names.size(); ++given)
                handOut(CVLComObject<SoftwareComponent>::CreateAddRefed(names[m_position++]), &components[given]);
            if (fetched)
                *fetched = given;
            return given == count ? S_OK : S_FALSE;
        });
    }

    STDMETHODIMP Reset() noexcept override
    {
        return serve("IovEnumSoftwareComponents::Reset", [&] { m_position = 0; });
    }

protected:
    // Hides the version in PlainItem, which is not virtual; Composite finds this one by name. A
    // system folder therefore offers the framework but no property bag.
    HRESULT queryParts(REFIID iid, void** result) noexcept
    {
        return iid == iidOf<IovSysFramework> ? handOut(openFramework(m_machine), result) : E_NOINTERFACE;
    }

private:
    const std::wstring m_machine;
    std::size_t m_position = 0;
};

CvlComPtr<IUnknown> createPlainItem(const VLIM& moniker)
{
    // SystemFolder has several interfaces as bases, so the cast has to pick the one whose IUnknown
    // is meant.
    if (isSystemFolder(moniker.objectId))
        return static_cast<IovItemUI*>(
            new Composite<SystemFolder>(moniker.objectId, std::wstring(orEmpty(moniker.machine))));
    return new Composite<PlainItem>(moniker.objectId);
}

CvlComPtr<IovRemoteSystem> systemOfChassis(const GUID& id)
{
    // The lock is part of the loop, so it is held through the whole search and also while
    // openSystem runs.
    for (const auto locked = model(); const auto& [name, system] : locked->systems) {
        if (system.chassis == id)
            return openSystem(name);
    }
    return nullptr;
}

} // namespace

bool isSystemFolder(const GUID& id)
{
    return id == kDeviceFolder || id == kRemoteDeviceFolder || id == kNetworkFolder || id == kRemoteNetworkFolder;
}

const wchar_t* systemFolderName(const GUID& id)
{
    // Any id outside the two device folders gets the network name, so ask isSystemFolder first, as
    // PlainItem::GetName does.
    return id == kDeviceFolder || id == kRemoteDeviceFolder ? L"Devices" : L"Network Devices";
}

CvlComPtr<Node> Node::create(const VLIM& moniker)
{
    return new Composite<Node>(moniker);
}

Node::Node(const VLIM& moniker) : m_machine(orEmpty(moniker.machine)), m_plain(createPlainItem(moniker)) {}

void Node::bind(IovProvider2& provider, const VLIM& moniker)
{
    CvlComPtr<IUnknown> provided;
    // Anything but S_OK, S_FALSE included, leads to the second request, which hands the plain item
    // over to be overridden. If that gives nothing either, the node goes on with the plain item
    // alone.
    if (provider.CreateItemUIs(&moniker, this, provided.put()) != S_OK)
        provider.CreateItemUIByIndex(&moniker, m_plain.get(), 0, this, provided.put());
    // Set before the calls below, so that a query coming back to this node during them already
    // reaches the provider's item.
    m_provided = provided;

    if (const CvlComPtr<IovBindable> bindable{provided})
        bindable->Advise();
    if (const CvlComPtr<IovRemoteBindable> remote{provided}) {
        // Only an object that is the chassis of a system in the model gets a remote system bound.
        if (const auto system = systemOfChassis(moniker.objectId))
            remote->BindRemoteSystem(system.get());
    }
}

HRESULT Node::GetSystemObject(IovRemoteSystem** system) noexcept
{
    return serve("IovSystemItem::GetSystemObject", [&] { return handOut(openSystem(m_machine), system); });
}

HRESULT Node::queryParts(REFIID iid, void** result) noexcept
{
    // The provider's item goes first so that it can override the plain one. A query for
    // IovSysPropertyBag4 that it refuses goes on to the plain item, whose map lacks it too, and
    // ends in PlainItem::queryParts, which opens the bag.
    if (m_provided && SUCCEEDED(m_provided->QueryInterface(iid, result)))
        return S_OK;
    return m_plain->QueryInterface(iid, result);
}

} // namespace standin
