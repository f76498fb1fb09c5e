/*
 * Answers the explorer's calls on a provider and keeps the process-wide record by which providers
 * are found. One static lock covers that record, the host interfaces and the fall of the reference
 * count, so a look-up from another thread gets a counted reference or null. A new provider is the
 * shared one, Register() moves it to the list, and withdraw() takes it out of both when its count
 * reaches 0. Interface methods run the hooks that may throw inside guarded(), so that a failure
 * leaves as an HRESULT.
 */
#include "framework/provider/Provider.h"

#include "framework/item/ItemUI.h"
#include "framework/provider/LiveItems.h"
#include "framework/provider/Resources.h"
#include "support/com/TaskMemory.h"

namespace {

constexpr DWORD kProviderInfoVersion = 7;

UniqueTaskMemory<OvkTypeDescriptor> describe(const std::vector<CovTypeDescription>& types)
{
    // The records take over their parts only when all of them could be made.
    std::vector<CvlBStr> names;
    std::vector<UniqueTaskMemory<GUID>> guids;
    for (const CovTypeDescription& type : types) {
        names.emplace_back(type.name);
        // A type without GUIDs gets a null array and a count of 0.
        guids.push_back(type.guids.empty() ? UniqueTaskMemory<GUID>() : copyToTaskMemory<GUID>(type.guids));
    }

    // This is the last step that can fail. If it throws, `names` and `guids` still own their parts
    // and free them; the loop below only hands pointers over.
    auto records = allocateTaskArray<OvkTypeDescriptor>(types.size());
    for (std::size_t i = 0; i < types.size(); ++i)
        records.get()[i] = {names[i].Detach(), types[i].type, guids[i].release(), types[i].guids.size()};
    return records;
}

} // namespace

Brindle::CvlCS CovProvider::s_lock;
std::wstring CovProvider::s_profileName;
std::vector<CovProvider*> CovProvider::s_providers;

CovProvider::CovProvider() : m_liveItems(std::make_shared<CovLiveItems>())
{
    m_liveItems->provider = this;
    const ScopedLock lock(s_lock);
    s_pCurrent = this;
}

CovProvider::~CovProvider()
{
    // After InternalRelease() has withdrawn the provider this finds nothing left to do. It matters
    // when the count never fell to 0, as when a derived constructor throws.
    withdraw();
}

ULONG CovProvider::InternalRelease() noexcept
{
    // The count falls under the lock under which providers are handed out. So nobody is given a provider whose last
    // reference is gone, and one that was given out just before is not deleted.
    const ScopedLock lock(s_lock);
    const ULONG count = CVLComObjectRoot::InternalRelease();
    // withdraw() takes s_lock again on this thread, so the lock must let its owner in a second
    // time.
    if (count == 0)
        withdraw();
    return count;
}

// Clears each place from which a look-up could still reach this provider: the link that its items
// share, the list and s_pCurrent. The items may keep m_liveItems longer, and from then on they
// read null there.
void CovProvider::withdraw() noexcept
{
    const ScopedLock lock(s_lock);
    m_liveItems->provider = nullptr;
    std::erase(s_providers, this);
    // A newer provider may be the shared one by now, and it must stay.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

CvlComPtr<IovHost> CovProvider::GetHost() const noexcept
{
    const ScopedLock lock(s_lock);
    return m_host;
}

CvlComPtr<IovHostServices> CovProvider::GetHostServices() const noexcept
{
    const ScopedLock lock(s_lock);
    return GetHostServicesLocked();
}

void CovProvider::setHostInterfaces(IovHost* host, CvlComPtr<IovHostServices> services) noexcept
{
    // The earlier services are released with the parameter, when the lock is free again.
    const ScopedLock lock(s_lock);
    m_host = host;
    // Parameters are destroyed after the function's locals, `lock` among them.
    std::swap(m_hostServices, services);
}

void CovProvider::Register()
{
    const ScopedLock lock(s_lock);
    s_pCurrent = nullptr;
    // The list holds no reference. withdraw() erases the pointer before the provider goes.
    s_providers.push_back(this);
}

CvlComPtr<CovProvider> CovProvider::FindProviderForVLIM(const VLIM* moniker) noexcept
{
    if (!moniker)
        return s_pCurrent;
    // Providers are asked in the order of their registration, and the first match wins. contains()
    // takes a table's lock while s_lock is held, which is the permitted order.
    for (CovProvider* provider : s_providers) {
        if (provider->m_liveItems->first.contains(*moniker))
            return provider;
    }
    return nullptr;
}

CvlComPtr<CovProvider> CovProvider::GetCurrent() noexcept
{
    const ScopedLock lock(s_lock);
    return FindProviderForVLIM(nullptr);
}

CvlComPtr<CovProvider> CovProvider::ownerOf(const CovLiveItems& items) noexcept
{
    const ScopedLock lock(s_lock);
    // withdraw() sets this pointer to null under the same lock, so a pointer that is not null here
    // still has a count above 0 to add to.
    return items.provider;
}

CvlComPtr<IovHostServices> CovProvider::hostServicesOf(const CovLiveItems& items) noexcept
{
    // A provider lets go of its host services, and its count falls to 0, only under this lock, so both the provider
    // and its services are read, and the services' reference taken, before it is let go.
    const ScopedLock lock(s_lock);
    return items.provider ? items.provider->GetHostServicesLocked() : nullptr;
}

CvlComPtr<IovHostServices> CovProvider::GetCurrentHostServices() noexcept
{
    const ScopedLock lock(s_lock);
    // No reference to the provider itself is taken, so this call can never be the one that
    // releases it last.
    return s_pCurrent ? s_pCurrent->GetHostServicesLocked() : nullptr;
}

void CovProvider::EnterInFirstTable(CovItemUI& item)
{
    // release() clears only the tables it is called on, so an item of another provider could leave
    // a dangling pointer here. The question is put before the table's lock is taken, as the lock
    // order demands.
    assert(item.provider().get() == this);
    m_liveItems->first.enter(item);
}

void CovProvider::EnterInSecondTable(CovItemUI& item)
{
    assert(item.provider().get() == this);
    m_liveItems->second.enter(item);
}

CvlComPtr<CovItemUI> CovProvider::FindItemUI(const VLIM& moniker) const
{
    // The temporary reference lasts until the whole call has returned, and s_lock is already free
    // while the host runs.
    return FindItemUI(GetHost().get(), moniker);
}

CvlComPtr<CovItemUI> CovProvider::FindItemUI(IovHost* host, const VLIM& moniker) const
{
    // Asking the host also makes it create the item if it has not yet done so.
    const VLIM wanted = copyOf(moniker);
    CvlComPtr<IUnknown> hostItem;
    if (!host || FAILED(host->GetItemUI(&wanted, hostItem.put())))
        return nullptr;
    // The wanted name is tried first; only a miss makes it necessary to ask the host's item for
    // its own.
    if (auto item = m_liveItems->first.find(wanted))
        return item;

    // An alias has no entry of its own. If the caller asks for A and the host's item calls itself
    // B, the entry under B is the answer. An item without this interface, or one that fails to
    // give its name, ends as null.
    const CvlComPtr<IovItemUI3> named(hostItem);
    VLIM ownName;
    return named && SUCCEEDED(named->GetVLIM(&ownName)) ? m_liveItems->first.find(ownName) : nullptr;
}

HICON CovProvider::GetIcon(int id)
{
    // The flag is set before the call, so InitIcons() may itself ask for an icon without starting
    // over. It also means that an InitIcons() that throws is not run again.
    if (!std::exchange(m_iconsInitialised, true))
        InitIcons();
    // An entry in m_icons takes precedence over the module's icon of the same id.
    if (const auto cached = m_icons.find(id); cached != m_icons.end())
        return cached->second;

    // Loading a shared icon again gives the same handle, but slowly, and a list asks once for each line.
    HICON& loaded = m_loadedIcons[{s_hResources, id}];
    // A missing icon leaves null in the map and is therefore looked for again next time. The
    // module is part of the key, so a change of s_hResources does not bring back icons of the
    // earlier one.
    if (!loaded)
        loaded = loadSmallIcon(s_hResources, id);
    return loaded;
}

std::wstring CovProvider::GetString(int id)
{
    if (!std::exchange(m_stringsInitialised, true))
        InitStrings();
    // Texts in m_strings take precedence. One read from the module is not added to them, so it is
    // loaded again on each call.
    const auto cached = m_strings.find(id);
    return cached != m_strings.end() ? cached->second : widen(loadNarrowString(id));
}

bool CovProvider::IsRemote(const VLIM& moniker) const noexcept
{
    return !isLocalMachine(orEmpty(moniker.machine));
}

STDMETHODIMP CovProvider::Initialize(IUnknown* host, OvkWord, IUnknown* hostServices, OvkWord) noexcept
{
    if (!host || !hostServices)
        return E_POINTER;
    // The host's temporary reference ends with this statement and m_host keeps the bare pointer,
    // while the services' reference is handed on and kept.
    setHostInterfaces(CvlComPtr<IovHost>(host).get(), CvlComPtr<IovHostServices>(hostServices));
    return S_OK;
}

STDMETHODIMP CovProvider::Uninitialize() noexcept
{
    // Callers on other threads that already took a reference keep it; later ones get null, which
    // is also what HasShutDown() goes by.
    setHostInterfaces(nullptr, nullptr);
    // SetSite() takes a site only while there is none, so a later start could not bring a new one
    // without this.
    m_site.reset();
    return S_OK;
}

STDMETHODIMP CovProvider::GetCookie(DWORD* cookie) noexcept
{
    return handOutValue(s_cookie, cookie);
}

STDMETHODIMP CovProvider::SetCookie(DWORD cookie) noexcept
{
    // The cookie is static: a value set through one provider is read back through every other.
    s_cookie = cookie;
    return S_OK;
}

STDMETHODIMP CovProvider::Method9(OvkWord, DWORD* result) noexcept
{
    return handOutValue(0, result);
}

STDMETHODIMP CovProvider::GetItemClasses(GUID** classes, ULONG* count) noexcept
{
    return handOutList(&CovProvider::GetItemClassList, classes, count);
}

STDMETHODIMP CovProvider::GetItemInterfaces(GUID** interfaces, ULONG* count) noexcept
{
    return handOutList(&CovProvider::GetItemInterfaceList, interfaces, count);
}

HRESULT CovProvider::handOutList(void (CovProvider::*fill)(std::vector<GUID>&), GUID** array, ULONG* count) noexcept
{
    if (!array || !count)
        return E_POINTER;
    *count = 0;
    // `fill` points to a virtual method, so the derived override runs. The count is written last:
    // a list of 3 GUIDs gives 3 and S_OK, while a hook or copy that throws leaves it at 0.
    return guarded([&] {
        std::vector<GUID> list;
        (this->*fill)(list);
        if (list.empty())
            return S_FALSE;
        *array = nullptr;
        *array = copyToTaskMemory<GUID>(list).release();
        *count = list.size();
        return S_OK;
    });
}

STDMETHODIMP CovProvider::GetProviderInfo(OvkProviderInfo* info) noexcept
{
    if (!info)
        return E_POINTER;
    info->version = kProviderInfoVersion;
    info->providerId = GetProviderGUID();
    info->word4 = info->word24 = 0;
    info->word44 = info->word48 = 1;
    return S_OK;
}

STDMETHODIMP CovProvider::Method12(DWORD* first, DWORD* second, OvkWord) noexcept
{
    return clearOutputs(S_OK, first, second);
}

STDMETHODIMP CovProvider::CreateItemUIs(const VLIM* moniker, IUnknown* outer, IUnknown** item) noexcept
{
    if (!moniker || !item)
        return E_POINTER;
    *item = nullptr;
    return guarded([&] { return OnCreateItemUIs(*moniker, outer, item); });
}

STDMETHODIMP CovProvider::CreateItemUIByIndex(const VLIM* moniker, IUnknown* object, ULONG index, IUnknown* outer,
                                              IUnknown** item) noexcept
{
    if (!moniker || !item)
        return E_POINTER;
    *item = nullptr;
    return guarded([&] { return OnCreateItemUIByIndex(*moniker, object, index, outer, item); });
}

STDMETHODIMP CovProvider::SetSite(IUnknown* site) noexcept
{
    // The first site stays until Uninitialize(); a call in between changes nothing and still gives
    // S_OK.
    if (!m_site)
        m_site = site;
    return S_OK;
}

STDMETHODIMP CovProvider::GetTypeName(const GUID* type, BSTR* name) noexcept
{
    if (!type || !name)
        return E_POINTER;
    *name = nullptr;
    return guarded([&] { return OnGetTypeName(*type, name); });
}

STDMETHODIMP CovProvider::GetTypeDescriptors(OvkTypeDescriptor** descriptors, ULONG* count) noexcept
{
    return guarded([&] {
        // A failure here leaves through guarded() before the outputs are used.
        throwIfFailed(clearOutputs(S_OK, descriptors, count));
        std::vector<CovTypeDescription> types;
        GetTypeDescriptorList(types);
        if (types.empty())
            return S_FALSE;
        *descriptors = describe(types).release();
        *count = types.size();
        return S_OK;
    });
}

STDMETHODIMP CovProvider::Method18(DWORD* result) noexcept
{
    return handOutValue(0, result);
}

STDMETHODIMP CovProvider::QueryHostServices(IUnknown** hostServices) noexcept
{
    // The reference is taken under s_lock, but the query for the other interface runs after the
    // lock is free.
    return handOut(CvlComPtr<IovHostServices2>(GetHostServices()), hostServices);
}

STDMETHODIMP CovProvider::GetHostInterface(IUnknown** host) noexcept
{
    return handOut(GetHost(), host);
}

STDMETHODIMP CovProvider::GetQuestionableItems(GUID** parents, BSTR** children, ULONG* count) noexcept
{
    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, parents, children, count));
        std::vector<GUID> parentList;
        std::vector<CvlBStr> childList;
        HRESULT answer = S_FALSE;
        // The inner guarded() tells a hook that threw from one that returned a failure: the first
        // ends as E_FAIL, the second as S_FALSE below.
        const HRESULT thrown = guarded([&] { answer = OnGetQuestionableItems(parentList, childList); });
        // Lists of unequal length, say 3 parents and 2 children, cannot be paired, so nothing is
        // handed out.
        if (FAILED(thrown) || parentList.size() != childList.size())
            return E_FAIL;
        // Without S_OK the caller learns only the number: 4 pairs with S_FALSE give a count of 4
        // and no arrays.
        if (answer != S_OK || parentList.empty()) {
            *count = parentList.size();
            return S_FALSE;
        }

        // `parentArray` keeps its owner until the second allocation has succeeded, so a throw
        // there frees it.
        auto parentArray = copyToTaskMemory<GUID>(parentList);
        *children = allocateTaskArray<BSTR>(childList.size()).release();
        *parents = parentArray.release();
        // The count doubles as the index: 2 children go to places 0 and 1 and leave it at 2.
        // Nothing can fail from here on, and the strings now belong to the caller.
        for (CvlBStr& child : childList)
            (*children)[(*count)++] = child.Detach();
        return S_OK;
    });
}
