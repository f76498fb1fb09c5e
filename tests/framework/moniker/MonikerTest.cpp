/*
 * Checks how VLIM monikers are copied, compared, written as text, filled from a storage and
 * enumerated. The helper moniker() builds the inputs, and pathOf() reads a path back because
 * CompareVLIM leaves the path out of its verdict. The storage tests share a chain of three classes
 * and one remote system, and look at what the fill functions make of an object there. The
 * enumerator tests watch the position through next(), which turns a fetched batch into a string of
 * machine letters.
 */
#include "framework/moniker/EnumVLIM.h"
#include "framework/moniker/Monikers.h"
#include "framework/moniker/StorageMoniker.h"
#include "support/com/TaskMemory.h"
#include "tests/fixture/StandInTest.h"

using namespace standin;
using testing::ElementsAre;

namespace {

constexpr GUID kLow = "{00000000-FFFF-0000-0000-0000000000AB}"_guid;
constexpr GUID kHigh = "{00000001-0000-0000-0000-000000000000}"_guid;
/// After kHigh as a number, before it in memory.
constexpr GUID kHigher = "{00000100-0000-0000-0000-000000000000}"_guid;

// Takes the kind first and the object id second, the reverse of makeMoniker: moniker(kLow, kHigh)
// has kind kLow and object id kHigh.
VLIM moniker(const GUID& kind, const GUID& id, const wchar_t* machine = nullptr, LONG qualifier = 0,
             const std::vector<GUID>& path = {})
{
    VLIM made = makeMoniker(machine, id, kind);
    made.qualifier = qualifier;
    setMonikerPath(made, path);
    return made;
}

std::vector<GUID> pathOf(const VLIM& moniker)
{
    return {moniker.Path().begin(), moniker.Path().end()};
}

using Moniker = StandInTest;

TEST_F(Moniker, ACopyOwnsItsNameAndPath)
{
    VLIM source = moniker(kLow, kHigh, L"RT1", 7, {kHigher, kLow});
    VLIM target = moniker(kHigh, kLow, L"OLD", 1, {kHigh});
    ASSERT_EQ(CopyVLIM(&target, &source), S_OK);
    // Clearing the source before the target is read would expose a copy that shares the name or
    // the path.
    source.Clear();
    // Copying a moniker onto itself must not clear the fields it is about to read.
    ASSERT_EQ(CopyVLIM(&target, &target), S_OK);

    EXPECT_EQ(CompareVLIM(target, moniker(kLow, kHigh, L"RT1", 7)), 0);
    EXPECT_THAT(pathOf(target), ElementsAre(kHigher, kLow));

    // The source now has an allocated but empty name and no path. The copy turns that name into
    // null and drops the target's old path.
    source.machine = SysAllocString(L"");
    ASSERT_EQ(CopyVLIM(&target, &source), S_OK);
    EXPECT_EQ(target.machine, nullptr);
    EXPECT_EQ(target.path, nullptr);
}

TEST_F(Moniker, OrdersByKindThenIdThenMachineThenQualifier)
{
    // Neighbours show which field decides. The first has the larger id but the smaller kind, the
    // second the later name but the smaller id. A null name precedes "A", -1 precedes 1, and "a"
    // follows "AB", so the qualifier is signed and case counts. kHigher comes last because GUIDs
    // are ordered as numbers.
    const VLIM ascending[] = {
        moniker(kLow, kHigher, L"Z", 9), moniker(kHigh, kLow, L"Z", 9),    moniker(kHigh, kHigh, nullptr, 9),
        moniker(kHigh, kHigh, L"A", 9),  moniker(kHigh, kHigh, L"AB", -1), moniker(kHigh, kHigh, L"AB", 1),
        moniker(kHigh, kHigh, L"a"),     moniker(kHigh, kHigh, L"\uFF21"), moniker(kHigh, kHigher),
        moniker(kHigher, kLow),
    };
    for (const VLIM& a : ascending) {
        for (const VLIM& b : ascending) {
            // The position in the array is the expected rank, and the result must be exactly -1, 0
            // or 1: the third entry against the fifth gives 0 - 1 = -1.
            EXPECT_EQ(CompareVLIM(a, b), (&a > &b) - (&a < &b)) << &a - ascending << " with " << &b - ascending;
            EXPECT_EQ(VLIMLess()(a, b), &a < &b);
        }
    }

    VLIM emptyNameAndAPath = moniker(kLow, kLow, nullptr, 0, {kHigh});
    emptyNameAndAPath.machine = SysAllocString(L"");
    EXPECT_EQ(CompareVLIM(emptyNameAndAPath, moniker(kLow, kLow)), 0);
}

TEST_F(Moniker, StoresOnlyTheNamesOfOtherMachines)
{
    // Pairs the name passed in with the name held afterwards, where OLD means that the call
    // succeeded without storing. The loopback address counts as local even inside a longer name,
    // unless ::RT:: in capitals follows it.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {nullptr, L"OLD"},
        {L"", L"OLD"},
        {L"127.0.0.1", L"OLD"},
        {L"x127.0.0.15", L"OLD"},
        {L"127.0.0.1::rt::2", L"OLD"},
        {L"127.0.0.1::RT::2", L"127.0.0.1::RT::2"},
        {L"localhost", L"localhost"},
    };
    for (const auto& [name, stored] : cases) {
        VLIM target = moniker(kLow, kLow, L"OLD");
        EXPECT_EQ(SetLocalOrRemoteMachine(name, &target), S_OK);
        EXPECT_STREQ(target.machine, stored);
    }
}

TEST_F(Moniker, TextFormLeavesEmptyFieldsEmpty)
{
    EXPECT_EQ(FormatVLIMText(VLIM()), L"VLIM::52~~~~~~~~");
    // A zero GUID in the path is written out in full, unlike an unset object id or kind, which
    // stays blank.
    EXPECT_EQ(FormatVLIMText(moniker(kHigh, kLow, L"RT1", -3, {kHigher, GUID{}})),
              L"VLIM::52~~RT1~~{00000000-FFFF-0000-0000-0000000000AB}~~-3~~{00000001-0000-0000-0000-000000000000}"
              L"~~{00000100-0000-0000-0000-000000000000}~~{00000000-0000-0000-0000-000000000000}");

    UniqueTaskMemory<wchar_t> text;
    EXPECT_EQ(GuidToCoTaskString(&kLow, text.put()), S_OK);
    EXPECT_STREQ(text.get(), L"{00000000-FFFF-0000-0000-0000000000AB}");
    EXPECT_EQ(GuidToCoTaskString(nullptr, text.put()), E_POINTER);
}

class StorageMoniker : public StandInTest {
protected:
    StorageMoniker() { addSystem(L"10.0.0.7"); }

    // Members are initialised in order of declaration, so a class has to come after the base whose
    // id it passes.
    const GUID m_root = addClass({}, L"Root");
    const GUID m_middle = addClass(m_root, L"Middle");
    const GUID m_leaf = addClass(m_middle, L"Leaf");
};

TEST_F(StorageMoniker, NamesTheObjectItsClassesAndARemoteMachine)
{
    for (const wchar_t* machine : {L"", L"10.0.0.7"}) {
        const GUID id = addObject(m_leaf, L"Thing", {}, machine);
        VLIM filled;
        ASSERT_EQ(FillVLIMFromSession(&filled, openStorage(machine).get(), id), S_OK);
        EXPECT_EQ(filled.kind, "{01FB7F2C-69E3-4DBC-B3DB-5BD35B8B6F76}"_guid);
        EXPECT_EQ(filled.objectId, id);
        EXPECT_STREQ(filled.machine, *machine ? machine : nullptr);
        // The path starts at the object's own class and climbs to the root. In the second round
        // Root is its own base, and the walk must still stop after three entries.
        EXPECT_THAT(pathOf(filled), ElementsAre(m_leaf, m_middle, m_root));

        // A class that is its own base ends the second round's walk.
        model()->classes.at(m_root).base = m_root;
    }
}

TEST_F(StorageMoniker, KeepsWhatTheMonikerAlreadySays)
{
    const auto object = openObject(addObject(m_leaf, L"Thing", {}, L"10.0.0.7"));

    // A moniker with a kind and an object id is left alone: its machine stays null although the
    // object lives on 10.0.0.7.
    VLIM notEmpty = moniker(kLow, kHigh);
    FillVLIMFromStorageObject(&notEmpty, object.get());
    EXPECT_EQ(CompareVLIM(notEmpty, moniker(kLow, kHigh)), 0);

    VLIM named = moniker({}, {}, L"RT1");
    FillVLIMFromStorageObject(&named, object.get());
    EXPECT_STREQ(named.machine, L"RT1");

    EXPECT_EQ(FillVLIMFromStorageObject(nullptr, object.get()), E_POINTER);
    EXPECT_EQ(FillVLIMFromSession(nullptr, openStorage(L"10.0.0.7").get(), {}), E_POINTER);

    VLIM withoutObject;
    FillVLIMFromStorageObject(&withoutObject, nullptr);
    EXPECT_EQ(FormatVLIMText(withoutObject), L"VLIM::52~~~~~~~~{01FB7F2C-69E3-4DBC-B3DB-5BD35B8B6F76}");
}

TEST_F(StorageMoniker, ThrowsTheStoresFailuresButReturnsAFailedLookUp)
{
    const GUID id = addObject(m_leaf, L"Thing", {}, L"10.0.0.7");
    const auto storage = openStorage(L"10.0.0.7");
    const auto fillWhile = [&](const char* failing, HRESULT result = E_ACCESSDENIED) {
        stopFailingCalls();
        failCall(failing, {.result = result});
        VLIM filled;
        return FillVLIMFromSession(&filled, storage.get(), id);
    };

    for (const char* call :
         {"IovsObject::GetID", "IovsObject::GetClass", "IovsClass::GetID", "IovsClass::GetBaseClass"})
        EXPECT_THROW(fillWhile(call), HRESULT) << call;
    EXPECT_EQ(fillWhile("IovsStorage::GetObject"), E_ACCESSDENIED);
    // A machine name that cannot be read is tolerated, but running out of memory is passed on as
    // an exception.
    EXPECT_EQ(fillWhile("IovsStorage::GetMachineName"), S_OK);
    EXPECT_THROW(fillWhile("IovsStorage::GetMachineName", E_OUTOFMEMORY), std::bad_alloc);

    const auto object = openObject(id);
    // The out-of-memory failure armed just before still applies, and this function answers it with
    // an empty name instead of throwing.
    EXPECT_EQ(GetObjectMachineName(object.get()), L"");
    stopFailingCalls();
    EXPECT_EQ(GetObjectMachineName(object.get()), L"10.0.0.7");
}

class MonikerEnumerator : public StandInTest {
protected:
    /// Monikers whose machines are the letters of `names`.
    static std::vector<VLIM> monikers(std::wstring_view names)
    {
        std::vector<VLIM> made;
        for (const wchar_t name : names)
            made.push_back(moniker(kLow, kHigh, std::wstring(1, name).c_str(), 0, {kHigher}));
        return made;
    }

    // Fetches up to five monikers, the size of the buffer. One letter per moniker makes the length
    // of the string the number fetched, and reading all five slots catches one filled beyond that
    // number. A short batch is still S_OK: asking for 3 with 2 left gives "CD".
    static std::wstring next(const CvlComPtr<IEnumVLIM>& enumerator, ULONG count)
    {
        VLIM buffer[5];
        ULONG fetched = 99;
        const HRESULT result = enumerator->Next(count, buffer, &fetched);
        std::wstring names;
        for (const VLIM& each : buffer)
            names += orEmpty(each.machine);
        EXPECT_EQ(fetched, names.size());
        EXPECT_EQ(result, names.empty() ? S_FALSE : S_OK);
        return names;
    }
};

TEST_F(MonikerEnumerator, WalksAnArray)
{
    const auto array = enumerateMonikers(monikers(L"ABCD"));
    EXPECT_EQ(next(array, 0), L"");
    EXPECT_EQ(next(array, 2), L"AB");
    EXPECT_EQ(next(array, 3), L"CD");
    EXPECT_EQ(next(array, 1), L"");

    array->Reset();
    EXPECT_EQ(array->Skip(1), S_OK);
    EXPECT_EQ(next(array, 1), L"B");
    EXPECT_EQ(array->Skip(2), S_OK);
    array->Reset();
    // Skipping 5 of 4 fails, yet moves to the end.
    EXPECT_EQ(array->Skip(5), S_FALSE);
    EXPECT_EQ(next(array, 1), L"");
}

TEST_F(MonikerEnumerator, GivesASingleMonikerOnce)
{
    const auto single = enumerateMoniker(monikers(L"A")[0]);
    EXPECT_EQ(next(single, 0), L"");
    // Unlike the array, a single moniker stays available after a skip that is too long.
    EXPECT_EQ(single->Skip(2), S_FALSE);
    EXPECT_EQ(next(single, 3), L"A");
    EXPECT_EQ(next(single, 1), L"");
    EXPECT_EQ(single->Skip(1), S_FALSE);

    single->Reset();
    EXPECT_EQ(single->Skip(1), S_OK);
    EXPECT_EQ(next(single, 1), L"");
}

TEST_F(MonikerEnumerator, ACloneStartsAtTheBeginningAndOutlivesItsOriginal)
{
    std::pair<CvlComPtr<IEnumVLIM>, const wchar_t*> cases[] = {{enumerateMoniker(monikers(L"A")[0]), L"A"},
                                                               {enumerateMonikers(monikers(L"ABC")), L"ABC"}};
    for (auto& [original, all] : cases) {
        next(original, 2);
        CvlComPtr<IEnumVLIM> clone;
        ASSERT_EQ(original->Clone(clone.put()), S_OK);
        EXPECT_EQ(original->Clone(nullptr), E_POINTER);
        original.reset();
        EXPECT_EQ(next(clone, 5), all);
    }
}

TEST_F(MonikerEnumerator, FreesAnArrayTheWayItWasMade)
{
    using enum CovpEnumVLIMOnArray::Ownership;
    // Puts a moniker into the array and hands it to a temporary enumerator. That enumerator is
    // gone at the end of its statement, so the count shows what it freed, including the blocks
    // held by the moniker itself.
    const auto blocksLeftBy = [](VLIM* array, CovpEnumVLIMOnArray::Ownership ownership) {
        std::construct_at(array, std::move(monikers(L"A")[0]));
        CVLComObject<CovpEnumVLIMOnArray>::CreateAddRefed()->Init(array, 1, ownership);
        return taskMemoryBlocks();
    };

    const std::size_t before = taskMemoryBlocks();
    EXPECT_EQ(blocksLeftBy(allocateTaskArray<VLIM>(1).release(), TaskMemory), before);
    EXPECT_EQ(blocksLeftBy(static_cast<VLIM*>(operator new[](sizeof(VLIM))), RawBlock), before);
    EXPECT_EQ(blocksLeftBy(new VLIM[1], ObjectArray), before);
    VLIM borrowed;
    EXPECT_GT(blocksLeftBy(&borrowed, Borrowed), before);
}

TEST_F(MonikerEnumerator, AMonikerThatCannotBeCopiedComesAgain)
{
    const VLIM source = moniker(kLow, kHigh, nullptr, 0, {kHigher});
    std::vector<VLIM> array;
    array.push_back(copyOf(source));

    for (const auto& enumerator : {enumerateMoniker(source), enumerateMonikers(std::move(array))}) {
        VLIM copy;
        ULONG fetched = 99;
        failNthAllocation(1);
        EXPECT_EQ(enumerator->Next(1, &copy, &fetched), E_OUTOFMEMORY);
        EXPECT_EQ(fetched, 0U);
        EXPECT_EQ(copy.pathCount, 0U);

        // The failed call did not move the position, so the same moniker arrives now. The count
        // pointer may be null when one is asked for.
        EXPECT_EQ(enumerator->Next(1, &copy, nullptr), S_OK);
        EXPECT_THAT(pathOf(copy), ElementsAre(kHigher));
    }
}

} // namespace
