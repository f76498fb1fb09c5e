#include "framework/item/StoreObjects.h"
#include "framework/moniker/Monikers.h"
#include "framework/provider/LiveItems.h"
#include "resources/ResourceIds.h"
#include "tests/fixture/Race.h"
#include "tests/framework/item/ItemFixture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <thread>

namespace {

bool globalMemoryIsExhausted = false;

HGLOBAL WINAPI allocateGlobal(UINT flags, SIZE_T size)
{
    const auto original = findExport<decltype(GlobalAlloc)>(GetModuleHandleA("kernel32.dll"), "GlobalAlloc");
    return globalMemoryIsExhausted ? nullptr : original(flags, size);
}

} // namespace

// Global memory does not come from the task allocator, so it can only be made to fail at the import.
HGLOBAL(WINAPI* importedGlobalAlloc)(UINT, SIZE_T) asm("__imp__GlobalAlloc@8") = allocateGlobal;

namespace {

using namespace standin;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr HRESULT kStoreFault = static_cast<HRESULT>(0x80040399);

/// Which provider the look-up finds, for comparing only: the reference goes with the lock.
CovProvider* providerFor(const VLIM* moniker)
{
    const ScopedLock lock(CovProvider::s_lock);
    return CovProvider::FindProviderForVLIM(moniker).get();
}

template <class Interface>
struct Bare : CVLComObjectRoot, Interface {
    static auto GetInterfaceMap() { return CVLComInterfaceMap<Interface>(); }
};

/// Opens up what a derived item may set, and notes which hooks ran.
class ProbeItem : public CovItemUI {
public:
    using CovItemUI::m_helpModule;
    using CovItemUI::m_helpTexts;
    using CovItemUI::m_iconIds;
    using CovItemUI::m_supportsOPC;
    using CovItemUI::m_supportsQuillink;

    std::vector<std::string> heard;
    HRESULT answer = S_OK;
    bool handlesKeys = false;
    DWORD lastModifiers = 0;
    ItemAttributes attributes;

    void routeItem(IovItemUI* item) { CovRouter<IovItemUI>::routeTo(item); }

    STDMETHODIMP GetChildVLIMs(DWORD flags, ULONG* count, VLIM** monikers) noexcept override
    {
        if (flags != 3)
            return CovItemUI::GetChildVLIMs(flags, count, monikers);
        *monikers = allocateTaskArray<VLIM>(*count = 1).release();
        **monikers = makeMoniker(L"10.0.0.9", itemGuid());
        return S_OK;
    }

private:
    void note(const char* hook, long argument) { heard.push_back(formatText("%s %ld", hook, argument)); }
    void OnNotify0(long argument) override { note("zero", argument); }
    void OnNotify1(long argument) override { note("one", argument); }
    void OnNotify2(long argument) override { note("two", argument); }
    void OnNotify3(long argument) override { note("three", argument); }
    void OnNotify4(long argument) override { note("four", argument); }
    void OnRefresh(long argument) override { note("refresh", argument); }
    bool OnNotify6(long argument) override { return argument != 0; }
    void OnNotify7(long argument) override { note("seven", argument); }
    void OnNotify8(long argument) override { note("eight", argument); }
    bool HandlesKeys() const override { return handlesKeys; }
    HRESULT OnGetViews(DWORD, ItemViews&) override { return throwIfFailed(answer); }
    void OnGetAttributes(ItemAttributes& list) override { list = attributes; }
    std::optional<std::wstring> GetQuillinkText() override { return L"link"; }

    HRESULT OnDelete(bool noConfirm) override
    {
        note("delete", noConfirm);
        return answer;
    }

    HRESULT OnKey(UINT, WPARAM key, DWORD modifiers) override
    {
        lastModifiers = modifiers;
        note("key", static_cast<long>(key));
        return answer;
    }
};

DWORD flagsOf(IovItemUI* item)
{
    DWORD flags = 0;
    EXPECT_EQ(item->GetFlags(&flags), S_OK);
    return flags;
}

using DefaultItem = ItemFixture;

TEST_F(DefaultItem, AnswersEveryInterfaceWithOneIdentity)
{
    const auto item = bindItem();
    for (const IID& iid :
         {iidOf<IovItemUI>, iidOf<IovItemUI5>, iidOf<IovBindable2>, iidOf<IovUnBindable>, iidOf<IovPersistableItem3>,
          iidOf<IovReportable>, iidOf<IovTechSupport>, iidOf<IovDeviceOverride>, iidOf<IovCommand>, iidOf<IovCommand2>,
          iidOf<IovPopupMenu>, iidOf<IovMenu>, iidOf<IovToolbar>, iidOf<IovStatusbar>}) {
        CvlComPtr<IUnknown> part;
        ASSERT_EQ(item->QueryInterface(iid, reinterpret_cast<void**>(part.put())), S_OK) << testing::PrintToString(iid);
        EXPECT_TRUE(isSameObject(part.get(), static_cast<IovItemUI*>(item.get())));
    }
}

TEST_F(DefaultItem, UnboundHasNoNameAndNoObject)
{
    const auto item = bindItem();
    wchar_t untouched[] = L"untouched";
    BSTR name = untouched;
    CvlComPtr<IovsObject> object;

    EXPECT_EQ(item->GetName(&name), S_FALSE);
    EXPECT_EQ(name, untouched);
    EXPECT_EQ(item->SetName(CvlBStr(L"New").get()), S_FALSE);
    EXPECT_EQ(item->GetStorageObject(object.put()), E_FAIL);
    EXPECT_EQ(flagsOf(item.get()), 0x10U);
}

TEST_F(DefaultItem, NullOutParametersAreRefused)
{
    const auto item = bindItem(addObject(L"Rig"));
    ULONG count = 0;
    for (const HRESULT result : {item->GetName(nullptr),
                                 item->SetName(nullptr),
                                 item->GetIcon(0, nullptr),
                                 item->GetClassGUID(nullptr),
                                 item->GetChildVLIMs(0, &count, nullptr),
                                 item->GetData(nullptr, nullptr),
                                 item->QueryGetData(nullptr),
                                 item->EnumFormatEtc(DATADIR_GET, nullptr),
                                 item->GetFlags(nullptr),
                                 item->GetHelpInfo(0, nullptr, nullptr),
                                 item->UpdateCommand(nullptr),
                                 item->GetStorageObject(nullptr),
                                 item->GetViews(0, nullptr, &count),
                                 item->GetVLIM(nullptr),
                                 item->GetEditName(nullptr),
                                 item->EnumAttributes(nullptr),
                                 item->GetProvider(nullptr),
                                 item->EnumAliasVLIMs(nullptr),
                                 item->GetOverrideName(nullptr),
                                 item->BuildPopupMenu(0, nullptr)})
        EXPECT_EQ(result, E_POINTER);
}

TEST_F(DefaultItem, RenamesInTheStoreAndRollsBackAFailedCommit)
{
    const auto item = bindItem(addObject(L"Old"));
    EXPECT_EQ(item->SetName(CvlBStr(L"New").get()), S_OK);
    EXPECT_EQ(nameOf(item.get()), L"New");

    failCall("IovsStorage::Commit", {.result = kStoreFault, .times = 1});
    EXPECT_EQ(item->SetName(CvlBStr(L"Lost").get()), kStoreFault);
    openStorage()->Commit(0, 0);
    EXPECT_EQ(nameOf(item.get()), L"New");

    failCall("IovsObject::GetString", {.result = kStoreFault});
    EXPECT_EQ(item->GetName(CvlBStr().put()), kStoreFault);
}

TEST_F(DefaultItem, ReadsWhetherItHasChildrenEachTime)
{
    const GUID id = addObject(L"Rig");
    const auto item = bindItem(id);
    item->SetFlags(0x107);
    EXPECT_EQ(flagsOf(item.get()), 0x106U);
    addObject(L"Child", id);
    EXPECT_EQ(flagsOf(item.get()), 0x107U);
    failCall("IovsObject::GetReferenceArray");
    EXPECT_EQ(flagsOf(item.get()), 0x106U);
}

TEST_F(DefaultItem, HasAnIconOnlyForTheStatesThatNameOne)
{
    const auto item = bindItem<ProbeItem>();
    std::ranges::copy(std::array{IDI_RESERVE, -11048, -1, -9999}, item->m_iconIds.begin());
    const std::pair<long, HRESULT> cases[] = {{0, S_OK},      {1, S_OK},   {2, E_FAIL},
                                              {3, E_NOTIMPL}, {4, E_FAIL}, {-1, E_FAIL}};
    for (const auto& [state, expected] : cases) {
        HICON icon = LoadIconA(nullptr, IDI_ERROR);
        EXPECT_EQ(item->GetIcon(state, &icon), expected) << state;
        EXPECT_EQ(icon != nullptr, expected == S_OK) << state;
    }
}

TEST_F(DefaultItem, PassesEachNotificationToItsHook)
{
    const auto item = bindItem<ProbeItem>();
    for (long code = 0; code <= 8; ++code)
        EXPECT_EQ(item->Notify(code, 10 + code), S_OK);
    EXPECT_THAT(item->heard, ElementsAre("zero 10", "one 11", "two 12", "three 13", "four 14", "refresh 15", "seven 17",
                                         "eight 18"));
    EXPECT_EQ(item->Notify(6, 0), E_FAIL);
    EXPECT_EQ(item->Notify(9, 0), S_FALSE);
    EXPECT_EQ(item->Notify(-1, 0), S_FALSE);
}

TEST_F(DefaultItem, TheDeleteKeyDeletesOnlyADeletableItem)
{
    const auto item = bindItem<ProbeItem>();
    EXPECT_EQ(item->ProcessKey(WM_KEYDOWN, VK_DELETE, 0), S_FALSE);
    item->handlesKeys = true;
    EXPECT_EQ(item->ProcessKey(WM_KEYDOWN, VK_DELETE, 0), S_OK);
    item->SetFlags(2);
    EXPECT_EQ(item->ProcessKey(WM_KEYUP, VK_DELETE, 0), S_OK);
    item->answer = E_ABORT;
    EXPECT_EQ(item->ProcessKey(WM_KEYDOWN, VK_DELETE, 0), E_ABORT);
    EXPECT_THAT(item->heard, ElementsAre("key 46", "key 46", "delete 0"));
}

TEST_F(DefaultItem, AKeyComesWithTheModifiersThatAreDown)
{
    constexpr BYTE kToggled = 0x01;
    constexpr BYTE kDown = 0x80;
    const std::tuple<BYTE, BYTE, DWORD> cases[] = {
        {kDown, 0, 1}, {0, kDown, 2}, {kDown, kDown, 3}, {kToggled, kToggled, 0}, {0, 0, 0}};

    const auto item = bindItem<ProbeItem>();
    item->handlesKeys = true;
    for (const auto& [shift, control, expected] : cases) {
        BYTE keys[256]{};
        keys[VK_SHIFT] = shift;
        keys[VK_CONTROL] = control;
        ASSERT_TRUE(SetKeyboardState(keys));
        EXPECT_EQ(item->ProcessKey(WM_KEYDOWN, 'A', 0), S_OK);
        EXPECT_EQ(item->lastModifiers, expected);
    }
}

TEST_F(DefaultItem, GivesTheHelpThatItWasGiven)
{
    const auto item = bindItem<ProbeItem>();
    item->m_helpTexts[1] = {L"topic", 7};
    CvlBStr text;
    DWORD value = 0;
    EXPECT_EQ(item->GetHelpInfo(0, text.put(), &value), S_FALSE);
    EXPECT_EQ(item->GetHelpInfo(2, text.put(), &value), E_INVALIDARG);
    EXPECT_EQ(item->GetHelpInfo(3, text.put(), &value), S_FALSE);
    EXPECT_EQ(item->GetHelpInfo(1, text.put(), &value), S_OK);
    EXPECT_EQ(text.str(), L"topic");
    EXPECT_EQ(value, 7U);

    item->m_helpModule.value = 9;
    CovProvider::s_hResources = nullptr;
    EXPECT_EQ(item->GetHelpInfo(3, text.put(), &value), E_FAIL);
    CovProvider::s_hResources = GetModuleHandleA(nullptr);
    EXPECT_EQ(item->GetHelpInfo(3, text.put(), &value), S_OK);
    EXPECT_TRUE(text.view().ends_with(L"\\framework_tests.exe"));
    EXPECT_EQ(value, 9U);
}

TEST_F(DefaultItem, AHookThatThrowsFailsTheCall)
{
    const auto item = bindItem<ProbeItem>();
    item->answer = E_ACCESSDENIED;
    UniqueTaskMemory<IovItemView*> views;
    ULONG count = 5;
    EXPECT_EQ(item->GetViews(0, views.put(), &count), E_ACCESSDENIED);
    EXPECT_EQ(count, 0U);
}

TEST_F(DefaultItem, JoinsTheChildrenOfRoutedItems)
{
    const auto item = bindItem<ProbeItem>();
    const CvlComPtr<CovItemUI> routed[] = {bindItem<ProbeItem>(), bindItem(), bindItem<ProbeItem>()};
    UniqueTaskMemory<VLIM> children;
    ULONG count = 0;
    EXPECT_EQ(item->GetChildVLIMs(1, &count, children.put()), S_FALSE);

    for (const auto& extension : routed)
        item->routeItem(extension.get());
    ASSERT_EQ(item->GetChildVLIMs(1, &count, children.put()), S_OK);
    ASSERT_EQ(count, 2U);
    EXPECT_EQ(children.get()[0].objectId, routed[0]->itemGuid());
    EXPECT_EQ(children.get()[1].objectId, routed[2]->itemGuid());
    EXPECT_STREQ(children.get()[1].machine, L"10.0.0.9");
    std::destroy_n(children.get(), count);
}

TEST_F(DefaultItem, AnOverridingItemHasItsStoredObjectAsAlias)
{
    const GUID id = addObject(L"Dev1");
    const auto item = bindItem(id);
    const auto overridden = bindItem();
    CvlComPtr<IEnumVLIM> aliases;
    CvlBStr name;
    EXPECT_EQ(item->GetOverrideName(name.put()), E_NOTIMPL);

    item->SetOverriddenItem(static_cast<IovItemUI*>(overridden.get()));
    item->SetOverrideName(L"telvo");
    item->SetOverrideName(nullptr);
    EXPECT_EQ(item->GetOverrideName(name.put()), S_OK);
    EXPECT_EQ(name.str(), L"telvo");
    EXPECT_EQ(item->EnumAliasVLIMs(aliases.put()), S_FALSE);

    item->SetVLIM(makeMoniker(nullptr, newId(), kKindDevice));
    ASSERT_EQ(item->EnumAliasVLIMs(aliases.put()), S_OK);
    VLIM alias;
    EXPECT_EQ(aliases->Next(1, &alias, nullptr), S_OK);
    EXPECT_EQ(alias.objectId, id);

    for (const char* call : {"IovsObject::GetID", "IovsObject::GetClass", "IovsClass::GetBaseClass"}) {
        failCall(call, {.result = kStoreFault});
        EXPECT_EQ(item->EnumAliasVLIMs(aliases.put()), S_FALSE) << call;
        EXPECT_FALSE(aliases) << call;
        stopFailingCalls();
    }
}

TEST_F(DefaultItem, EnumeratesItsAttributes)
{
    const auto item = bindItem<ProbeItem>();
    CvlComPtr<IovEnumItemUIAttributes> attributes;
    EXPECT_EQ(item->EnumAttributes(attributes.put()), S_FALSE);
    EXPECT_FALSE(attributes);

    for (int i = 0; i < 3; ++i)
        item->attributes.emplace_back(CVLComObject<Bare<IovItemUIAttribute>>::CreateAddRefed());
    ASSERT_EQ(item->EnumAttributes(attributes.put()), S_OK);
    CvlComPtr<IovItemUIAttribute> next;
    ULONG fetched = 9;
    EXPECT_EQ(attributes->Next(0, nullptr, &fetched), S_OK);
    EXPECT_EQ(fetched, 0U);
    EXPECT_EQ(attributes->Skip(2), S_OK);
    EXPECT_EQ(attributes->Next(2, next.put(), &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1U);
    EXPECT_EQ(next, item->attributes[2]);
    EXPECT_EQ(attributes->Skip(1), S_FALSE);

    CvlComPtr<IovEnumItemUIAttributes> clone;
    ASSERT_EQ(attributes->Clone(clone.put()), S_OK);
    attributes.reset();
    EXPECT_EQ(clone->Next(1, next.put(), nullptr), S_OK);
    EXPECT_EQ(next, item->attributes[0]);
    clone->Reset();
    EXPECT_EQ(clone->Skip(3), S_OK);
}

using LiveItems = ItemFixture;

/// Has another thread look it up while it is being destroyed, as a store notification may, and waits for it.
class SoughtWhileDestroyed : public CovItemUI {
public:
    std::function<void()> seek;

protected:
    ~SoughtWhileDestroyed() { std::jthread seeker(seek); }
};

/// The object that holds the last reference, and the item in it.
using Arranged = std::pair<CvlComPtr<IUnknown>, SoughtWhileDestroyed*>;

/// The explorer's object, which aggregates an item and lets go of it as it goes itself.
struct Aggregate : Bare<IUnknown> {
    CvlComPtr<IUnknown> inner;
};

Arranged standAlone()
{
    const auto object = CVLComObject<SoughtWhileDestroyed>::CreateAddRefed();
    return {static_cast<IovItemUI*>(object.get()), object.get()};
}

Arranged aggregatableByNobody()
{
    const auto object = CVLComPolyObject<SoughtWhileDestroyed>::CreateAddRefed();
    return {object.get(), &object->Contained()};
}

Arranged aggregated()
{
    const auto outer = CVLComObject<Aggregate>::CreateAddRefed();
    const auto inner = CVLComPolyObject<SoughtWhileDestroyed>::CreateAddRefed(static_cast<IUnknown*>(outer.get()));
    outer->inner = inner.get();
    return {static_cast<IUnknown*>(outer.get()), &inner->Contained()};
}

// The explorer releases an item on its thread while a store notification looks it up on another.
TEST_F(LiveItems, AreNotFoundOnceTheirLastReferenceIsGone)
{
    const std::pair<const char*, Arranged (*)()> arrangements[] = {
        {"stand-alone", standAlone}, {"aggregatable, by nobody", aggregatableByNobody}, {"aggregated", aggregated}};
    for (const auto& [arrangement, arrange] : arrangements) {
        for (const bool second : {false, true}) {
            SCOPED_TRACE(formatText("%s, %s table", arrangement, second ? "second" : "first"));
            auto [last, item] = arrange();
            const GUID id = newId();
            item->SetVLIM(makeMoniker(nullptr, id, kKindStorageObject));
            item->Bind(id, nullptr, nullptr, provider.get());
            provider->EnterInFirstTable(*item);
            provider->EnterInSecondTable(*item);

            const VLIM name = makeMoniker(nullptr, id, kKindStorageObject);
            const CovLiveItemTable& table = second ? provider->liveItems()->second : provider->liveItems()->first;
            bool found = true;
            item->seek = [&] { found = table.find(name) != nullptr; };
            last.reset();
            EXPECT_FALSE(found);
            EXPECT_FALSE(table.contains(name));
        }
    }
}

TEST_F(LiveItems, AreFoundByTheirNameOrTheHostsAliasUntilTheyDetach)
{
    const GUID id = newId();
    const auto item = showItem(id);
    provider->EnterInSecondTable(*item);
    EXPECT_EQ(provider->FindItemUI(item->moniker()), item);
    EXPECT_EQ(provider->FindItemUI(makeMoniker(nullptr, id)), item);

    failCall("IovHost::GetItemUI", {.times = 1});
    EXPECT_FALSE(provider->FindItemUI(item->moniker()));

    EXPECT_EQ(item->Detach(), S_OK);
    EXPECT_FALSE(provider->FindItemUI(item->moniker()));
    EXPECT_FALSE(provider->liveItems()->second.contains(item->moniker()));
}

TEST_F(LiveItems, ADetachedOrDestroyedItemTakesOutOnlyItsOwnEntries)
{
    const std::pair<const char*, void (*)(CvlComPtr<CovItemUI>&)> leavings[] = {
        {"detached", [](CvlComPtr<CovItemUI>& item) { item->Detach(); }},
        {"destroyed", [](CvlComPtr<CovItemUI>& item) { item.reset(); }},
    };
    for (const auto& [how, leave] : leavings) {
        SCOPED_TRACE(how);
        const VLIM name = makeMoniker(nullptr, newId(), kKindStorageObject);
        auto older = bindItem(name.objectId);
        provider->EnterInSecondTable(*older);
        auto newer = bindItem(name.objectId);

        leave(older);
        EXPECT_EQ(provider->liveItems()->first.find(name), newer);
        EXPECT_FALSE(provider->liveItems()->second.contains(name));
        leave(newer);
        EXPECT_FALSE(provider->liveItems()->first.contains(name));
    }
}

// The store's threads look items up while the explorer's thread enters and detaches others around them.
TEST_F(LiveItems, StayFoundOnOtherThreadsWhileOthersComeAndGo)
{
    constexpr int kStaying = 64;
    constexpr int kComing = 512;
    constexpr int kRounds = 100;
    constexpr int kLookers = 4;
    std::vector<CvlComPtr<CovItemUI>> staying;
    std::vector<CvlComPtr<CovItemUI>> coming;
    for (int i = 0; i < kStaying; ++i)
        staying.push_back(bindItem());
    for (int i = 0; i < kComing; ++i) {
        coming.push_back(bindItem());
        coming.back()->Detach();
    }

    const CovLiveItemTable& table = provider->liveItems()->first;
    std::atomic<int> missed = 0;
    raceAgainst(
        kLookers,
        [&](int) {
            for (const auto& item : staying)
                missed += table.find(item->moniker()) != item;
        },
        [&] {
            for (int round = 0; round < kRounds; ++round) {
                for (const auto& item : coming)
                    provider->EnterInFirstTable(*item);
                for (const auto& item : coming)
                    item->Detach();
            }
        });
    EXPECT_EQ(missed, 0);
    for (const auto& item : coming)
        EXPECT_FALSE(table.contains(item->moniker()));
}

// The explorer's thread lets items go while the store's threads look them up; a look-up that came too late to find a
// live item would add a reference to one that is being deleted.
TEST_F(LiveItems, AreFoundAliveOrNotAtAllWhileTheirLastReferencesGo)
{
    constexpr int kItems = 64;
    constexpr int kRounds = 200;
    constexpr int kLookers = 4;
    std::vector<GUID> ids(kItems);
    std::ranges::generate(ids, newId);
    // As bindItem() names an item that has no stored object.
    std::vector<VLIM> names;
    for (const GUID& id : ids)
        names.push_back(makeMoniker(std::wstring().c_str(), id, kKindStorageObject));

    std::atomic<int> found = 0;
    raceAgainst(
        kLookers,
        [&](int thread) {
            const CovLiveItemTable& table = thread % 2 ? provider->liveItems()->second : provider->liveItems()->first;
            for (const VLIM& name : names)
                found += table.find(name) != nullptr;
        },
        [&] {
            for (int round = 0; round < kRounds; ++round) {
                std::vector<CvlComPtr<CovItemUI>> items;
                for (const GUID& id : ids) {
                    items.push_back(bindItem(id));
                    provider->EnterInSecondTable(*items.back());
                }
            }
        });
    EXPECT_GT(found, 0) << "the look-ups never met a live item";
    for (const VLIM& name : names)
        EXPECT_FALSE(provider->liveItems()->first.contains(name));
}

// The store's threads reach the tables through the list of providers and ask an item for its provider, while the
// explorer's thread enters items in both tables and detaches them. Locks taken in two orders would deadlock here.
TEST_F(LiveItems, AreReachedThroughTheProvidersWhileOthersComeAndGo)
{
    constexpr int kComing = 64;
    constexpr int kRounds = 200;
    constexpr int kLookers = 4;
    provider->Register();
    const auto staying = bindItem();
    std::vector<CvlComPtr<CovItemUI>> coming;
    for (int i = 0; i < kComing; ++i) {
        coming.push_back(bindItem());
        coming.back()->Detach();
    }

    std::atomic<int> missed = 0;
    raceAgainst(
        kLookers,
        [&](int) {
            missed += providerFor(&staying->moniker()) != provider.get();
            missed += staying->provider().get() != provider.get();
        },
        [&] {
            for (int round = 0; round < kRounds; ++round) {
                for (const auto& item : coming) {
                    provider->EnterInSecondTable(*item);
                    provider->EnterInFirstTable(*item);
                }
                for (const auto& item : coming)
                    item->Detach();
            }
        });
    EXPECT_EQ(missed, 0);
    for (const auto& item : coming) {
        EXPECT_FALSE(provider->liveItems()->first.contains(item->moniker()));
        EXPECT_FALSE(provider->liveItems()->second.contains(item->moniker()));
    }
}

TEST_F(LiveItems, AnItemMayOutliveItsProvider)
{
    const auto item = bindItem();
    CvlComPtr<IUnknown> itsProvider;
    item->GetProvider(itsProvider.put());
    EXPECT_TRUE(isSameObject(itsProvider.get(), static_cast<IovProvider*>(provider.get())));
    itsProvider.reset();

    releaseProvider();
    EXPECT_EQ(item->GetProvider(itsProvider.put()), S_OK);
    EXPECT_FALSE(itsProvider);
    EXPECT_EQ(item->ShouldUnbind(&item->moniker(), nullptr), S_FALSE);
    EXPECT_EQ(item->Detach(), S_OK);
}

TEST_F(LiveItems, OnlyRegisteredProvidersAreSearched)
{
    const auto item = bindItem();
    const VLIM unknown = makeMoniker(nullptr, newId());
    EXPECT_EQ(providerFor(nullptr), provider.get());
    EXPECT_EQ(providerFor(&item->moniker()), nullptr);
    provider->Register();
    EXPECT_EQ(providerFor(&item->moniker()), provider.get());
    EXPECT_EQ(providerFor(&unknown), nullptr);
    releaseProvider();
    EXPECT_EQ(providerFor(&item->moniker()), nullptr);
}

class ItemData : public ItemFixture {
protected:
    static FORMATETC format(UINT id)
    {
        return {static_cast<CLIPFORMAT>(id), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    }
    static UINT named(const char* name) { return RegisterClipboardFormatA(name); }

    HRESULT get(UINT id)
    {
        FORMATETC wanted = format(id);
        STGMEDIUM medium{};
        const HRESULT result = item->GetData(&wanted, &medium);
        EXPECT_EQ(medium.tymed, DWORD{SUCCEEDED(result) ? TYMED_HGLOBAL : TYMED_NULL});
        m_block.reset(medium.hGlobal);
        return result;
    }

    template <class T>
    const T* data(UINT id)
    {
        EXPECT_EQ(get(id), S_OK);
        return static_cast<const T*>(m_block.get());
    }

    std::vector<UINT> offered()
    {
        CvlComPtr<IEnumFORMATETC> formats;
        throwIfFailed(item->EnumFormatEtc(DATADIR_GET, formats.put()));
        std::vector<UINT> ids;
        for (FORMATETC next{}; formats->Next(1, &next, nullptr) == S_OK;) {
            EXPECT_EQ(item->QueryGetData(&next), S_OK);
            ids.push_back(next.cfFormat);
        }
        return ids;
    }

    const GUID id = addObject(L"Rig 7");
    const CvlComPtr<ProbeItem> item = bindItem<ProbeItem>(id);

private:
    UniqueGlobal m_block;
};

TEST_F(ItemData, APlainItemOffersFourFormats)
{
    EXPECT_THAT(offered(), ElementsAre(named("VlOVK"), named("VlOVK_VLIM"), 13, 1));
    EXPECT_EQ(*data<GUID>(named("VlOVK")), id);
    EXPECT_EQ(data<wchar_t>(named("VlOVK_VLIM")), FormatVLIMText(item->moniker()));
    EXPECT_STREQ(data<wchar_t>(13), L"Rig 7");
    EXPECT_STREQ(data<char>(1), "Rig 7");

    FORMATETC quillink = format(named("VlQuillink"));
    EXPECT_EQ(item->QueryGetData(&quillink), E_UNEXPECTED);
    EXPECT_EQ(get(quillink.cfFormat), E_UNEXPECTED);
    EXPECT_EQ(item->EnumFormatEtc(DATADIR_SET, CvlComPtr<IEnumFORMATETC>().put()), E_FAIL);
}

TEST_F(ItemData, OptionalFormatsStandBeforeTheTexts)
{
    item->m_supportsQuillink = item->m_supportsOPC = true;
    EXPECT_THAT(offered(),
                ElementsAre(named("VlOVK"), named("VlOVK_VLIM"), named("VlQuillink"), named("VlOPC"), 13, 1));
    EXPECT_STREQ(data<wchar_t>(named("VlQuillink")), L"link");
    EXPECT_EQ(get(named("VlOPC")), E_FAIL);
}

TEST_F(ItemData, ANameThatCannotBeReadFailsBothTexts)
{
    failCall("IovsObject::GetString", {.result = kStoreFault});
    EXPECT_EQ(get(CF_TEXT), kStoreFault);
    EXPECT_EQ(get(CF_UNICODETEXT), kStoreFault);
}

TEST_F(ItemData, ABlockThatCannotBeAllocatedIsAFailure)
{
    globalMemoryIsExhausted = true;
    EXPECT_EQ(get(CF_TEXT), E_OUTOFMEMORY);
    EXPECT_EQ(get(CF_UNICODETEXT), E_OUTOFMEMORY);
    EXPECT_EQ(get(named("VlOVK_VLIM")), E_OUTOFMEMORY);
    EXPECT_EQ(get(named("VlOVK")), E_FAIL);
    globalMemoryIsExhausted = false;
}

using ItemDataAbroad = ItemData;

TEST_F(ItemDataAbroad, NarrowTextIsTheWholeNameInTheSystemsCodePage)
{
    // The thread's code page, which has none of the names' letters, must not count.
    const ScopeExit restoreLocale([locale = GetThreadLocale()] { SetThreadLocale(locale); });
    ASSERT_TRUE(SetThreadLocale(MAKELANGID(LANG_HEBREW, SUBLANG_DEFAULT)));

    const std::map<UINT, std::pair<const wchar_t*, const char*>> names{
        {1252, {L"T\u00FCr 7", "T\xFCr 7"}},
        {932, {L"\u6E29\u5EA6 7", "\x89\xB7\x93\x78 7"}},
        {936, {L"\u6E29\u5EA6 7", "\xCE\xC2\xB6\xC8 7"}},
        {949, {L"\uC628\uB3C4 7", "\xBF\xC2\xB5\xB5 7"}}};
    const auto [wide, bytes] = names.at(GetACP());
    ASSERT_EQ(item->SetName(CvlBStr(wide).get()), S_OK);
    EXPECT_STREQ(data<char>(CF_TEXT), bytes);
}

class ItemDeletion : public ItemFixture {
protected:
    std::vector<std::wstring> survivors() const
    {
        std::vector<std::wstring> names;
        for (const GUID& id : {folder, rig, child, grandchild}) {
            if (const Object* object = model()->findObject(id))
                names.push_back(object->name());
        }
        return names;
    }

    static References childIds(const GUID& id) { return model()->object(id).get<References>(kAttrChildren); }

    const GUID folder = addObject(L"Folder");
    const GUID rig = addObject(L"Rig", folder);
    const GUID child = addObject(L"Child", rig);
    const GUID grandchild = addObject(L"Grandchild", child);
};

TEST_F(ItemDeletion, RemovesTheTreeFromTheBottomUpInOneCommit)
{
    showItem(folder);
    std::vector<std::vector<GUID>> commits;
    host.onChanges = [&](const Changes& changes) { commits.push_back(changes.removed); };

    // The host holds the only reference, and drops it during the commit.
    IovItemUI2* item = showItem(rig).get();
    EXPECT_EQ(item->Delete(TRUE), S_OK);
    EXPECT_THAT(commits, ElementsAre(ElementsAre(grandchild, child, rig)));
    EXPECT_THAT(survivors(), ElementsAre(L"Folder"));
    EXPECT_THAT(childIds(folder), IsEmpty());
}

TEST_F(ItemDeletion, SkipsAParentThatHasNoLiveItem)
{
    EXPECT_EQ(bindItem(rig)->Delete(FALSE), S_OK);
    EXPECT_THAT(survivors(), ElementsAre(L"Folder"));
}

TEST_F(ItemDeletion, AFailureLeavesNothingForALaterCommit)
{
    showItem(folder);
    const auto item = bindItem(rig);
    const std::pair<const char*, int> failures[] = {{"IovsObject::RemoveFromReferenceArray", 1},
                                                    {"IovsObject::GetReferenceArray", 4},
                                                    {"IovsStorage::RemoveObject", 2},
                                                    {"IovsStorage::Commit", 0}};
    for (const auto& [call, after] : failures) {
        SCOPED_TRACE(call);
        failCall(call, {.result = kStoreFault, .after = after});
        EXPECT_EQ(item->Delete(TRUE), kStoreFault);
        stopFailingCalls();
        openStorage()->Commit(0, 0);
        EXPECT_THAT(survivors(), ElementsAre(L"Folder", L"Rig", L"Child", L"Grandchild"));
        EXPECT_THAT(childIds(folder), ElementsAre(Reference{rig}));
    }
}

/// The explorer names no interface for its site, so a site answers nothing but IUnknown.
struct Site : CVLComObjectRoot, IUnknownUpTo<8> {
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IUnknown>(); }

    /// The ninth operation.
    virtual STDMETHODIMP RemoveItem(const VLIM* moniker) noexcept
    {
        removed = moniker->objectId;
        return E_ABORT;
    }

    GUID removed{};
};

TEST_F(ItemDeletion, AnUnboundItemIsLeftToTheFirstSite)
{
    const auto item = bindItem();
    EXPECT_EQ(item->Delete(TRUE), E_FAIL);

    const auto site = CVLComObject<Site>::CreateAddRefed();
    provider->SetSite(site.get());
    provider->SetSite(CVLComObject<Site>::CreateAddRefed().get());
    EXPECT_EQ(item->Delete(TRUE), S_OK);
    EXPECT_EQ(site->removed, item->itemGuid());
}

struct TalkativeObject : Bare<ISupportErrorInfo> {
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override { return iid == iidOf<IovsObject> ? S_OK : S_FALSE; }
};

TEST(StoreException, TakesTheErrorObjectOnlyFromAnObjectThatVouchesForIt)
{
    CvlComPtr<ICreateErrorInfo> error;
    ASSERT_EQ(CreateErrorInfo(error.put()), S_OK);
    error->SetDescription(CvlBStr(L"Disk full").get());
    error->SetSource(CvlBStr(L"ovs").get());
    error->SetHelpContext(12);
    SetErrorInfo(0, CvlComPtr<IErrorInfo>(error).get());
    const auto object = CVLComObject<TalkativeObject>::CreateAddRefed();

    const CovsException silent("IovsStorage::RemoveObject", object.get(), iidOf<IovsStorage>, kStoreFault);
    EXPECT_STREQ(silent.what(), "IovsStorage::RemoveObject");
    EXPECT_EQ(silent.result(), kStoreFault);
    EXPECT_EQ(silent.details().description, L"");

    const CovsException told("IovsObject::GetID", object.get(), iidOf<IovsObject>, kStoreFault);
    EXPECT_EQ(told.details().description, L"Disk full");
    EXPECT_EQ(told.details().source, L"ovs");
    EXPECT_EQ(told.details().helpContext, 12U);
}

} // namespace
