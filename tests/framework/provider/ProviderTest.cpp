/*
 * Checks the default behaviour of CovProvider and the lookup of the explorer's strings and icons.
 * ProbeProvider supplies lists, cache entries and failures through the overridable methods, and
 * the tests call the public methods that turn these into results, out pointers and counts. The
 * provider tests also depend on static state, the current provider and its lock, which creation,
 * registration and the last release affect. The tests of the explorer's resources rely on
 * loadLibrary, which takes the place of the LoadLibraryW import and can record the names asked for
 * and refuse one.
 */
#include "framework/provider/Provider.h"

#include "framework/provider/Resources.h"
#include "resources/ResourceIds.h"
#include "support/com/TaskMemory.h"
#include "support/vl/tolk/osdep/Event.h"
#include "tests/fixture/StandInTest.h"

#include <future>
#include <map>
#include <thread>

namespace {

/// The libraries that the explorer's resources are searched in, while a test watches.
struct LibraryLoads {
    bool watching = false;
    std::wstring refused;
    std::vector<std::wstring> names;
} g_loads;

// Gets the real function from the exports of kernel32, since a plain call to LoadLibraryW would go
// through the import replaced below and end up here again. Names are recorded before the refusal,
// so a refused library is in the list as well.
HMODULE WINAPI loadLibrary(LPCWSTR name)
{
    const auto original = findExport<decltype(LoadLibraryW)>(GetModuleHandleA("kernel32.dll"), "LoadLibraryW");
    if (!g_loads.watching)
        return original(name);
    g_loads.names.emplace_back(name);
    if (name == g_loads.refused) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return original(name);
}

} // namespace

// A missing library can only be had by refusing it at the import: the installation is shared by all tests.
HMODULE(WINAPI* importedLoadLibraryW)(LPCWSTR) asm("__imp__LoadLibraryW@4") = loadLibrary;

namespace {

using namespace standin;
using testing::ElementsAre;

constexpr GUID kFirst = "{00000001-0000-4000-8000-000000000000}"_guid;
constexpr GUID kSecond = "{00000002-0000-4000-8000-000000000000}"_guid;

// Answers the overridable methods with data that tests can change: guids feeds the item classes,
// the Listed type and the parents, and answer decides how the questionable items end.
struct ProbeProvider : CovProvider {
    void GetItemClassList(std::vector<GUID>& classes) override { classes = guids; }
    GUID GetProviderGUID() const noexcept override { return kFirst; }
    HRESULT OnAddPopupMenuEntries(DWORD, IUnknown*, IEnumVLIM*, BOOL*) override { throw E_ABORT; }
    void InitIcons() override { m_icons[5] = LoadIconA(nullptr, IDI_ERROR); }

    void InitStrings() override
    {
        ++stringInitialisations;
        m_strings[5] = L"Cached";
    }

    void GetTypeDescriptorList(std::vector<CovTypeDescription>& types) override
    {
        types = {{L"Plain", kFirst, {}}, {L"Listed", kSecond, guids}};
    }

    HRESULT OnGetQuestionableItems(std::vector<GUID>& parents, std::vector<CvlBStr>& children) override
    {
        parents = guids;
        children = {CvlBStr(L"a"), CvlBStr(L"b")};
        // A failing answer leaves as an exception after both lists were filled, while a success
        // code such as S_FALSE is returned.
        return throwIfFailed(answer);
    }

    std::vector<GUID> guids{kFirst, kSecond};
    HRESULT answer = S_OK;
    int stringInitialisations = 0;
};

class DefaultProvider : public StandInTest {
protected:
    CvlComPtr<ProbeProvider> provider = CVLComObject<ProbeProvider>::CreateAddRefed();
};

TEST_F(DefaultProvider, KeepsTheHostBetweenInitializeAndUninitialize)
{
    IovHost* explorer = &host;
    EXPECT_EQ(provider->Initialize(nullptr, 0, explorer, 0), E_POINTER);
    EXPECT_EQ(provider->Initialize(explorer, 0, nullptr, 0), E_POINTER);
    EXPECT_EQ(provider->Initialize(explorer, 0, explorer, 0), S_OK);
    EXPECT_EQ(CovProvider::GetCurrentHostServices().get(), static_cast<IovHostServices*>(&host));

    CvlComPtr<IUnknown> given;
    provider->GetHostInterface(given.put());
    EXPECT_TRUE(isSameObject(given.get(), explorer));
    provider->QueryHostServices(given.put());
    EXPECT_TRUE(isSameObject(given.get(), explorer));

    provider->Uninitialize();
    // After shutdown the query still succeeds but gives null, so a caller has to test the pointer
    // and not the result.
    EXPECT_EQ(provider->QueryHostServices(given.put()), S_OK);
    EXPECT_FALSE(given);
}

// Another thread may ask for the host services while the explorer shuts the provider down and lets go of them. It gets
// them with a reference taken while the provider still held them, so that the host sees no call after their last
// release.
TEST_F(DefaultProvider, HandsOutTheHostServicesWithAReferenceTakenWhileItHoldsThem)
{
    constexpr DWORD kShutdownsTurn = 2000;
    ASSERT_EQ(host.connect(provider.get()), S_OK);
    const DWORD explorersThread = GetCurrentThreadId();
    const vl::tolk::osdep::Event referencing(true, false);
    const vl::tolk::osdep::Event shutDownDone(true, false);
    // Runs in the host while a reference is being taken. The asking thread reports that it got
    // there and then pauses for up to two seconds, which gives the shutdown a chance to overtake
    // it. The limit is needed: if the provider makes the shutdown wait for this very reference,
    // shutDownDone cannot be set before the pause ends. The explorer's own thread passes straight
    // through.
    host.beforeServicesReference = [&] {
        if (GetCurrentThreadId() == explorersThread)
            return;
        referencing.Set();
        WaitForSingleObject(shutDownDone.get(), kShutdownsTurn);
    };

    CvlComPtr<IUnknown> given;
    std::jthread asking([&] { EXPECT_EQ(provider->QueryHostServices(given.put()), S_OK); });
    referencing.Wait();
    host.disconnect();
    shutDownDone.Set();
    asking.join();
    host.beforeServicesReference = nullptr;
    EXPECT_TRUE(isSameObject(given.get(), static_cast<IovHostServices*>(&host)));
}

TEST_F(DefaultProvider, IsCurrentUntilItIsRegisteredReplacedOrReleased)
{
    EXPECT_EQ(CovProvider::s_pCurrent, provider.get());
    // A new provider takes over as the current one, so releasing the older must not clear the
    // entry.
    auto newer = CVLComObject<CovProvider>::CreateAddRefed();
    provider.reset();
    EXPECT_EQ(CovProvider::s_pCurrent, newer.get());
    newer.reset();
    EXPECT_EQ(CovProvider::s_pCurrent, nullptr);

    newer = CVLComObject<CovProvider>::CreateAddRefed();
    // Registering gives up the place as current provider although the object lives on, and without
    // a current provider there are no host services to get.
    newer->Register();
    EXPECT_EQ(CovProvider::s_pCurrent, nullptr);
    EXPECT_EQ(CovProvider::GetCurrentHostServices().get(), nullptr);
}

TEST_F(DefaultProvider, SurvivesALastReleaseThatRacesWithItsHandingOut)
{
    std::future<ULONG> countAfterRelease;
    {
        const ScopedLock handingOut(CovProvider::s_lock);
        // Hands the one existing reference to another thread. With launch::async the release
        // starts now; a deferred one would not run before get().
        countAfterRelease = std::async(std::launch::async, [last = provider.detach()] { return last->Release(); });
        // The release must wait for as long as the provider is being handed out.
        EXPECT_EQ(countAfterRelease.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        // Takes a second reference while the lock holds back the release, which then brings the
        // count from 2 to 1. The get() below has to stay outside the block, as waiting for the
        // release with the lock held would deadlock.
        provider = static_cast<ProbeProvider*>(CovProvider::s_pCurrent);
    }
    EXPECT_EQ(countAfterRelease.get(), 1U);
    EXPECT_EQ(CovProvider::s_pCurrent, provider.get());
}

TEST_F(DefaultProvider, DescribesItselfAndLeavesTheReservedWords)
{
    // The structure is treated as 13 words, 52 bytes, and bit_cast does not compile if the sizes
    // differ. Filling them with 9 shows which are left alone: the eighth to the eleventh still
    // hold 9 afterwards.
    std::array<DWORD, 13> words{};
    words.fill(9);
    auto info = std::bit_cast<OvkProviderInfo>(words);
    EXPECT_EQ(provider->GetProviderInfo(&info), S_OK);
    EXPECT_THAT(std::bit_cast<decltype(words)>(info), ElementsAre(7, 0, 1, 0x40000000, 0x80, 0, 0, 9, 9, 9, 9, 1, 1));
}

TEST_F(DefaultProvider, HandsOutItsLists)
{
    UniqueTaskMemory<GUID> list;
    ULONG count = 9;
    EXPECT_EQ(provider->GetItemInterfaces(list.put(), &count), S_FALSE);
    EXPECT_EQ(count, 0U);
    ASSERT_EQ(provider->GetItemClasses(list.put(), &count), S_OK);
    EXPECT_THAT(std::vector(list.get(), list.get() + count), ElementsAre(kFirst, kSecond));

    list.reset();
    failNthAllocation(1);
    // The count is still 2 from the call above, so the failure has to set it to 0.
    EXPECT_EQ(provider->GetItemClasses(list.put(), &count), E_OUTOFMEMORY);
    EXPECT_EQ(count, 0U);
}

TEST_F(DefaultProvider, TypeDescriptorsAreWholeOrAbsent)
{
    UniqueTaskMemory<OvkTypeDescriptor> types;
    ULONG count = 9;
    // The finished result has four blocks: the array, two names and the GUID list of Listed.
    // Failing the first to the fourth allocation in turn must give no array at all, not one with
    // gaps.
    for (int allocation = 1; allocation <= 4; ++allocation) {
        failNthAllocation(allocation);
        EXPECT_EQ(provider->GetTypeDescriptors(types.put(), &count), E_OUTOFMEMORY);
        EXPECT_FALSE(types);
        EXPECT_EQ(count, 0U);
    }

    ASSERT_EQ(provider->GetTypeDescriptors(types.put(), &count), S_OK);
    ASSERT_EQ(count, 2U);
    const OvkTypeDescriptor& plain = types.get()[0];
    const OvkTypeDescriptor& listed = types.get()[1];
    const UniqueTaskMemory<GUID> guids(listed.guids);
    EXPECT_EQ(CvlBStr(plain.name, true).str(), L"Plain");
    EXPECT_EQ(plain.guids, nullptr);
    EXPECT_EQ(CvlBStr(listed.name, true).str(), L"Listed");
    EXPECT_EQ(listed.type, kSecond);
    EXPECT_THAT(std::vector(listed.guids, listed.guids + listed.count), ElementsAre(kFirst, kSecond));
}

TEST_F(DefaultProvider, QuestionableItemsComeInPairs)
{
    UniqueTaskMemory<GUID> parents;
    UniqueTaskMemory<BSTR> children;
    ULONG count = 0;
    const auto ask = [&] { return provider->GetQuestionableItems(parents.put(), children.put(), &count); };

    ASSERT_EQ(ask(), S_OK);
    EXPECT_THAT(std::vector(parents.get(), parents.get() + count), ElementsAre(kFirst, kSecond));
    EXPECT_EQ(CvlBStr(children.get()[0], true).str(), L"a");
    EXPECT_EQ(CvlBStr(children.get()[1], true).str(), L"b");

    // With S_FALSE the caller gets no parents, even though the handler filled both lists.
    provider->answer = S_FALSE;
    EXPECT_EQ(ask(), S_FALSE);
    EXPECT_FALSE(parents);
    // This E_ABORT is thrown too, but comes out as E_FAIL, whereas AddPopupMenuEntries returns it
    // unchanged.
    provider->answer = E_ABORT;
    EXPECT_EQ(ask(), E_FAIL);
    provider->answer = S_OK;
    // Leaves one parent for two children, which cannot be paired.
    provider->guids.pop_back();
    EXPECT_EQ(ask(), E_FAIL);
}

TEST_F(DefaultProvider, TellsRemoteNamesFromLocalOnes)
{
    // A name with the loopback address in it is local, with or without a port, unless ::RT::
    // follows. The word localhost is not resolved and counts as remote.
    const std::pair<const wchar_t*, bool> cases[] = {
        {nullptr, false},           {L"127.0.0.1", false},        {L"127.0.0.1:80", false},
        {L"127.0.0.1::RT::", true}, {L"a127.0.0.1::RT::b", true}, {L"localhost", true}};
    for (const auto& [name, remote] : cases)
        EXPECT_EQ(provider->IsRemote(makeMoniker(name, {})), remote) << testing::PrintToString(name);
}

TEST_F(DefaultProvider, ABatchNeedsASinkBeforeItsHandlerRuns)
{
    const auto sink = MenuBuilder::CreateAddRefed();
    EXPECT_EQ(provider->AddPopupMenuEntries(0, nullptr, nullptr), E_POINTER);
    // E_ABORT is what the handler throws, so it proves that the handler ran; with the null sink
    // above it was not reached.
    EXPECT_EQ(provider->AddPopupMenuEntries(0, sink.get(), nullptr), E_ABORT);
    EXPECT_EQ(provider->AddMenuEntries(0, sink.get(), nullptr), S_FALSE);
}

TEST_F(DefaultProvider, ItsCachesComeBeforeTheModulesResources)
{
    EXPECT_EQ(LoadResourceString(5).str(), L"Cached");
    EXPECT_EQ(LoadResourceString(IDS_RESERVE_NETWORK_DEVICE).str(), L"Reserve Network Device");
    // Both lookups shared one initialisation, including the one for a string that the cache lacks.
    EXPECT_EQ(provider->stringInitialisations, 1);
    EXPECT_EQ(LoadProviderIcon(5), LoadIconA(nullptr, IDI_ERROR));

    provider.reset();
    CovProvider::s_hResources = GetModuleHandleA(nullptr);
    // With the provider gone its cache is gone too, and the module itself has no string 5.
    EXPECT_FALSE(LoadResourceString(5));
    EXPECT_EQ(LoadProviderString(IDS_RESERVE_NETWORK_DEVICE), L"Reserve Network Device");
    EXPECT_NE(LoadProviderIcon(IDI_RESERVE), nullptr);
}

// The explorer has a resource module for German, and none for French or Japanese.
TEST(ExplorerResourcesAbroad, AreSearchedInTheLanguageModuleAndThenInTheExplorer)
{
    // PRIMARYLANGID keeps the low ten bits, so a whole locale id will do: 0x0407 gives 7, which is
    // LANG_GERMAN.
    const bool german = PRIMARYLANGID(GetUserDefaultLCID()) == LANG_GERMAN;
    EXPECT_EQ(loadResourceText(-12001), german ? L"Attribute" : L"Attributes");
    EXPECT_EQ(loadResourceText(-12004), L"Description");
    EXPECT_FALSE(LoadResourceString(-9999));

    HICON icon = nullptr;
    EXPECT_EQ(LoadResourceIcon(nullptr, -11048, &icon), S_OK);
    EXPECT_EQ(LoadResourceIcon(nullptr, -11129, &icon), S_OK);
    // A failed lookup also clears the icon that the call before had stored.
    EXPECT_EQ(LoadResourceIcon(nullptr, -9999, &icon), E_NOTIMPL);
    EXPECT_EQ(icon, nullptr);
    EXPECT_EQ(LoadResourceIcon(nullptr, -11048, nullptr), E_POINTER);

    for (const char* module : {"VlOvkRes.dll", "VlOvkResDEU.dll", "OvOvk.dll"})
        EXPECT_EQ(GetModuleHandleA(module), nullptr) << module;
}

// English needs no module of its own, so when the one for English is missing the plain one is not tried again.
TEST(ExplorerResourcesAbroad, AMissingLanguageModuleIsFollowedByThePlainOneAndThenTheExplorer)
{
    const std::map<WORD, std::wstring> suffixes{{LANG_GERMAN, L"DEU"},
                                                {LANG_FRENCH, L"FRA"},
                                                {LANG_JAPANESE, L"JPN"},
                                                {LANG_KOREAN, L"KOR"},
                                                {LANG_CHINESE, L"CHS"}};
    const auto suffix = suffixes.find(PRIMARYLANGID(GetUserDefaultLCID()));
    const bool english = suffix == suffixes.end();
    g_loads.refused = L"VlOvkRes" + (english ? L"" : suffix->second) + L".dll";
    // For German the order is VlOvkResDEU.dll, which is refused, then VlOvkRes.dll, then
    // OvOvk.dll. For English the refused module is the plain one itself, so the explorer follows
    // at once.
    const std::vector<std::wstring> onlyInExplorer =
        english ? std::vector<std::wstring>{g_loads.refused, L"OvOvk.dll"}
                : std::vector<std::wstring>{g_loads.refused, L"VlOvkRes.dll", L"OvOvk.dll"};
    // What the plain module holds cannot be found in English here, so that search runs on to the
    // explorer and comes back empty.
    const std::vector<std::wstring> inPlainModule =
        english ? onlyInExplorer : std::vector<std::wstring>{g_loads.refused, L"VlOvkRes.dll"};

    // Watches during the one load, so that library loads outside it are neither recorded nor
    // refused.
    const auto search = [](const auto& load) {
        g_loads.names.clear();
        g_loads.watching = true;
        const auto found = load();
        g_loads.watching = false;
        return found;
    };
    HICON icon = nullptr;
    EXPECT_EQ(search([] { return loadResourceText(-11048); }), L"Create New...");
    EXPECT_EQ(g_loads.names, onlyInExplorer);
    EXPECT_EQ(search([] { return loadResourceText(-12002); }), english ? L"" : L"Name");
    EXPECT_EQ(g_loads.names, inPlainModule);
    EXPECT_EQ(search([&] { return LoadResourceIcon(nullptr, -12105, &icon); }), english ? E_NOTIMPL : S_OK);
    EXPECT_EQ(g_loads.names, inPlainModule);
    EXPECT_EQ(search([&] { return LoadResourceIcon(nullptr, -11129, &icon); }), S_OK);
    EXPECT_EQ(g_loads.names, onlyInExplorer);
}

} // namespace
