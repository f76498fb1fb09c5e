#include "framework/item/ItemUI.h"

#include "framework/item/StoreObjects.h"
#include "framework/moniker/EnumVLIM.h"
#include "framework/moniker/StorageMoniker.h"
#include "framework/provider/LiveItems.h"
#include "framework/provider/Provider.h"
#include "framework/provider/Resources.h"

namespace {

// The selectors of GetHelpInfo.
constexpr long kFirstHelpText = 0;
constexpr long kSecondHelpText = 1;
constexpr long kHelpModule = 3;

std::vector<ULONG> readRoutingAttributes(IovsObject* object)
{
    ULONG count = 0;
    throwIfFailed(object->GetUInt32Array(kAttrRoutes, 0, nullptr, &count));
    std::vector<ULONG> attributes(count);
    if (count != 0)
        throwIfFailed(object->GetUInt32Array(kAttrRoutes, count, attributes.data(), &count));
    attributes.resize(std::min<std::size_t>(count, attributes.size()));
    return attributes;
}

HRESULT commitOrRollBack(IovsStorage* storage) noexcept
{
    const HRESULT result = storage->Commit(0, 0);
    if (FAILED(result))
        storage->Rollback();
    return result;
}

DWORD pressedModifiers() noexcept
{
    return (GetKeyState(VK_SHIFT) < 0 ? kKeyShift : 0) | (GetKeyState(VK_CONTROL) < 0 ? kKeyControl : 0);
}

std::wstring resourceModulePath()
{
    char path[MAX_PATH];
    const HINSTANCE module = CovProvider::s_hResources;
    return module ? widen({path, GetModuleFileNameA(module, path, MAX_PATH)}) : std::wstring();
}

} // namespace

ULONG CovItemUI::InternalRelease() noexcept
{
    if (!m_liveItems)
        return CVLComObjectRoot::InternalRelease();
    return m_liveItems->release(m_moniker, this, [this] { return CVLComObjectRoot::InternalRelease(); });
}

void CovItemUI::leaveLiveTables() noexcept
{
    if (m_liveItems)
        m_liveItems->remove(m_moniker, this);
}

void CovItemUI::SetVLIM(const VLIM& moniker)
{
    VLIM copy = copyOf(moniker);
    // An entry under the old name could never be taken out again.
    leaveLiveTables();
    m_moniker = std::move(copy);
}

void CovItemUI::SetOverrideName(const wchar_t* name)
{
    if (name)
        m_overrideName = name;
}

void CovItemUI::SetOverriddenItem(IUnknown* item) noexcept
{
    m_overriddenItem = CvlComPtr<IovItemUI>(item).get();
}

HRESULT CovItemUI::Bind(const GUID& id, IovsObject* object, IovsStorage* storage, CovProvider* provider)
{
    m_itemGuid = id;
    m_object = object;
    m_storage = storage;
    readHasChildren();
    m_liveItems = provider ? provider->liveItems() : nullptr;
    InitRoutes();
    OnBind();
    return S_OK;
}

void CovItemUI::readHasChildren() noexcept
{
    if (m_object)
        m_flags = GetChildCount(m_object.get()) != 0 ? m_flags | kItemHasChildren : m_flags & ~kItemHasChildren;
}

CvlComPtr<CovProvider> CovItemUI::provider() const noexcept
{
    if (!m_liveItems)
        return nullptr;
    // A provider's count falls to 0 only under this lock, and it leaves the table under it too.
    const ScopedLock lock(CovProvider::s_lock);
    return m_liveItems->provider;
}

CvlComPtr<IovHost> CovItemUI::host() const noexcept
{
    const auto owner = provider();
    return owner ? owner->GetHost() : nullptr;
}

CvlComPtr<IovHostServices> CovItemUI::hostServices() const noexcept
{
    return m_liveItems ? CovProvider::hostServicesOf(*m_liveItems) : nullptr;
}

void CovItemUI::InitRoutes()
{
    if (!m_object)
        return;
    for (const DWORD attribute : readRoutingAttributes(m_object.get())) {
        const OvsType type = GetAttributeType(attribute);
        if (type == OvsType::Reference) {
            CvlComPtr<IovsObject> referenced;
            throwIfFailed(m_object->GetReference(attribute, referenced.put()));
            if (referenced)
                AddRoute(getObjectID(referenced.get()));
        } else if (type == OvsType::ReferenceArray) {
            for (const auto& referenced : GetReferencedObjects(m_object.get(), attribute))
                AddRoute(getObjectID(referenced.get()));
        }
    }
}

void CovItemUI::AddRoute(GUID objectId)
{
    CvlComPtr<IUnknown> extension;
    const auto explorer = host();
    throwIfFailed(explorer ? explorer->GetClassExtension(objectId, extension.put()) : E_FAIL);
    const auto item = QueryInterfaceOrThrow<IovItemUI>(extension.get());
    CovCommand::routeTo(item.get());
    CovPopupMenu::routeTo(item.get());
    CovMenu::routeTo(item.get());
    CovToolbar::routeTo(item.get());
    CovStatusbar::routeTo(item.get());
}

OvsType CovItemUI::GetAttributeType(DWORD attribute) const noexcept
{
    CvlComPtr<IovsClass> objectClass;
    CvlComPtr<IovsAttributeDefinition> definition;
    OvsType type = OvsType::None;
    const bool known = m_object && SUCCEEDED(m_object->GetClass(objectClass.put())) && objectClass &&
                       SUCCEEDED(objectClass->GetAttributeDefinition(attribute, definition.put())) && definition &&
                       SUCCEEDED(definition->GetType(&type));
    return known ? type : OvsType::None;
}

CvlComPtr<CovItemUI> CovItemUI::GetParentItem(DWORD index) const
{
    StoreObjects parents;
    const auto owner = provider();
    if (!m_object || !owner || FAILED(guarded([&] { parents = readReferenceArray(m_object.get(), kAttrParents); })))
        return nullptr;
    if (index >= parents.size() || !parents[index])
        return nullptr;

    IovsObject* parent = parents[index].get();
    return owner->FindItemUI(makeMoniker(GetObjectMachineName(parent).c_str(), getObjectID(parent)));
}

STDMETHODIMP CovItemUI::GetName(BSTR* name) noexcept
{
    if (!name)
        return E_POINTER;
    if (!m_object)
        return S_FALSE;
    *name = nullptr;
    UniqueTaskMemory<wchar_t> stored;
    if (const HRESULT read = m_object->GetString(kAttrName, stored.put()); FAILED(read))
        return read;
    *name = CvlBStr::AllocString(stored.get());
    return *name ? S_OK : E_FAIL;
}

STDMETHODIMP CovItemUI::SetName(BSTR name) noexcept
{
    if (!name)
        return E_POINTER;
    if (!m_object)
        return S_FALSE;
    if (!m_storage)
        return E_FAIL;
    if (const HRESULT written = m_object->SetString(kAttrName, name); FAILED(written))
        return written;
    return commitOrRollBack(m_storage.get());
}

STDMETHODIMP CovItemUI::GetIcon(long state, HICON* icon) noexcept
{
    const int id = state >= 0 && state < std::ssize(m_iconIds) ? m_iconIds[state].load() : kNoResource;
    if (id == kNoResource)
        return clearOutputs(E_FAIL, icon);
    return LoadResourceIcon(provider().get(), id, icon);
}

STDMETHODIMP CovItemUI::GetChildVLIMs(DWORD flags, ULONG* count, VLIM** monikers) noexcept
{
    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, count, monikers));
        std::vector<VLIM> children;
        for (const auto& route : CovRouter<IovItemUI>::routes()) {
            UniqueTaskMemory<VLIM> routed;
            ULONG routedCount = 0;
            if (route->GetChildVLIMs(flags | kBuildRouted, &routedCount, routed.put()) != S_OK || !routed)
                continue;
            const ScopeExit clearRouted([&] { std::destroy_n(routed.get(), routedCount); });
            std::move(routed.get(), routed.get() + routedCount, std::back_inserter(children));
        }
        if (children.empty())
            return S_FALSE;

        *monikers = allocateTaskArray<VLIM>(children.size()).release();
        *count = children.size();
        std::ranges::move(children, *monikers);
        return S_OK;
    });
}

STDMETHODIMP CovItemUI::Method8(GUID guid, long first, long second, DWORD* result) noexcept
{
    if (!result)
        return E_POINTER;
    *result = 0;
    return askUntilOk(CovRouter<IovItemUI>::routes(),
                      [&](const auto& route) { return route->Method8(guid, first, second, result); });
}

STDMETHODIMP CovItemUI::Execute(GUID command, long param) noexcept
{
    // The explorer may run a command of an item that something holds past the shutdown. It does nothing, since what
    // it would open or send no shutdown is left to close or take back.
    if (const auto owner = provider(); !owner || owner->HasShutDown())
        return E_UNEXPECTED;
    return CovCommand::Execute(command, param);
}

STDMETHODIMP CovItemUI::BuildPopupMenu(DWORD flags, IUnknown* builder) noexcept
{
    return CovPopupMenu::BuildPopupMenu(flags, builder);
}

STDMETHODIMP CovItemUI::BuildMenu(DWORD flags, IUnknown* builder) noexcept
{
    return CovMenu::BuildMenu(flags, builder);
}

STDMETHODIMP CovItemUI::BuildStatusbar(DWORD flags, IUnknown* statusbar) noexcept
{
    return CovStatusbar::BuildStatusbar(flags, statusbar);
}

STDMETHODIMP CovItemUI::BuildToolbar(DWORD flags, IUnknown* builder) noexcept
{
    return CovToolbar::BuildToolbar(flags, builder);
}

STDMETHODIMP CovItemUI::GetFlags(DWORD* flags) noexcept
{
    readHasChildren();
    return handOutValue(m_flags, flags);
}

STDMETHODIMP CovItemUI::SetFlags(DWORD flags) noexcept
{
    m_flags = flags;
    return S_OK;
}

STDMETHODIMP CovItemUI::Notify(long code, long argument) noexcept
{
    // By code. The gap is the one notification that an item can refuse.
    static constexpr void (CovItemUI::*kHandlers[])(long) = {&CovItemUI::OnNotify0,
                                                             &CovItemUI::OnNotify1,
                                                             &CovItemUI::OnNotify2,
                                                             &CovItemUI::OnNotify3,
                                                             &CovItemUI::OnNotify4,
                                                             &CovItemUI::OnRefresh,
                                                             nullptr,
                                                             &CovItemUI::OnNotify7,
                                                             &CovItemUI::OnNotify8};

    if (code < 0 || code >= std::ssize(kHandlers))
        return S_FALSE;
    if (!kHandlers[code])
        return guarded([&] { return OnNotify6(argument) ? S_OK : E_FAIL; });
    return guarded([&] { (this->*kHandlers[code])(argument); });
}

STDMETHODIMP CovItemUI::ProcessKey(UINT message, WPARAM key, LPARAM lParam) noexcept
{
    const CvlComPtr<CovItemUI> keepAlive(this);
    return guarded([&] {
        HRESULT answer = S_FALSE;
        if (message == WM_KEYDOWN && key == VK_DELETE && (m_flags & kItemDeletable))
            answer = OnDelete(false);
        else if (HandlesKeys())
            answer = OnKey(message, key, pressedModifiers());
        if (answer != S_FALSE)
            return answer;
        return askUntilOk(CovRouter<IovItemUI>::routes(),
                          [&](const auto& route) { return route->ProcessKey(message, key, lParam); });
    });
}

HRESULT CovItemUI::OnKey(UINT, WPARAM, DWORD)
{
    return HandlesKeys() ? S_FALSE : E_NOTIMPL;
}

STDMETHODIMP CovItemUI::GetHelpInfo(long selector, BSTR* text, DWORD* value) noexcept
{
    if (!text || !value)
        return E_POINTER;
    *text = nullptr;
    const auto answer = [&](const HelpInfo& info, HRESULT withoutText) {
        if (info.text.empty())
            return withoutText;
        *value = info.value;
        return handOut(info.text, text);
    };

    if (selector == kFirstHelpText || selector == kSecondHelpText)
        return answer(m_helpTexts[selector], S_FALSE);
    if (selector != kHelpModule)
        return E_INVALIDARG;
    if (m_helpModule.value == 0)
        return S_FALSE;
    return guarded([&] {
        if (m_helpModule.text.empty())
            m_helpModule.text = resourceModulePath();
        return answer(m_helpModule, E_FAIL);
    });
}

STDMETHODIMP CovItemUI::Delete(BOOL noConfirm) noexcept
{
    // The explorer lets go of the item as soon as it hears that the object is gone.
    const CvlComPtr<CovItemUI> keepAlive(this);
    return guarded([&] { return OnDelete(noConfirm != FALSE); });
}

HRESULT CovItemUI::OnDelete(bool)
{
    if (!m_object && !m_storage)
        return removeFromTree();
    if (!m_object || !m_storage)
        return E_FAIL;

    const CvlComPtr<CovItemUI> parent = GetParentItem(0);
    // A later commit must not store a tree that is half unlinked.
    ScopeExit rollBack([this] { m_storage->Rollback(); });
    if (parent && parent->m_object)
        UnlinkObjects(parent->m_object.get(), m_object.get());
    DeleteObjectTree(m_storage.get(), m_object.get());
    rollBack.dismiss();
    return commitOrRollBack(m_storage.get());
}

HRESULT CovItemUI::removeFromTree() const noexcept
{
    const auto owner = provider();
    const CvlComPtr<IUnknown> site(owner ? owner->GetSite() : nullptr);
    if (!site)
        return E_FAIL;
    // Whether the explorer took the item out is not looked at.
    reinterpret_cast<IovProviderSite*>(site.get())->RemoveItem(&m_moniker);
    return S_OK;
}

STDMETHODIMP CovItemUI::GetStorageObject(IovsObject** object) noexcept
{
    return m_object ? handOut(m_object, object) : clearOutputs(E_FAIL, object);
}

STDMETHODIMP CovItemUI::Method26(DWORD* first, DWORD* second) noexcept
{
    return clearOutputs(S_FALSE, first, second);
}

STDMETHODIMP CovItemUI::GetChildObjects(IUnknown*** objects, ULONG* count) noexcept
{
    return clearOutputs(S_FALSE, objects, count);
}

STDMETHODIMP CovItemUI::GetViews(DWORD flags, IovItemView*** views, ULONG* count) noexcept
{
    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, views, count));
        ItemViews list;
        const HRESULT result = throwIfFailed(OnGetViews(flags, list));
        throwIfFailed(handOut(list, views, count));
        return result;
    });
}

STDMETHODIMP CovItemUI::GetVLIM(VLIM* moniker) noexcept
{
    return CopyVLIM(moniker, &m_moniker);
}

STDMETHODIMP CovItemUI::Method31(DWORD* result) noexcept
{
    if (result)
        *result = 0;
    return S_FALSE;
}

STDMETHODIMP CovItemUI::Method32(DWORD* result) noexcept
{
    return CovItemUI::Method31(result);
}

STDMETHODIMP CovItemUI::Detach() noexcept
{
    // A newer item of the same object may stand under the moniker by now; its entries stay.
    leaveLiveTables();
    return S_OK;
}

STDMETHODIMP CovItemUI::EnumAttributes(IovEnumItemUIAttributes** attributes) noexcept
{
    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, attributes));
        const auto list = std::make_shared<ItemAttributes>();
        OnGetAttributes(*list);
        return list->empty() ? S_FALSE : CovpEnumItemUIAttributeOnSTL::create(list, attributes);
    });
}

STDMETHODIMP CovItemUI::GetProvider(IUnknown** result) noexcept
{
    return handOut(CvlComPtr<IovProvider5>(provider()), result);
}

STDMETHODIMP CovItemUI::EnumAliasVLIMs(IEnumVLIM** aliases) noexcept
{
    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, aliases));
        if (!m_overriddenItem || !m_object)
            return S_FALSE;
        // An object whose name the store cannot tell has no alias.
        VLIM alias;
        if (FAILED(guarded([&] { return FillVLIMFromStorageObject(&alias, m_object.get()); })) ||
            CompareVLIM(alias, m_moniker) == 0)
            return S_FALSE;
        return handOut(enumerateMoniker(alias), aliases);
    });
}

STDMETHODIMP CovItemUI::ShouldUnbind(const VLIM* moniker, IUnknown* object) noexcept
{
    if (!moniker)
        return E_POINTER;
    return guarded([&] {
        const auto owner = provider();
        return owner ? owner->UnbindItem(m_itemInfo, moniker, object) : S_FALSE;
    });
}

STDMETHODIMP CovItemUI::GetOverrideName(BSTR* name) noexcept
{
    return m_overrideName.empty() ? clearOutputs(E_NOTIMPL, name) : handOut(m_overrideName, name);
}
