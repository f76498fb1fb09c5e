/*
 * Builds small COM classes from the interface maps and object wrappers and checks the rules of COM
 * on them: lookup through chained maps, one identity per object, lifetime by count, failure in a
 * constructor, and aggregation. Objects are made by the wrappers' creation functions and queried
 * through smart pointers. Whole::alive shows whether the last release really destroyed the object.
 */
#include "support/com/ComObject.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct IFirst : IUnknown {};
struct ISecond : IUnknown {};
struct IThird : IUnknown {};
struct IAbsent : IUnknown {};

} // namespace

// A specialisation cannot be declared inside the unnamed namespace, which is why that namespace is
// closed here and opened again below.
template <>
inline constexpr IID iidOf<IFirst> = "{00000001-AAAA-0000-0000-000000000000}"_guid;
template <>
inline constexpr IID iidOf<ISecond> = "{00000002-AAAA-0000-0000-000000000000}"_guid;
template <>
inline constexpr IID iidOf<IThird> = "{00000003-AAAA-0000-0000-000000000000}"_guid;
template <>
inline constexpr IID iidOf<IAbsent> = "{00000004-AAAA-0000-0000-000000000000}"_guid;

namespace {

template <class Interface>
struct Part : virtual CVLComObjectRoot, Interface {
    static auto GetInterfaceMap() { return CVLComInterfaceMap<Interface>(); }
};

struct Whole : IFirst, Part<ISecond>, Part<IThird> {
    static auto GetInterfaceMap()
    {
        // IFirst comes first and serves as the object's identity; the two chains are searched
        // after it, in this order.
        return CVLComInterfaceMap<IFirst, CVLComChain<Part<ISecond>>, CVLComChain<Part<IThird>>>();
    }

    Whole() { ++alive; }
    ~Whole() { --alive; }

    static inline int alive = 0;
};

struct Throwing : Part<IFirst> {
    Throwing() { throw std::runtime_error("no"); }
};

ULONG countOf(IUnknown* object)
{
    // Release() returns what is left, so this reads the count of an object that somebody already
    // holds.
    object->AddRef();
    return object->Release();
}

TEST(ComObject, WalksPastAChainThatDoesNotKnowTheInterface)
{
    const auto object = CVLComObject<Whole>::CreateAddRefed();
    // The chain for ISecond is asked first and does not know IThird; the search must carry on to
    // the next chain instead of giving up.
    const CvlComPtr<IThird> third(static_cast<IFirst*>(object.get()));
    EXPECT_EQ(third.get(), static_cast<IThird*>(object.get()));
    EXPECT_EQ(countOf(third.get()), 2U);

    // Points at itself to be non-null, so the failing query has to clear it.
    void* result = &result;
    EXPECT_EQ(third->QueryInterface(iidOf<IAbsent>, &result), E_NOINTERFACE);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(third->QueryInterface(iidOf<IFirst>, nullptr), E_POINTER);
}

TEST(ComObject, HasOneIdentityUnderBothSpellingsOfIUnknown)
{
    const auto object = CVLComObject<Whole>::CreateAddRefed();
    // The second spelling has the first two bytes of Data4 swapped. Both must lead to the same
    // pointer, even when asked through IThird.
    for (const IID& iid : {IID_IUnknown, IID{0, 0, 0, {0, 0xC0, 0, 0, 0, 0, 0, 0x46}}}) {
        CvlComPtr<IUnknown> identity;
        ASSERT_EQ(static_cast<IThird*>(object.get())->QueryInterface(iid, reinterpret_cast<void**>(identity.put())),
                  S_OK);
        EXPECT_EQ(identity.get(), static_cast<IFirst*>(object.get()));
    }
}

TEST(ComObject, StartsAtZeroAndGoesWithItsLastReference)
{
    CVLComObject<Whole>* object = nullptr;
    // CreateInstance hands the object over with a count of 0, so the first AddRef() gives 1.
    // CreateAddRefed() already includes a reference.
    ASSERT_EQ(CVLComObject<Whole>::CreateInstance(&object), S_OK);
    EXPECT_EQ(object->AddRef(), 1U);
    EXPECT_EQ(Whole::alive, 1);
    EXPECT_EQ(object->Release(), 0U);
    EXPECT_EQ(Whole::alive, 0);
}

TEST(ComObject, AThrowingConstructorIsOutOfMemory)
{
    CVLComPolyObject<Throwing>* object = nullptr;
    // The exception must not leave the creation function, and no half-made object is handed out.
    EXPECT_EQ(CVLComPolyObject<Throwing>::CreateInstance(nullptr, &object), E_OUTOFMEMORY);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(guarded([] { CVLComObject<Throwing>::CreateAddRefed(); }), E_OUTOFMEMORY);
}

TEST(ComObject, AnAggregatedPartSharesTheOuterCountAndStillAnswersForItself)
{
    const auto outer = CVLComObject<Part<IAbsent>>::CreateAddRefed();
    auto inner = CVLComPolyObject<Whole>::CreateAddRefed(outer.get());
    {
        const CvlComPtr<ISecond> second(inner);
        // The outer's holder and second both count on the outer; the part's own count stays at 1,
        // for inner.
        EXPECT_EQ(countOf(outer.get()), 2U);
        EXPECT_EQ(countOf(inner.get()), 1U);
        EXPECT_TRUE(isSameObject(second.get(), outer.get()));
        EXPECT_TRUE(CvlComPtr<IAbsent>(second));
        // The outer's map has only IAbsent, so the part has to supply IThird itself.
        EXPECT_TRUE(CvlComPtr<IThird>(second));
    }
    // The part goes with its own last reference, while the outer is still alive.
    inner.reset();
    EXPECT_EQ(Whole::alive, 0);
}

TEST(ComObject, WithoutAnOuterAPolyObjectIsItsOwnIdentity)
{
    CvlComPtr<ISecond> second(CVLComPolyObject<Whole>::CreateAddRefed());
    EXPECT_TRUE(isSameObject(second.get(), CvlComPtr<IFirst>(second).get()));
    EXPECT_FALSE(CvlComPtr<IAbsent>(second));
    second.reset();
    EXPECT_EQ(Whole::alive, 0);
}

} // namespace
