/*
 * Tests how a category id leads to its table row, and how a create-new wizard turns entries into
 * the records that the explorer receives. SampleWizard overrides the hooks so that an entry's text
 * tells which hook ran. The CreateNewWizard fixture calls the wizard with a folder id or a
 * category id and reads the names back from m_records. Its helpers share m_count and m_records, so
 * a test that looks at other fields of a record does so after calling entriesUnder. The remaining
 * tests cover running an entry, the provider, the forwarding methods and the target.
 */
#include "framework/wizard/CreateNewWizard.h"

#include "framework/wizard/Categories.h"
#include "support/com/TaskMemory.h"
#include "tests/fixture/FrameworkTest.h"

using namespace standin;
using testing::ElementsAre;

namespace {

// The two ids differ in Data1, 1 and 2, and the test of Method13 relies on that number. Neither is
// among the category ids used here.
constexpr GUID kFirst = "{00000001-CCCC-0000-0000-000000000000}"_guid;
constexpr GUID kSecond = "{00000002-CCCC-0000-0000-000000000000}"_guid;

TEST(Categories, AreFoundByAnyOfTheirIdsAndTheLocalOneComesFirst)
{
    // The id that starts with 02F40A90 is the third id of both Data and RemoteData, and the one
    // with 5B21E4B0 that of both IVIInstrument and RemoteDevice, so the local row has to win. The
    // other ids belong to one row each, and the empty id to none.
    const std::pair<GUID, const char*> cases[] = {
        {"{F5D1D4DE-69B2-498F-AC42-617EAAFD68DB}"_guid, "Data"},
        {"{02F40A90-12F0-4EBC-A16F-518ED4917252}"_guid, "Data"},
        {"{173E5372-CE57-4352-95AE-E257A3602D0D}"_guid, "RemoteDevice"},
        {"{5B21E4B0-5363-467D-A285-D7E9C0230311}"_guid, "IVIInstrument"},
        {"{16B09454-2A65-4063-8E25-F956A8C5C069}"_guid, "RemoteSoftware"},
        {GUID{}, nullptr},
    };
    for (const auto& [key, name] : cases) {
        const OvkCategoryRow* row = FindCategory(key);
        EXPECT_STREQ(row ? row->name : nullptr, name);
    }
}

// Each id of a row finds that row, the third id excepted: the remote rows share theirs with a local row, which
// comes first.
TEST(Categories, EveryRowIsFoundByEachOfItsIds)
{
    // Two remote rows do not share the third id of their local namesake: RemoteDevice has that of
    // IVIInstrument, and RemoteIVIInstrument that of Device. RemoteSystem has no local
    // counterpart, so its third id finds the row itself.
    const struct {
        const char* name;
        GUID folder, wizard, third;
        const char* foundByThird;
    } rows[] = {
        {"Data", "{F5D1D4DE-69B2-498F-AC42-617EAAFD68DB}"_guid, "{2914C7E3-7E51-4857-8CC0-A6064B406F76}"_guid,
         "{02F40A90-12F0-4EBC-A16F-518ED4917252}"_guid, "Data"},
        {"Device", "{445BED7A-A46D-419A-83AF-EB9A5F6E63ED}"_guid, "{76EBE674-97A2-4B83-98CB-387D1B9E7C56}"_guid,
         "{70FF49DB-58AD-4728-BF1A-D4ABD5C7F8A8}"_guid, "Device"},
        {"IVIInstrument", "{E4300422-34F9-44D6-80DE-DA2BA3251A54}"_guid, "{B5DBFF19-0C7F-43D3-BF59-E999FA12A94C}"_guid,
         "{5B21E4B0-5363-467D-A285-D7E9C0230311}"_guid, "IVIInstrument"},
        {"Scale", "{6CA2D9F4-E19A-4CEC-B383-35493E8FFDA2}"_guid, "{2CFE91F2-EF48-4DF5-AE8F-E02980C1CFE3}"_guid,
         "{27C2E54F-C830-4EF8-814D-A8BE8E76F89B}"_guid, "Scale"},
        {"HistoricalData", "{09CA0DD2-DDB8-11D3-80B3-0050DA649D5A}"_guid, "{DB0B6DC6-4B48-4DA2-9E8A-845585DE4BBE}"_guid,
         "{7924AAF6-8346-43D9-B17A-4D6E481638CA}"_guid, "HistoricalData"},
        {"PalvoxTask", "{4BAEA889-C43D-43F9-82DC-822C39B28006}"_guid, "{0BECF518-F440-4C18-9306-307C9DC28DD5}"_guid,
         "{F819863A-1003-450A-B040-5306A6BF0B22}"_guid, "PalvoxTask"},
        {"Software", "{61E9DD3D-08EE-4C40-93DD-FA8DA9041680}"_guid, "{D40EF5EB-564D-4ED8-ACDB-DCF2DDF5360C}"_guid,
         "{05E3E629-ACC7-4A86-B73D-A7C0AEBCD94C}"_guid, "Software"},
        {"RemoteSystem", "{2BFB3A10-B5A3-11D4-8122-0090276F59E1}"_guid, "{8524F712-EF06-44CC-84CD-D7176E5EC872}"_guid,
         "{0D637DBC-273E-4854-B080-5439AFAE41AD}"_guid, "RemoteSystem"},
        {"RemoteData", "{CCC0B6DE-B050-4CA6-9807-4FCC4260E95A}"_guid, "{43DC757E-5A98-45EC-B633-377DC443C1C6}"_guid,
         "{02F40A90-12F0-4EBC-A16F-518ED4917252}"_guid, "Data"},
        {"RemoteDevice", "{BD22EB07-D448-428B-B664-9D4C0D016D22}"_guid, "{173E5372-CE57-4352-95AE-E257A3602D0D}"_guid,
         "{5B21E4B0-5363-467D-A285-D7E9C0230311}"_guid, "IVIInstrument"},
        {"RemoteIVIInstrument", "{06E5DA8E-D03E-47A0-B8A8-7B5ABEB93745}"_guid,
         "{568434D2-6001-4A60-BC35-2C869F4B711B}"_guid, "{70FF49DB-58AD-4728-BF1A-D4ABD5C7F8A8}"_guid, "Device"},
        {"RemoteScale", "{6082AB12-EAA1-49A2-8AE5-854175601EBA}"_guid, "{28B0C7C8-B204-4C8C-80A2-406C4FA46B1F}"_guid,
         "{27C2E54F-C830-4EF8-814D-A8BE8E76F89B}"_guid, "Scale"},
        {"RemoteHistoricalData", "{5B32E3AD-ED54-443E-94A1-C15E1534BF0D}"_guid,
         "{D75E0A2F-D1BB-4BA7-81C4-FA40F5C8BAAA}"_guid, "{7924AAF6-8346-43D9-B17A-4D6E481638CA}"_guid,
         "HistoricalData"},
        {"RemotePalvoxTask", "{DAE3131E-5F17-44B6-A34D-D91EB345817C}"_guid,
         "{AB3A6122-FC4B-4D8D-928A-34DBA127F45B}"_guid, "{F819863A-1003-450A-B040-5306A6BF0B22}"_guid, "PalvoxTask"},
        {"RemoteSoftware", "{16B09454-2A65-4063-8E25-F956A8C5C069}"_guid, "{E88AB2C3-125C-42A9-9BBD-799CD9C1A073}"_guid,
         "{05E3E629-ACC7-4A86-B73D-A7C0AEBCD94C}"_guid, "Software"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The folder and wizard ids are unique to their row, so the whole row can be compared
        // here. The third id below can lead to another row, so there just the name is checked.
        for (const GUID& key : {row.folder, row.wizard}) {
            const OvkCategoryRow* found = FindCategory(key);
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found->name, row.name);
            EXPECT_EQ(found->folderId, row.folder);
            EXPECT_EQ(found->wizardCategory, row.wizard);
            EXPECT_EQ(found->thirdId, row.third);
        }
        const OvkCategoryRow* found = FindCategory(row.third);
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->name, row.foundByThird);
    }
    // This is the folder id of Data with its last byte raised from DB to DC, so a near match must
    // not count.
    EXPECT_EQ(FindCategory("{F5D1D4DE-69B2-498F-AC42-617EAAFD68DC}"_guid), nullptr);
}

/// Each category's hook adds an entry with the category's name.
class SampleWizard : public CovCreateNewWizard {
public:
    // An entry other than 1 fails and leaves *newObjectId untouched, which lets a test see what
    // the host is told after a failed run.
    STDMETHODIMP CreateEntryObject(OvkWord entry, GUID* newObjectId) noexcept override
    {
        return entry == 1 ? handOutValue(kFirst, newObjectId) : E_ABORT;
    }

    // Adds to *first instead of setting it, so the result shows what the caller had put there
    // beforehand. It writes through both pointers without a check, so a forwarding method has to
    // supply a valid place for each.
    STDMETHODIMP Method4(GUID id, DWORD* first, DWORD* second) noexcept override
    {
        *first += id.Data1;
        *second = 4;
        return S_FALSE;
    }

    // Returns its argument as the result, so a test can read off which value was passed on.
    STDMETHODIMP Method6(OvkWord word) noexcept override { return static_cast<HRESULT>(word); }

    Entries forEveryCategory;
    GUID lastCategory{};

protected:
    void AddDeviceEntries(Entries& entries) override { entries.push_back({.text = L"Device"}); }
    void AddDataEntries(Entries& entries) override { entries.push_back({.text = L"Data"}); }
    void AddScaleEntries(Entries& entries) override { entries.push_back({.text = L"Scale"}); }
    void AddIVIInstrumentEntries(Entries& entries) override { entries.push_back({.text = L"Instrument"}); }
    void AddHistoricalDataEntries(Entries& entries) override { entries.push_back({.text = L"History"}); }
    void AddRemoteSystemEntries(Entries& entries) override { entries.push_back({.text = L"System"}); }
    void AddPalvoxTaskEntries(Entries& entries) override { entries.push_back({.text = L"Task"}); }

    // Runs after the category's own hook, so its entries follow that hook's entries in the
    // records. Keeping the category lets a test check which id the wizard settled on.
    void AddEntries(Entries& entries, GUID category) override
    {
        lastCategory = category;
        entries.insert(entries.end(), forEveryCategory.begin(), forEveryCategory.end());
    }
};

class CreateNewWizard : public FrameworkTest {
protected:
    // The provider is bound before the test body runs, so a test that wants none has to take it
    // away with BindProvider(nullptr).
    CreateNewWizard() { m_wizard->BindProvider(provider.get()); }

    /// Leaves the records in m_records, and gives their names.
    std::vector<std::wstring> entriesUnder(const GUID& folder, HRESULT expected = S_OK)
    {
        const VLIM target = makeMoniker(nullptr, folder);
        // The call has to overwrite the 99, so a count that it left alone would show up in the
        // checks that follow.
        m_count = 99;
        EXPECT_EQ(m_wizard->GetEntriesForItem2(kFirst, &target, &m_count, m_records.put()), expected);
        // Records exist exactly when the call succeeded with at least one entry. With no entries
        // the result is still S_OK, but the pointer is null.
        EXPECT_EQ(static_cast<bool>(m_records), expected == S_OK && m_count > 0);
        return recordNames();
    }

    /// The same, asked for by the category itself.
    std::vector<std::wstring> entriesOf(const GUID& category)
    {
        m_count = 99;
        EXPECT_EQ(m_wizard->GetEntries(category, &m_count, m_records.put()), S_OK);
        return recordNames();
    }

    std::vector<std::wstring> recordNames() const
    {
        std::vector<std::wstring> names;
        // The count alone does not prove that there are records: after a failed allocation it is 2
        // while m_records is null, so the loop tests the pointer as well.
        for (ULONG i = 0; m_records && i < m_count; ++i)
            names.push_back(CvlBStr(m_records.get()[i].name, true).str());
        return names;
    }

    const CvlComPtr<CVLComObject<SampleWizard>> m_wizard = CVLComObject<SampleWizard>::CreateAddRefed();
    UniqueTaskMemory<OvkCreateNewRecord> m_records;
    ULONG m_count = 0;
};

TEST_F(CreateNewWizard, AsksTheHookOfTheTargetsCategoryAndThenTheGeneralOne)
{
    // kSecond matches no row, so no category hook adds anything and AddEntries gets the folder id
    // itself as the category.
    EXPECT_THAT(entriesUnder(kSecond), ElementsAre());
    EXPECT_EQ(m_wizard->lastCategory, kSecond);

    m_wizard->forEveryCategory = {{.text = L"Any"}};
    const struct {
        GUID folder;
        GUID category;
        const wchar_t* hook;
    } cases[] = {
        {"{445BED7A-A46D-419A-83AF-EB9A5F6E63ED}"_guid, "{76EBE674-97A2-4B83-98CB-387D1B9E7C56}"_guid, L"Device"},
        {"{F5D1D4DE-69B2-498F-AC42-617EAAFD68DB}"_guid, "{2914C7E3-7E51-4857-8CC0-A6064B406F76}"_guid, L"Data"},
        {"{6CA2D9F4-E19A-4CEC-B383-35493E8FFDA2}"_guid, "{2CFE91F2-EF48-4DF5-AE8F-E02980C1CFE3}"_guid, L"Scale"},
        {"{E4300422-34F9-44D6-80DE-DA2BA3251A54}"_guid, "{B5DBFF19-0C7F-43D3-BF59-E999FA12A94C}"_guid, L"Instrument"},
        {"{09CA0DD2-DDB8-11D3-80B3-0050DA649D5A}"_guid, "{DB0B6DC6-4B48-4DA2-9E8A-845585DE4BBE}"_guid, L"History"},
        {"{2BFB3A10-B5A3-11D4-8122-0090276F59E1}"_guid, "{8524F712-EF06-44CC-84CD-D7176E5EC872}"_guid, L"System"},
        {"{4BAEA889-C43D-43F9-82DC-822C39B28006}"_guid, "{0BECF518-F440-4C18-9306-307C9DC28DD5}"_guid, L"Task"},
        {"{BD22EB07-D448-428B-B664-9D4C0D016D22}"_guid, "{173E5372-CE57-4352-95AE-E257A3602D0D}"_guid, nullptr},
    };
    for (const auto& [folder, category, hook] : cases) {
        SCOPED_TRACE(GUIDToString(category));
        // A null hook marks a category that reaches the general hook alone, so Any is all that is
        // expected. In the other cases the category's hook comes first, for example Device and
        // then Any.
        const std::vector<std::wstring> expected =
            hook ? std::vector<std::wstring>{hook, L"Any"} : std::vector<std::wstring>{L"Any"};
        EXPECT_EQ(entriesUnder(folder), expected);
        EXPECT_EQ(m_wizard->lastCategory, category);
        // The explorer may also ask by the category's own id.
        EXPECT_EQ(entriesOf(category), expected);
        EXPECT_EQ(m_wizard->lastCategory, category);
    }
    // An empty id is accepted and still reaches the general hook, whereas a missing count is
    // refused.
    EXPECT_THAT(entriesOf(GUID{}), ElementsAre(L"Any"));
    EXPECT_EQ(m_wizard->GetEntries(kFirst, nullptr, m_records.put()), E_POINTER);
}

TEST_F(CreateNewWizard, ARecordTakesItsTextAndIconFromResourcesOrFromTheEntry)
{
    HICON ownIcon = LoadIconA(nullptr, IDI_ERROR);
    // Each entry takes a different route. The first has no resource ids, so its own text and icon
    // are used. The second has both ids, and they win over the text and icon given beside them.
    // The third has a text id and nothing else.
    m_wizard->forEveryCategory = {
        {.entry = kFirst, .parent = kSecond, .word = 5, .flags = 6, .text = L"Own", .icon = ownIcon},
        {.textId = 75, .iconId = -12112, .text = L"Unused", .icon = ownIcon},
        {.textId = -12001},
    };
    ASSERT_THAT(entriesUnder(kSecond), ElementsAre(L"Own", L"Error", L"Attributes"));

    const OvkCreateNewRecord& own = m_records.get()[0];
    EXPECT_EQ(std::tuple(own.icon, own.secondIcon, own.entry, own.parent, own.word, own.flags),
              std::tuple(ownIcon, nullptr, kFirst, kSecond, 5U, 6U));
    // Null would mean that the icon resource was not loaded, and ownIcon that the entry's icon was
    // taken although it has an iconId.
    EXPECT_THAT(m_records.get()[1].icon, testing::AllOf(testing::NotNull(), testing::Ne(ownIcon)));
}

TEST_F(CreateNewWizard, LeavesNothingBehindWhenMemoryRunsOut)
{
    m_wizard->forEveryCategory = {{.text = L"One"}, {.text = L"Two"}};
    // With two entries, each of the first three allocations fails in turn, and each time
    // entriesUnder expects a null m_records.
    for (const int allocation : {1, 2, 3}) {
        failNthAllocation(allocation);
        entriesUnder(kSecond, E_OUTOFMEMORY);
        EXPECT_EQ(m_count, 2U) << "the explorer is still told how many entries there were";
    }
}

TEST_F(CreateNewWizard, TellsTheHostOfARunEvenWhenItFailed)
{
    VLIM result = makeMoniker(nullptr, kSecond);
    // Three runs leave two ids in the host's log: an empty one for the failed run, as
    // CreateEntryObject wrote none, and kFirst for the run that succeeded. The run without a place
    // for its result succeeds too, but is not logged.
    EXPECT_EQ(m_wizard->RunEntry2(nullptr, nullptr, 2, &result), E_ABORT);
    EXPECT_EQ(m_wizard->RunEntry2(nullptr, nullptr, 1, &result), S_OK);
    EXPECT_EQ(m_wizard->RunEntry2(nullptr, nullptr, 1, nullptr), S_OK);
    EXPECT_THAT(host.log().createdObjects, ElementsAre(GUID{}, kFirst));
}

TEST_F(CreateNewWizard, WorksWithAndWithoutAProvider)
{
    CvlComPtr<IUnknown> handedOut;
    EXPECT_EQ(m_wizard->GetProviderInterface(handedOut.put()), S_OK);
    EXPECT_EQ(handedOut.get(), static_cast<IovProvider5*>(provider.get()));

    // Without a provider the call still succeeds but hands out null in place of the earlier
    // pointer, and running an entry still gives its object id.
    m_wizard->BindProvider(nullptr);
    EXPECT_EQ(m_wizard->GetProviderInterface(handedOut.put()), S_OK);
    EXPECT_FALSE(handedOut);
    VLIM result;
    EXPECT_EQ(m_wizard->RunEntry(nullptr, nullptr, 1, &result), S_OK);
    EXPECT_EQ(result.objectId, kFirst);
}

TEST_F(CreateNewWizard, NewerOperationsForwardToOlderOnes)
{
    DWORD first = 100;
    DWORD second = 0;
    // Method4 adds the 2 from kSecond's Data1. Had the caller's 100 been passed on, the sum would
    // be 102, so the expected 2 means that the count starts from zero.
    EXPECT_EQ(m_wizard->Method13(0, &kSecond, &first, &second), S_FALSE);
    EXPECT_EQ(std::pair(first, second), std::pair(2UL, 4UL));
    // Method4 writes through its first pointer, so Method13 has to give it a place of its own when
    // the caller passes null.
    EXPECT_EQ(m_wizard->Method13(0, &kSecond, nullptr, &second), S_FALSE);
    // Method6 returns the word it is given, so the 8 shows that it is the second argument that is
    // passed on.
    EXPECT_EQ(m_wizard->Method15(7, 8), 8);
}

TEST_F(CreateNewWizard, IsBoundToItsTarget)
{
    const CvlComPtr<IovBindable> bindable(static_cast<IovCreateNewWizard*>(m_wizard.get()));
    VLIM moniker = makeMoniker(L"RT1", kFirst);
    m_wizard->SetTarget(&moniker);
    // The caller's moniker is emptied before the target is asked for, so the name RT1 can come
    // from nowhere but the wizard.
    moniker.Clear();
    EXPECT_EQ(bindable->Method5(&moniker), S_OK);
    EXPECT_STREQ(moniker.machine, L"RT1");

    // A null target unbinds the wizard. Asking for the target is no error then, but gives an empty
    // object id.
    m_wizard->SetTarget(nullptr);
    EXPECT_EQ(bindable->GetVLIM(&moniker), S_OK);
    EXPECT_EQ(moniker.objectId, GUID{});
}

} // namespace
