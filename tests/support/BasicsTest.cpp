/*
 * Pins down the small helpers that the rest of the program leans on: text conversion, GUID orders,
 * scoped holders, the turning of exceptions into results, locks, BSTRs, task memory, reference
 * counts, registry texts and localised file names. Most tests compare a helper's answer with a
 * literal; those on ownership count closings, references or ledger entries instead. The suites
 * that are aliases of StandInTest run inside that fixture, with its registry and its watch for
 * leaks, while the plain tests run without it.
 */
#include "support/Guids.h"
#include "support/LocalizedFileName.h"
#include "support/Lock.h"
#include "support/Registry.h"
#include "support/com/FormatEtc.h"
#include "support/com/TaskMemory.h"
#include "support/com/Unknown.h"
#include "support/vl/tolk/Exception.h"

#include "standins/model/Ledger.h"
#include "tests/fixture/StandInTest.h"

#include <future>

namespace {

using namespace std::literals;
using testing::ElementsAre;

using BStrs = StandInTest;
using TaskMemory = StandInTest;
using MachineRegistry = StandInTest;

// Puts the counting of CvlIUnknown behind the COM methods. The member alive keeps a ledger entry
// open for as long as the object exists, so openCount() shows whether it was destroyed.
struct Counted final : CvlIUnknown {
    using CvlIUnknown::CvlIUnknown;

    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override
    {
        return InternalQueryInterface(iid, result);
    }
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return InternalAddRef(); }
    STDMETHODIMP_(ULONG) Release() noexcept override { return InternalRelease(); }

    // Release() returns the count that is left, so a matched pair reads the count without changing
    // it. The caller must hold a reference, or a self-deleting object would be gone afterwards.
    ULONG references() noexcept
    {
        AddRef();
        return Release();
    }

    standin::Open alive{"counted object"};
};

TEST(Texts, AreConvertedAndCutByWholeCharacters)
{
    // The sv literals carry their length, so the embedded null is converted like any other
    // character: four bytes become three wide characters.
    EXPECT_EQ(widen("\x93\xFA\0z"sv, 932), L"日\0z"sv);
    EXPECT_EQ(narrow(L"日\0z"sv, 932), "\x93\xFA\0z"sv);
    EXPECT_EQ(widen({}), L"");
    EXPECT_EQ(narrow({}), "");

    // Every byte after the first could be a lead byte.
    const std::string_view text = "a\x93\x93\x93\x93";
    // Indexed by the limit. The text is one single-byte character and two double-byte ones, so it
    // may be cut at 0, 1, 3 or 5 bytes. A limit of 2 falls inside the first pair and gives 1; a
    // limit of 6 exceeds the text and gives all 5.
    const std::size_t lengths[] = {0, 1, 1, 3, 3, 5, 5};
    for (std::size_t limit = 0; limit < std::size(lengths); ++limit)
        EXPECT_EQ(cutToFit(text, limit, 932), text.substr(0, lengths[limit])) << limit;
}

TEST(Texts, AreFormattedAtAnyLengthAndComparedWithoutCase)
{
    const std::string longText(5000, 'x');
    // 1LL << 40 needs more than 32 bits, so an argument read too narrow would show in the digits.
    EXPECT_EQ(formatText("%s%lld", longText.c_str(), 1LL << 40), longText + "1099511627776");

    // The second view ends before the c and has no terminator there, so the comparison has to go
    // by length. Case is ignored but accents are not, as the check of a against ä shows.
    EXPECT_TRUE(equalsNoCase(L"Äb", L"äBc"sv.substr(0, 2)));
    EXPECT_TRUE(equalsNoCase(orEmpty<wchar_t>(nullptr), L""));
    EXPECT_FALSE(equalsNoCase(L"a", L"ä"));
    EXPECT_FALSE(equalsNoCase(L"a", {}));
}

TEST(Guids, HaveTwoTextsAndTwoOrders)
{
    const GUID guid = "{0A0B0C0D-00EF-1234-ABCD-0123456789AB}"_guid;
    EXPECT_EQ(GUIDToString(guid), L"{0A0B0C0D-00EF-1234-ABCD-0123456789AB}");
    EXPECT_EQ(GuidToPlainText(guid), "0a0b0c0d-00ef-1234-abcd-0123456789ab");

    const GUID low{0x00FF, 0, 0, {}};
    const GUID lowWithTail{0x00FF, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    const GUID high{0x0100, 0, 0, {}};
    EXPECT_TRUE(GUIDLess()(low, lowWithTail));
    EXPECT_TRUE(GUIDLess()(lowWithTail, high));
    EXPECT_FALSE(GUIDLess()(low, low));
    // The other order disagrees on purpose. In little-endian memory 0x00FF starts with the byte FF
    // and 0x0100 with 00, so going by bytes puts high first. The two comparers cannot stand in for
    // each other in a sorted container.
    EXPECT_TRUE(GuidLess()(high, low));
}

// The provider's maps order by Data1, then Data2, then Data3, each unsigned, then the bytes of Data4.
TEST(Guids, AreOrderedFieldByFieldAndUnsigned)
{
    // Neighbours differ at one boundary each. 0x7F before 0x80, and the entries with 0x8000 and
    // 0x80000000, would change places under a signed comparison; the entries full of FF show that
    // a later field never outweighs an earlier one.
    const GUID ascending[] = {
        {0, 0, 0, {}},
        {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}},
        {0, 0, 0, {0x7F}},
        {0, 0, 0, {0x80}},
        {0, 0, 1, {}},
        {0, 0, 0x8000, {}},
        {0, 1, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0, 0x8000, 0, {}},
        {1, 0, 0, {}},
        {0x7FFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x80000000, 0, 0, {}},
    };
    // Takes every pair both ways, and each entry against itself, which a strict order must answer
    // with false.
    for (std::size_t i = 0; i < std::size(ascending); ++i) {
        for (std::size_t j = 0; j < std::size(ascending); ++j)
            EXPECT_EQ(GUIDLess()(ascending[i], ascending[j]), i < j) << i << " " << j;
    }
}

// At namespace scope because the holder's closing function is a template argument and cannot
// capture anything.
std::vector<int> closed;

void noteClosed(int value)
{
    closed.push_back(value);
}

TEST(Holders, CloseEachValueOnceUnlessItIsReleased)
{
    using Holder = Unique<int, noteClosed>;
    closed.clear();
    {
        Holder first(1);
        Holder second(std::move(first));
        // Assigning 2 closes the 1 that second took over from first. The put() that follows closes
        // the 2 before it hands out the place for 3.
        second = Holder(2);
        *second.put() = 3;
        Holder& same = second;
        // A self-move must keep the 3 and close nothing, so the list checked below is still 1, 2.
        // The released 4 is never closed either.
        second = std::move(same);
        EXPECT_EQ(Holder(4).release(), 4);
        EXPECT_THAT(closed, ElementsAre(1, 2));

        const ScopeExit kept([] { closed.push_back(5); });
        ScopeExit dismissed([] { closed.push_back(6); });
        dismissed.dismiss();
    }
    // Leaving the block destroys in reverse order: the dismissed guard does nothing, the other
    // adds 5, second closes 3, and first has been empty since the move.
    EXPECT_THAT(closed, ElementsAre(1, 2, 5, 3));
}

TEST(Boundary, KeepsTheCauseOfAFailure)
{
    // An exception of any class that derives from HResultCarrier brings its own result through the
    // boundary.
    struct Carrier final : HResultCarrier {
        HRESULT result() const noexcept override { return E_ABORT; }
    };
    EXPECT_EQ(guarded([] {}), S_OK);
    // A success code other than S_OK passes through unchanged.
    EXPECT_EQ(guarded([] { return throwIfFailed(S_FALSE); }), S_FALSE);
    // Assigning a failure to a CvlHResult throws, which is how the code gets to the boundary.
    EXPECT_EQ(guarded([] { CvlHResult() = E_ACCESSDENIED; }), E_ACCESSDENIED);
    EXPECT_EQ(guarded([] { throw Carrier(); }), E_ABORT);
    EXPECT_EQ(guarded([] { throw std::bad_alloc(); }), E_OUTOFMEMORY);
    // This exception ends as plain E_FAIL.
    EXPECT_EQ(guarded([] { throw vl::tolk::exception::NotImplemented({"unit", 1}); }), E_FAIL);
    // The form with a fallback returns it for whatever is thrown, even something that is no
    // std::exception.
    EXPECT_EQ(guarded(-1, []() -> int { throw "anything"; }), -1);
    EXPECT_EQ(guarded(-1, [] { return 3; }), 3);
}

TEST(Locks, LetTheirOwnerInAgainAndKeepOthersOutWhateverTheTimeout)
{
    Brindle::CvlCS lock;
    // Declared outside the locked block. The destructor of a future from std::async waits for its
    // thread, so inside the block a failed check could leave this thread waiting for one that
    // waits for the lock.
    std::future<bool> other;
    {
        const ScopedLock outer(lock);
        {
            const ScopedLock inner(lock);
        }
        other = std::async(std::launch::async, [&lock] {
            // The timeout of 0 is not honoured: the call waits until the owner lets go, and then
            // reports true.
            const bool held = lock.Lock(0);
            lock.Unlock();
            return held;
        });
        // The inner lock has been released by now, but the outer one still keeps the other thread
        // out.
        EXPECT_EQ(other.wait_for(50ms), std::future_status::timeout);
    }
    EXPECT_TRUE(other.get());
}

TEST(Locks, ThatWereRefusedAreNotReleased)
{
    struct : Brindle::CvlSyncObject {
        // Refuses only -1, the timeout that ScopedLock has to pass. With any other value the lock
        // would count as taken, and the Unlock() that followed would fail the test.
        bool Lock(std::int32_t timeout) noexcept override { return timeout != -1; }
        void Unlock() noexcept override { ADD_FAILURE(); }
    } refusing;
    const ScopedLock lock(refusing);
}

TEST_F(BStrs, NullAndEmptyAreDifferentValues)
{
    const CvlBStr null;
    EXPECT_TRUE(null == CvlBStr(null));
    // A null BSTR and an empty one are told apart here, though COM convention often treats them
    // alike.
    EXPECT_FALSE(null == CvlBStr(L""));
    EXPECT_FALSE(CvlBStr(L"a") == CvlBStr(L"A"));

    CvlBStr text(L"text");
    EXPECT_EQ(text.Length(), 4u);
    text = null;
    EXPECT_EQ(text.get(), nullptr);
    EXPECT_EQ(text.Length(), 0u);
}

TEST_F(BStrs, AreCopiedUnlessAttached)
{
    CvlBStr original(L"text");
    const CvlBStr copy = original;
    EXPECT_NE(copy.get(), original.get());

    BSTR raw = original.Detach();
    EXPECT_FALSE(original);
    // The flag makes the temporary adopt raw instead of copying it. It frees the string at the end
    // of this statement, so raw must not be read after it.
    EXPECT_EQ(CvlBStr(raw, true).get(), raw);
    EXPECT_STREQ(copy.get(), L"text");

    // Assignment from another CvlBStr copies, so it needs an allocation and can throw.
    standin::failNthAllocation(1);
    EXPECT_THROW(original = copy, std::bad_alloc);
}

TEST_F(BStrs, ConvertToAndFromTheSupportLibrarysStrings)
{
    const CvlBStr text(vl::tolk::WString(L"café"));
    const vl::tolk::WString wide = text;
    EXPECT_EQ(wide.str(), L"café");
    EXPECT_EQ(text.ToString().str(), "caf\xE9");
    EXPECT_TRUE(CvlBStr().ToWString().IsEmpty());
    EXPECT_TRUE(CvlBStr().ToString().IsEmpty());
}

TEST_F(TaskMemory, ASizeThatDoesNotFitIsRefused)
{
    const auto text = copyToTaskMemory(L"kept"s);
    EXPECT_EQ(CvlCoTaskMem::Alloc(0xFFFFFFFF), nullptr);
    // A refused Realloc leaves the old block valid and still owned by text.
    EXPECT_EQ(CvlCoTaskMem::Realloc(text.get(), 0xFFFFFFFF), nullptr);
    EXPECT_STREQ(text.get(), L"kept");
    EXPECT_THROW(allocateTaskArray<GUID>(0x10000001), std::bad_alloc); // would wrap to 16 bytes
}

TEST_F(TaskMemory, WhatIsHandedOutIsTheReceiversOrNull)
{
    CvlBStr text;
    EXPECT_EQ(handOut(L"text", nullptr), E_POINTER);
    EXPECT_EQ(handOut(L"text", text.put()), S_OK);
    EXPECT_STREQ(text.get(), L"text");
    standin::failNthAllocation(1);
    EXPECT_EQ(handOut(L"text", text.put()), E_OUTOFMEMORY);

    Counted object;
    // Two pointers to one object: with the reference it starts with, the count is 3.
    const std::vector<CvlComPtr<Counted>> objects{&object, &object};
    UniqueTaskMemory<IUnknown*> array;
    // A value other than 0, so the failing call has to write the 0 itself.
    ULONG count = 9;
    standin::failNthAllocation(1);
    EXPECT_EQ(handOut(objects, array.put(), &count), E_OUTOFMEMORY);
    EXPECT_EQ(count, 0u);
    // The failed call must not keep references that it took for an array it could not deliver.
    EXPECT_EQ(object.references(), 3u);

    ASSERT_EQ(handOut(objects, array.put(), &count), S_OK);
    EXPECT_THAT(std::vector(array.get(), array.get() + count), ElementsAre(&object, &object));
    // One more reference for each array entry, which now belongs to the receiver: 3 + 2 = 5.
    EXPECT_EQ(object.references(), 5u);
}

TEST(PlainUnknown, DeletesItselfOnlyWhenAskedTo)
{
    // Lives on the stack and starts with one reference. The count goes 1, 2 with the query, then 1
    // and 0, and reaching 0 must not delete it.
    Counted governed;
    void* part = nullptr;
    EXPECT_EQ(governed.QueryInterface(IID_IUnknown, &part), S_OK);
    EXPECT_EQ(part, static_cast<IUnknown*>(&governed));
    EXPECT_EQ(governed.QueryInterface(IID_IDropSource, &part), E_NOINTERFACE);
    // A refused query also clears the pointer left by the earlier successful one.
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(governed.Release(), 1u);
    EXPECT_EQ(governed.Release(), 0u);

    // Constructed with true, the object deletes itself on its last Release(); the ledger falls
    // from 2 to 1 because governed is still alive.
    auto* free = new Counted(true);
    EXPECT_EQ(free->references(), 1u);
    EXPECT_EQ(standin::openCount("counted object"), 2);
    EXPECT_EQ(free->Release(), 0u);
    EXPECT_EQ(standin::openCount("counted object"), 1);
}

TEST(Formats, AreEqualOnlyInAllFiveFields)
{
    EXPECT_TRUE((CvlFORMATETC() == FORMATETC{1, nullptr, 1, -1, 1}));
    DVTARGETDEVICE device{};
    // Each entry differs from the default format in exactly one field, so a comparison that
    // overlooks a field fails on its entry.
    const FORMATETC others[] = {{2, nullptr, 1, -1, 1},
                                {1, &device, 1, -1, 1},
                                {1, nullptr, 2, -1, 1},
                                {1, nullptr, 1, 0, 1},
                                {1, nullptr, 1, -1, 2}};
    for (const FORMATETC& other : others) {
        CvlFORMATETC format;
        EXPECT_FALSE(format == other);
        format = other;
        EXPECT_TRUE(format == other);
    }
}

TEST_F(MachineRegistry, ATextMustFitWithItsTerminator)
{
    registry.setText(L"Key", L"Text", L"1234");
    // Four characters and the terminator need a size of 5; with 4 there is no value at all rather
    // than a cut one.
    EXPECT_EQ(readMachineText("Key", "Text", 5), "1234");
    EXPECT_EQ(readMachineText(L"Key", L"Text", 5), L"1234");
    EXPECT_EQ(readMachineText("Key", "Text", 4), std::nullopt);
    EXPECT_EQ(readMachineText(L"Key", L"Text", 4), std::nullopt);
    EXPECT_EQ(readMachineText("Key", "Missing", 5), std::nullopt);
    EXPECT_EQ(readMachineText("Missing", "Text", 5), std::nullopt);

    // Stores 4 characters, 8 bytes, without a terminator. The reader has to add one, so this value
    // needs a size of 5 as well.
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Key", L"Unterminated", REG_SZ, L"123456", 4 * sizeof(wchar_t)), 0);
    EXPECT_EQ(readMachineText(L"Key", L"Unterminated", 5), L"1234");
    EXPECT_EQ(readMachineText(L"Key", L"Unterminated", 4), std::nullopt);
    EXPECT_EQ(readMachineText("Key", "Unterminated", 4), std::nullopt);
}

TEST(LocalizedNames, EachLanguageHasOneSuffixAndOneLocale)
{
    // Regional variants fall back to the main locale of their language, 0x0807 to 0x0407, while
    // languages without a suffix become 0x0409. Chinese has two suffixes, and 0x0C04 gets neither.
    // Bits above the language id survive: 0x20C07 becomes 0x20407.
    const std::tuple<LCID, const wchar_t*, LCID> cases[] = {
        {0x0804, L"CHS", 0x0804},   {0x0404, L"CHT", 0x0404}, {0x0C04, L"", 0x0409},    {0x0807, L"DEU", 0x0407},
        {0x20C07, L"DEU", 0x20407}, {0x0C0C, L"FRA", 0x040C}, {0x0810, L"ITA", 0x0410}, {0x0411, L"JPN", 0x0411},
        {0x0412, L"KOR", 0x0412},   {0x0809, L"", 0x0409},    {0x040A, L"", 0x0409},
    };
    for (const auto& [locale, expectedSuffix, normalised] : cases) {
        // Holds old text, so an empty suffix must be written and not just left out.
        std::wstring suffix = L"old";
        EXPECT_EQ(LanguageSuffixForLCID(locale, &suffix), normalised) << locale;
        EXPECT_EQ(suffix, expectedSuffix) << locale;
    }
    EXPECT_EQ(LanguageSuffixForLCID(0x0807, nullptr), 0x0407u);
}

TEST(LocalizedNames, TheSuffixGoesBeforeTheExtension)
{
    const std::wstring alternative = L"other";
    // The suffix goes before the last dot only, or to the end of the alternative name if one is
    // given. Without a suffix the original name is used, even with an alternative. 0x0807 is
    // refused because it is not in its normalised form 0x0407, and the name is still set.
    const std::tuple<const std::wstring*, LCID, HRESULT, const wchar_t*> cases[] = {
        {nullptr, 0x0411, S_OK, L"x.yJPN.chm"},
        {&alternative, 0x0407, S_OK, L"otherDEU"},
        {&alternative, 0x0409, S_OK, L"x.y.chm"},
        {&alternative, 0x0807, E_FAIL, L"x.y.chm"},
    };
    std::wstring name;
    // Copied by value because the call takes a pointer to a language that it may change.
    for (auto [other, language, result, expected] : cases) {
        EXPECT_EQ(LocalizedFileName(L"x.y.chm", other, &name, &language), result) << language;
        EXPECT_EQ(name, expected);
    }

    // This value leaves the choice of language to the function, which writes back the one it used.
    LCID language = 0xFFFFFFFF;
    EXPECT_EQ(LocalizedFileName(L"x.chm", nullptr, &name, &language), S_OK);
    EXPECT_EQ(language, 0x0409u);
}

} // namespace
