/*
 * Exercises a COM property bag through its public interface, with helpers that turn enumerators
 * and getters into plain values for comparison. Most tests load the bag with one value per type,
 * act on it, then check the values and the modified marks separately, since a call can disturb one
 * and not the other. Later tests copy from a source that offers only the first interface version,
 * walk enumerators over a bag that has since been emptied, and run several threads against the
 * bag's own lock. Helpers report failures with EXPECT, so a test carries on after a mismatch.
 */
#include "framework/bag/DynamicPropertyBag.h"
#include "tests/fixture/StandInTest.h"

#include <array>
#include <atomic>
#include <bit>
#include <future>
#include <thread>

namespace {

using Tags = std::vector<ULONG>;

constexpr HRESULT kWrongType = static_cast<HRESULT>(0x80040370);
constexpr HRESULT kAbsent = static_cast<HRESULT>(0x80040371);
constexpr GUID kGuid = "{01020304-0506-0708-090A-0B0C0D0E0F10}"_guid;
// The seconds count from the start of 1904: 35,595 days × 86,400 + 43,207 = 3,075,451,207, which
// is too large for a signed 32-bit value. The fraction is nonzero so that a path which drops it
// can be noticed.
constexpr ovSysAttrTimestampUTC kJune2001{0x1234, 3075451207}; // the 15th, 12:00:07 UTC

// Reads from the enumerator's current position to its end and leaves it there. A null enumerator
// yields no tags. Asking for one tag at a time is what permits the null fetched count.
Tags drain(IovSysEnumPropertyTag* enumerator)
{
    Tags tags;
    for (ULONG tag = 0; enumerator && enumerator->Next(1, &tag, nullptr) == S_OK;)
        tags.push_back(tag);
    return tags;
}

Tags allTags(IovSysPropertyBag& bag)
{
    CvlComPtr<IovSysEnumPropertyTag> tags;
    const HRESULT result = bag.EnumTags(tags.put());
    // An empty bag answers S_FALSE and hands out no enumerator, so result and pointer must agree.
    EXPECT_EQ(result, tags ? S_OK : S_FALSE);
    return drain(tags.get());
}

Tags modifiedTags(IovSysPropertyBag2& bag)
{
    CvlComPtr<IovSysEnumPropertyTag> tags;
    const HRESULT result = bag.EnumModifiedTags(tags.put());
    EXPECT_EQ(result, tags ? S_OK : S_FALSE);
    return drain(tags.get());
}

// If the getter fails, the zero value is returned after the failure is recorded. A BSTR obtained
// this way belongs to the caller.
template <class T, class Get>
T valueOf(IovSysPropertyBag4& bag, Get get, ULONG tag)
{
    T value{};
    EXPECT_EQ((bag.*get)(tag, &value), S_OK);
    return value;
}

/// One value of each type, under its type word.
void fill(IovSysPropertyBag4& bag)
{
    // Tags are set from 7 down to 1, so the ascending list expected later shows order by tag, not
    // by insertion.
    bag.SetTimestamp(7, kJune2001);
    bag.SetString(6, CvlBStr(L"text").get());
    bag.SetGUID(5, kGuid);
    bag.SetDouble(4, 0.25);
    // These are the same 32 bits as the -2 stored under tag 2; only the stored type tells them
    // apart.
    bag.SetULong(3, 0xFFFFFFFE);
    bag.SetLong(2, -2);
    // Any nonzero BOOL must read back as 1. The low byte of 256 is zero, so narrowing to a byte
    // would turn it into false.
    bag.SetBool(1, 256);
}

void expectFilled(IovSysPropertyBag4& bag, std::uint64_t fraction = 0x1234)
{
    using Bag = IovSysPropertyBag4;
    EXPECT_EQ(allTags(bag), (Tags{1, 2, 3, 4, 5, 6, 7}));
    // Works because fill() stores each value under the number of its own type.
    for (ULONG tag = 1; tag <= 7; ++tag)
        EXPECT_EQ(valueOf<ULONG>(bag, &Bag::GetType, tag), tag);
    EXPECT_EQ(valueOf<BOOL>(bag, &Bag::GetBool, 1), 1);
    EXPECT_EQ(valueOf<LONG>(bag, &Bag::GetLong, 2), -2);
    EXPECT_EQ(valueOf<ULONG>(bag, &Bag::GetULong, 3), 0xFFFFFFFE);
    EXPECT_EQ(valueOf<double>(bag, &Bag::GetDouble, 4), 0.25);
    EXPECT_TRUE(valueOf<GUID>(bag, &Bag::GetGUID, 5) == kGuid);
    EXPECT_EQ(CvlBStr(valueOf<BSTR>(bag, &Bag::GetString, 6), true).str(), L"text");
    const auto timestamp = valueOf<ovSysAttrTimestampUTC>(bag, &Bag::GetTimestamp, 7);
    EXPECT_EQ(timestamp.fraction, fraction);
    EXPECT_EQ(timestamp.seconds, 3075451207);
}

class PropertyBagTest : public StandInTest {
protected:
    const CvlComPtr<CovDynamicPropertyBag> bag = CVLComObject<CovDynamicPropertyBag>::CreateAddRefed();
};

TEST_F(PropertyBagTest, AnswersForAllFourVersions)
{
    for (const IID& iid :
         {"{3E2F201D-CABE-466F-93AE-502244C18DDE}"_guid, "{E275E061-297B-4463-A5F1-5D2D9D8F3898}"_guid,
          "{B122AAB9-2F03-4E75-A0D1-A0F7C7DF2838}"_guid, "{9F3973B1-2DAD-4ED7-98E5-DF0BDA39414C}"_guid}) {
        CvlComPtr<IovSysPropertyBag> version;
        EXPECT_EQ(bag->QueryInterface(iid, reinterpret_cast<void**>(version.put())), S_OK);
        // Later versions extend the first, so one object pointer serves all four.
        EXPECT_EQ(version.get(), bag.get());
    }
}

TEST_F(PropertyBagTest, AFailureLeavesTheBagAsItWas)
{
    fill(*bag);
    // Drops the marks left by fill(), so that a mark set by any failing call below shows up at the
    // end.
    bag->ClearModified();

    // A sentinel: the failing getters must not write to their output.
    ULONG value = 77;
    EXPECT_EQ(bag->SetLong(1, 0), kWrongType);
    EXPECT_EQ(bag->SetULong(2, 0), kWrongType);
    // The type is checked even when the text is null, as tag 5 holds a GUID.
    EXPECT_EQ(bag->SetString(5, nullptr), kWrongType);
    EXPECT_EQ(bag->GetULong(2, &value), kWrongType);
    EXPECT_EQ(bag->GetULong(8, &value), kAbsent);
    EXPECT_EQ(bag->GetType(8, &value), kAbsent);
    EXPECT_EQ(bag->Remove(8), kAbsent);
    EXPECT_EQ(bag->MarkModified(8), kAbsent);
    EXPECT_EQ(bag->GetULong(3, nullptr), E_POINTER);
    EXPECT_EQ(bag->SetTimestampFields(7, {2001, 1, 1, 0, 0, 0}), E_NOTIMPL);
    EXPECT_EQ(value, 77U);

    // Allocated before the failure is armed, so that the allocation that fails is the one inside
    // SetString. The old text must survive it.
    const CvlBStr text(L"other");
    standin::failNthAllocation(1);
    EXPECT_EQ(bag->SetString(6, text.get()), E_OUTOFMEMORY);

    expectFilled(*bag);
    EXPECT_EQ(modifiedTags(*bag), Tags{});
}

TEST_F(PropertyBagTest, ANullTextStaysNull)
{
    fill(*bag);
    EXPECT_EQ(bag->SetString(6, nullptr), S_OK);
    EXPECT_EQ(valueOf<BSTR>(*bag, &IovSysPropertyBag::GetString, 6), nullptr);
}

TEST_F(PropertyBagTest, KeepsAndGivesTheWholeTextByItsLength)
{
    using namespace std::literals;
    // Takes the length from the BSTR's prefix; building from the pointer alone would stop at the
    // first null character.
    const auto whole = [](BSTR text) { return std::wstring(text, SysStringLen(text)); };
    const auto textOf = [&](IovSysPropertyBag& from) {
        BSTR text = nullptr;
        EXPECT_EQ(from.GetString(6, &text), S_OK);
        EXPECT_NE(text, nullptr);
        // The temporary owner lives until the full expression ends, so the text is copied before
        // it is freed.
        return whole(CvlBStr(text, true).get());
    };

    // The s suffix keeps embedded nulls: the first text has five characters, where a
    // null-terminated reading would see two. The empty text must come back as a non-null BSTR,
    // unlike a null one.
    for (const std::wstring& text : {L"ab\0cd"s, L"\0abc"s, L"abc\0"s, L""s}) {
        SCOPED_TRACE(testing::PrintToString(text));
        const CvlBStr given(SysAllocStringLen(text.data(), text.size()), true);
        ASSERT_EQ(bag->SetString(6, given.get()), S_OK);
        EXPECT_EQ(textOf(*bag), text);

        CvlComPtr<IovSysPropertyBag> clone;
        ASSERT_EQ(bag->Clone(clone.put()), S_OK);
        EXPECT_EQ(textOf(*clone), text);
        const auto copy = CVLComObject<CovDynamicPropertyBag>::CreateAddRefed();
        ASSERT_EQ(copy->CopyFrom(bag.get()), S_OK);
        EXPECT_EQ(textOf(*copy), text);
    }
}

TEST_F(PropertyBagTest, TracksModifiedTags)
{
    // Tag 10 is set twice but must be listed once.
    for (const ULONG tag : {30, 10, 20, 10})
        bag->SetULong(tag, 1);
    EXPECT_EQ(bag->Remove(20), S_OK);
    EXPECT_EQ(bag->HasTag(20), S_FALSE);
    EXPECT_EQ(modifiedTags(*bag), (Tags{10, 30}));

    const auto unmark = [&](ULONG tag) {
        // Starts at a value the bag never reports, which proves that the output is written even
        // when the tag is absent.
        BOOL anyLeft = -1;
        const HRESULT result = bag->ClearModifiedTag(tag, &anyLeft);
        return std::pair(result, anyLeft);
    };
    EXPECT_EQ(unmark(10), std::pair(S_OK, 1));
    // Already unmarked gives S_FALSE; the flag stays 1 because tag 30 is still marked.
    EXPECT_EQ(unmark(10), std::pair(S_FALSE, 1));
    EXPECT_EQ(unmark(20), std::pair(kAbsent, 1));
    EXPECT_EQ(unmark(30), std::pair(S_OK, 0));
    EXPECT_EQ(bag->ClearModified(), S_FALSE);

    EXPECT_EQ(bag->MarkModified(30), S_OK);
    EXPECT_EQ(bag->ClearModified(), S_OK);
    // The tag already holds 1, so setting an equal value still counts as a modification.
    bag->SetULong(10, 1);
    EXPECT_EQ(modifiedTags(*bag), Tags{10});

    EXPECT_EQ(bag->Clear(), S_OK);
    EXPECT_EQ(allTags(*bag), Tags{});
    EXPECT_EQ(modifiedTags(*bag), Tags{});
}

TEST_F(PropertyBagTest, GivesATimestampAsCalendarFields)
{
    fill(*bag);
    ovSysCalendarFields fields{};
    EXPECT_EQ(bag->GetTimestampFields(7, &fields), S_OK);
    EXPECT_EQ(std::tuple(fields.year, fields.month, fields.second), std::tuple(2001, 6, 7));

    EXPECT_EQ(bag->GetTimestampFields(8, &fields), kAbsent);
    // Unlike GetULong, a failing call overwrites its output, setting all six fields to -1.
    EXPECT_EQ((std::bit_cast<std::array<int, 6>>(fields)), (std::array{-1, -1, -1, -1, -1, -1}));
}

TEST_F(PropertyBagTest, ACloneIsIndependentAndUnmodified)
{
    fill(*bag);
    CvlComPtr<IovSysPropertyBag> copy;
    ASSERT_EQ(bag->Clone(copy.put()), S_OK);
    // Emptying the original first would expose any storage the clone shared with it.
    bag->Clear();

    const CvlComPtr<IovSysPropertyBag4> clone(copy);
    expectFilled(*clone);
    EXPECT_EQ(modifiedTags(*clone), Tags{});
}

TEST_F(PropertyBagTest, CopyingReplacesValuesAndMarks)
{
    const auto source = CVLComObject<CovDynamicPropertyBag>::CreateAddRefed();
    fill(*source);
    source->ClearModified();
    source->MarkModified(4);
    // Tag 1 holds another type in the source and tag 99 is missing there, so the copy must replace
    // the contents, not merge into them.
    bag->SetLong(1, 1);
    bag->SetLong(99, 1);

    EXPECT_EQ(bag->CopyFrom(source.get()), S_OK);
    EXPECT_EQ(bag->CopyFrom(nullptr), E_POINTER);
    // Copying from itself must not empty the bag before reading it.
    EXPECT_EQ(bag->CopyFrom(bag.get()), S_OK);
    expectFilled(*bag);
    EXPECT_EQ(modifiedTags(*bag), Tags{4});
}

/// A bag of the first version, which can be made to misreport the type under one tag.
struct EarlyBag : CovDynamicPropertyBag {
    // Offers the first version only, so a query for a later one fails and CopyFrom has to manage
    // with the oldest methods.
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovSysPropertyBag>(); }

    STDMETHODIMP GetType(ULONG tag, ULONG* type) noexcept override
    {
        // Reports the tag number as the type, which is true only for a bag loaded by fill().
        return handOutValue(tag == 3 ? typeOf3 : tag, type);
    }

    ULONG typeOf3 = 3;
};

TEST_F(PropertyBagTest, CopiesFromAnEarlyVersionThroughCalendarFields)
{
    const auto source = CVLComObject<EarlyBag>::CreateAddRefed();
    fill(*source);
    EXPECT_EQ(bag->CopyFrom(source.get()), S_OK);
    // Calendar fields stop at whole seconds, so the fraction arrives as 0.
    expectFilled(*bag, 0);
    EXPECT_EQ(modifiedTags(*bag), Tags{});

    // Tag 3 holds a ULONG but now claims the type of tag 2, so the matching getter refuses it. The
    // value 8 further down names no type that fill() uses.
    source->typeOf3 = 2;
    EXPECT_EQ(bag->CopyFrom(source.get()), kWrongType);
    source->typeOf3 = 8;
    EXPECT_EQ(bag->CopyFrom(source.get()), E_FAIL);
    // A failed copy keeps the tags taken before the bad one, and the earlier contents are gone.
    EXPECT_EQ(allTags(*bag), (Tags{1, 2}));
}

TEST_F(PropertyBagTest, AnEnumeratorWalksASnapshotThatItsCloneKeepsAlive)
{
    fill(*bag);
    CvlComPtr<IovSysEnumPropertyTag> tags;
    ASSERT_EQ(bag->EnumTags(tags.put()), S_OK);
    bag->Clear();

    std::array<ULONG, 3> some{};
    ULONG fetched = 0;
    // Asking for more than one tag requires a fetched count. The refusal must not advance the
    // position, or the skip below would not end before tag 6.
    EXPECT_EQ(tags->Next(2, some.data(), nullptr), E_POINTER);
    EXPECT_EQ(tags->Skip(5), S_OK);
    CvlComPtr<IovSysEnumPropertyTag> clone;
    // The clone starts at the same position but moves on its own, so it still yields 6 and 7 after
    // the original has read them and been released.
    ASSERT_EQ(tags->Clone(clone.put()), S_OK);
    EXPECT_EQ(tags->Next(3, some.data(), &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2U);
    EXPECT_EQ(some, (std::array<ULONG, 3>{6, 7, 0}));

    tags.reset();
    EXPECT_EQ(drain(clone.get()), (Tags{6, 7}));
    EXPECT_EQ(clone->Reset(), S_OK);
    // Skipping exactly to the end succeeds; one step further gives S_FALSE.
    EXPECT_EQ(clone->Skip(7), S_OK);
    EXPECT_EQ(clone->Skip(1), S_FALSE);
}

TEST_F(PropertyBagTest, AnExplicitLockKeepsOtherThreadsOutUntilTheLastUnlock)
{
    EXPECT_EQ(bag->Unlock(), E_FAIL);
    EXPECT_EQ(bag->Lock(), S_OK);
    EXPECT_EQ(bag->Lock(), S_OK);

    std::promise<void> started;
    auto reader = std::async(std::launch::async, [&] {
        started.set_value();
        return bag->HasTag(1);
    });
    started.get_future().wait();
    // Locks are counted: one of two remains, so the reader must still wait. A reader slow to reach
    // HasTag also times out, so delay cannot fail the next check.
    EXPECT_EQ(bag->Unlock(), S_OK);
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // The owning thread can still use the bag. Tag 1 exists only from here on, so the reader's
    // S_OK shows that it ran afterwards.
    bag->SetLong(1, 1);
    EXPECT_EQ(bag->Unlock(), S_OK);

    EXPECT_EQ(reader.get(), S_OK);
    EXPECT_EQ(bag->Unlock(), E_FAIL);
}

TEST_F(PropertyBagTest, StaysConsistentUnderSeveralThreads)
{
    bag->SetULong(0, 0);
    const auto work = [&](ULONG ownTag) {
        for (int round = 0; round < 500; ++round) {
            bag->SetLong(ownTag, round);
            CvlComPtr<IovSysPropertyBag> copy;
            EXPECT_EQ(bag->Clone(copy.put()), S_OK);
            EXPECT_EQ(bag->Remove(ownTag), S_OK);

            // Holds the lock across read, add and write; otherwise two threads could read the same
            // count and lose an increment. Four threads of 500 rounds must reach 2000.
            bag->Lock();
            bag->SetULong(0, valueOf<ULONG>(*bag, &IovSysPropertyBag::GetULong, 0) + 1);
            bag->Unlock();
        }
    };
    {
        // The threads join when this block ends, before the totals are read.
        const std::jthread threads[] = {std::jthread(work, 1), std::jthread(work, 2), std::jthread(work, 3),
                                        std::jthread(work, 4)};
    }
    EXPECT_EQ(valueOf<ULONG>(*bag, &IovSysPropertyBag::GetULong, 0), 2000U);
    EXPECT_EQ(allTags(*bag), Tags{0});
    EXPECT_EQ(modifiedTags(*bag), Tags{0});
}

TEST_F(PropertyBagTest, ACloneSeesAllOrNothingOfWhatAnExplicitLockGuards)
{
    // Many tags, so that a copy that is not atomic has a wide window to be seen in.
    constexpr ULONG kTags = 32;
    const auto setAll = [&](LONG value) {
        for (ULONG tag = 0; tag < kTags; ++tag)
            bag->SetLong(tag, value);
    };
    // Creates the tags before the writer starts, so that even the first clone finds each of them.
    setAll(0);
    std::atomic<bool> done = false;
    const std::jthread writer([&] {
        for (LONG round = 1; !done; ++round) {
            bag->Lock();
            setAll(round);
            bag->Unlock();
        }
    });

    int torn = 0;
    for (int clone = 0; clone < 300; ++clone) {
        CvlComPtr<IovSysPropertyBag> copy;
        EXPECT_EQ(bag->Clone(copy.put()), S_OK);
        std::set<LONG> values;
        for (ULONG tag = 0; tag < kTags; ++tag)
            values.insert(valueOf<LONG>(*CvlComPtr<IovSysPropertyBag4>(copy), &IovSysPropertyBag::GetLong, tag));
        // A clone taken in the middle of a round would hold two different values.
        torn += values.size() == 1 ? 0 : 1;
    }
    // Must be set before the scope ends, because the writer's destructor joins a loop that stops
    // only on this flag.
    done = true;
    EXPECT_EQ(torn, 0);
}

} // namespace
