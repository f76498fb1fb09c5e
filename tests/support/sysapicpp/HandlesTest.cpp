#include "support/Text.h"
#include "support/sysapicpp/FrameworkHandle.h"
#include "support/tessik/StatusBridge.h"
#include "tests/fixture/StandInTest.h"
#include "tests/support/sysapicpp/ScriptedFramework.h"

#include <bit>
#include <optional>

using namespace sysapicpp;

namespace {

using Handle = FrameworkHandle<PropertyBagHandle>;

// Comes both for a tag that holds another type than the one asked for and for a reservation
// request that is refused.
constexpr HRESULT kWrongTypeOrReserved = static_cast<HRESULT>(0x80040370);
constexpr HRESULT kAbsent = static_cast<HRESULT>(0x80040371);
constexpr HRESULT kNotResponding = static_cast<HRESULT>(0x80040378);
constexpr GUID kGuid = "{01020304-0506-0708-090A-0B0C0D0E0F10}"_guid;

/// An exception's result and details.
using Failure = std::pair<HRESULT, std::string>;

Failure failureAt(HRESULT result, const std::string& file, int line)
{
    // The details are compared as text, so the order of the keys and the lack of spaces count. For
    // a line of 39 the middle part reads "line":39.
    return {result, R"({"component":"vltkfuiu","line":)" + std::to_string(line) + R"(,"file":")" + file + "\"}"};
}

Failure bagFailure(HRESULT result, int line)
{
    // The line is a number that the exception carries, and operations that go through a common
    // helper share it: GetU32() and TryGetReservationState() both give 305.
    return failureAt(result, "sysapicpp/propbag/PropertyBagHandle", line);
}

Failure frameworkFailure(HRESULT result, int line)
{
    return failureAt(result, "sysapicpp/framework/FrameworkHandle", line);
}

template <class Exception = HResultException>
Failure failureOf(const std::function<void()>& action)
{
    // Catches the given class and those derived from it; anything else escapes and fails the test,
    // so naming a narrower class checks the type too. If nothing is thrown, the pair is S_OK and
    // an empty text.
    try {
        action();
    } catch (const Exception& exception) {
        return {exception.result(), exception.GetDetails()};
    }
    return {};
}

TEST(HResultExceptionTest, ACopyAndItsSourceBothKeepEverything)
{
    // A long name, to show that the details are not cut.
    const std::string file(600, 'f');
    std::optional<HResultException> source(std::in_place, E_ABORT, SourceLocation{file.c_str(), 7, nullptr},
                                           L"Ger\u00E4t \u3042");
    // The source is destroyed before the copy is read, so the copy may not lean on its memory.
    const HResultException copy = *source;

    // The location has no component, and then the key is left out entirely.
    const std::string details = R"({"line":7,"file":")" + file + "\"}";
    EXPECT_EQ(source->GetDetails(), details);
    source.reset();
    EXPECT_EQ(copy.GetDetails(), details);
    EXPECT_STREQ(copy.what(), "Ger\xC3\xA4t \xE3\x81\x82");
    // Surrogates are encoded one by one: D83D gives ED A0 BD and DE00 gives ED B8 80, six bytes in
    // place of the four of standard UTF-8.
    EXPECT_STREQ(sysapicpp::HResultException(E_FAIL, {"unit", 1}, L"\xD83D\xDE00").what(), "\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(copy.GetWideMessage(), L"Ger\u00E4t \u3042");
    EXPECT_EQ(guarded([&] { throw copy; }), E_ABORT);
    EXPECT_NO_THROW(ThrowIfFailed(S_FALSE, {"", 0}));
}

using CaughtExceptions = StandInTest;

TEST_F(CaughtExceptions, GiveTheirTextUngarbledUnlessAnErrorIsHeld)
{
    const HResultException failure(E_FAIL, {"unit", 1}, L"Ger\u00E4t \u3042");
    const std::runtime_error other("Ger\xE4t");
    tStatus2 status;
    // The text must come from the wide message. what() holds UTF-8 here, while the plain exception
    // below holds text in the ANSI code page, where E4 is ä.
    EXPECT_EQ(errorTextOf(failure, status), L"Ger\u00E4t \u3042");
    EXPECT_EQ(errorTextOf(other, status), L"Ger\u00E4t");
    EXPECT_EQ(status.code(), 0);

    // With an error already held there is no new text to give, and the status keeps its first
    // error.
    status.setCode(-3, "earlier", "unit", 7);
    EXPECT_EQ(errorTextOf(failure, status), L"");
    EXPECT_EQ(errorTextOf(other, status), L"");
    EXPECT_EQ(status.code(), -3);
}

TEST_F(CaughtExceptions, WhatAConversionReportsReachesTheStatusWithItsOrigin)
{
    // An error, below 0, replaces success or a warning but never an earlier error. A warning,
    // above 0, replaces only success, and 0 replaces nothing: 5 then -1 gives -1, while 5 then 7
    // stays 5.
    const struct {
        int held, reported;
        const char* kept;
    } cases[] = {
        {0, 5, "5 later b:2"},   {0, -1, "-1 later b:2"}, {5, -1, "-1 later b:2"},
        {5, 0, "5 earlier a:1"}, {5, 7, "5 earlier a:1"}, {-3, -1, "-3 earlier a:1"},
    };
    for (const auto& c : cases) {
        tStatus2 status;
        status.setCode(c.held, "earlier", "a", 1);
        {
            // The bridge carries the record back to the status when it is destroyed, so the block
            // has to end before the status is read.
            Tessik::StatusBridge bridge(status);
            EXPECT_EQ(bridge.record().code, c.held);
            EXPECT_STREQ(bridge.record().component, c.held ? "earlier" : "");
            Tessik::setStatus(bridge.record(), c.reported, "later", "b", 2);
        }
        const auto* origin = status.origin();
        ASSERT_TRUE(origin);
        EXPECT_EQ(
            formatText("%d %s %s:%u", status.code(), origin->getComponent(), origin->getFile(), origin->getLine()),
            c.kept);
    }
}

class SystemApiTest : public StandInTest {
protected:
    // A reference into the model itself: the bag reads the device live, so a change made here
    // shows in the next accessor call without reopening the bag.
    auto& properties() { return standin::model()->object(device).properties; }

    // Must stay ahead of bag, whose initialiser needs the device; members are initialised in the
    // order of their declaration.
    const GUID device = standin::addObject({}, L"Dev1");
    PropertyBagHandle bag{standin::openPropertyBag(device).get()};
};

TEST_F(SystemApiTest, EachAccessorReadsItsTag)
{
    properties() = {
        {0x02006000, true},
        {0x01009000, false},
        {0x01024000, LONG{-1}},
        {0x02012000, LONG{2}},
        {0x01026000, ULONG{3}},
        {0x0200D000, ULONG{4}},
        {0x010A2000, ULONG{5}},
        {0x0101F000, std::wstring(L"name")},
        {0x02013000, ULONG{7002}},
        {0x0101C000, LONG{6}},
        {0x0101EFFE, std::wstring(L"owner")},
        {0x01022001, kGuid},
        {0x02001000, IID_IUnknown},
    };
    EXPECT_TRUE(bag.GetBoolTag02006000());
    EXPECT_FALSE(bag.GetBoolTag01009000());
    EXPECT_EQ(bag.GetI32Tag01024000(), -1);
    EXPECT_EQ(bag.GetI32Tag02012000(), 2);
    EXPECT_EQ(bag.GetU32Tag01026000(), 3U);
    EXPECT_EQ(bag.GetU32Tag0200D000(), 4U);
    EXPECT_EQ(bag.GetU32Tag010A2000(), 5U);
    EXPECT_EQ(bag.GetStringTag0101F000(), L"name");
    EXPECT_EQ(bag.GetReservationState(), 7002U);
    EXPECT_EQ(bag.GetIndexedEntryCount(), 6);
    // The index is added to the base tag 0x0101E000, so 0xFFE reads 0x0101EFFE. In the same way
    // index 1 reads the GUID at 0x01022001.
    EXPECT_EQ(bag.GetIndexedEntryName(0xFFE), L"owner");
    EXPECT_TRUE(bag.GetIndexedEntryGUID(1) == kGuid);

    // The second round finds no tags, and must leave what the first one read.
    std::wstring name = L"old";
    ULONG state = 0;
    GUID deviceClass{};
    // The first round ends by clearing the properties, so the second runs against an empty bag.
    for (const bool present : {true, false}) {
        EXPECT_EQ(bag.TryGetStringTag0101F000(name), present);
        EXPECT_EQ(bag.TryGetReservationState(state), present);
        EXPECT_EQ(bag.TryGetClassGUID(deviceClass), present);
        EXPECT_EQ(name, L"name");
        EXPECT_EQ(state, 7002U);
        EXPECT_TRUE(deviceClass == IID_IUnknown);
        properties().clear();
    }
}

TEST_F(SystemApiTest, BagFailuresNameTheirPlace)
{
    // The first two tags hold a bool where a number is expected. The last two exist, so that index
    // 0xFFF cannot fail for want of a tag.
    properties() = {{0x02013000, true}, {0x02026000, true}, {0x0101EFFF, std::wstring()}, {0x01022FFF, kGuid}};
    standin::failCall("IovSysPropertyBag::Clone", {.result = E_ABORT});

    ULONG value = 9;
    EXPECT_EQ(failureOf([&] { bag.GetU32(1); }), bagFailure(kAbsent, 305));
    // The Try form forgives only a missing tag; one of the wrong type still throws.
    EXPECT_EQ(failureOf([&] { bag.TryGetReservationState(value); }), bagFailure(kWrongTypeOrReserved, 305));
    EXPECT_EQ(failureOf([&] { bag.SetReservationRequest(1); }), bagFailure(kWrongTypeOrReserved, 292));
    EXPECT_EQ(failureOf([&] { bag.Clone(); }), bagFailure(E_ABORT, 231));
    // The index itself is refused: 0xFFE is still accepted, 0xFFF is not.
    EXPECT_EQ(failureOf<FailException>([&] { bag.GetIndexedEntryName(0xFFF); }), bagFailure(E_FAIL, 353));
    EXPECT_EQ(failureOf<FailException>([&] { bag.GetIndexedEntryGUID(0xFFF); }), bagFailure(E_FAIL, 353));
    EXPECT_EQ(failureOf<UnexpectedException>([] { PropertyBagHandle(nullptr); }), bagFailure(E_UNEXPECTED, 39));
    // The Read form returns the result instead of throwing, and leaves value alone when it fails.
    EXPECT_EQ(bag.ReadU32(1, value), kAbsent);
    EXPECT_EQ(value, 9U);

    // If the question whether the tag exists fails, that counts as no tag: the answer is false and
    // nothing is thrown.
    standin::failCall("IovSysPropertyBag::HasTag");
    EXPECT_FALSE(bag.TryGetReservationState(value));
}

TEST_F(SystemApiTest, PersistingACloneChangesTheReservation)
{
    // Request 1 takes 7001 to 7000 and request 0 takes it back. A state of 7002 refuses request 1
    // and stays as it was, but request 2 brings it to 7000.
    const struct {
        ULONG before, request, after;
        Failure failure;
    } cases[] = {
        {7001, 1, 7000, {}},
        {7000, 0, 7001, {}},
        {7002, 1, 7002, frameworkFailure(kWrongTypeOrReserved, 395)},
        {7002, 2, 7000, {}},
    };
    const Handle original;
    // Persisting goes through a copied handle, which must work like the one it was copied from.
    Handle framework = original;
    for (const auto& c : cases) {
        properties()[0x02013000] = c.before;
        PropertyBagHandle clone = bag.Clone();
        clone.SetReservationRequest(c.request);
        // The request is written to the clone alone; the live bag sees nothing until Persist() is
        // called.
        EXPECT_FALSE(bag.HasTag(0x02026000));

        bool answer = false;
        Text details;
        EXPECT_EQ(failureOf([&] { framework.Persist(clone, false, answer, details); }), c.failure);
        EXPECT_EQ(bag.GetReservationState(), c.after);
    }
}

TEST_F(SystemApiTest, ARemoteDeviceIsPersistedByTheFrameworkOfItsOwnSystem)
{
    standin::addSystem(L"10.0.0.7");
    const GUID remote = standin::addDevice(kClassDevice, L"Remote", {}, L"10.0.0.7");
    const PropertyBagHandle live(CvlComPtr<IovSysPropertyBag4>(host.item(*standin::monikerOf(remote))).get());
    PropertyBagHandle clone = live.Clone();
    clone.SetReservationRequest(1);

    bool answer = false;
    Text details;
    // The local framework refuses the clone of a remote device. The one reached through the remote
    // system's folder accepts it, and the live bag shows the change.
    EXPECT_THROW(Handle().Persist(clone, false, answer, details), HResultException);
    Handle(host.item(*standin::monikerOf(kRemoteDeviceFolder, L"10.0.0.7")).get())
        .Persist(clone, false, answer, details);
    EXPECT_EQ(live.GetReservationState(), 7000U);
}

TEST_F(SystemApiTest, TheDetailsOfAFailedPersistArriveUnchanged)
{
    standin::failCall("IovSysFramework::Persist", {.result = kNotResponding});
    // Characters from different scripts, which no detour through a single-byte code page would
    // leave intact.
    standin::model()->system().persistDetails = L"\u30C7\u30D0\u30A4\u30B9 \u00FC";

    bool answer = false;
    Text details;
    try {
        Handle().Persist(bag, false, answer, details);
        // Reached only if nothing was thrown; without it the test would pass unchecked.
        FAIL();
    } catch (const HResultException& exception) {
        EXPECT_EQ(exception.result(), kNotResponding);
        EXPECT_EQ(exception.GetWideMessage(), L"\u30C7\u30D0\u30A4\u30B9 \u00FC");
        // The text arrives twice, as the exception's message and in the output argument, which is
        // filled even though the call throws.
        EXPECT_EQ(details, exception.GetWideMessage());
    }
}

TEST_F(SystemApiTest, AMissingFrameworkOrVersionThrows)
{
    EXPECT_EQ(failureOf<UnexpectedException>([] { Handle(nullptr); }), frameworkFailure(E_UNEXPECTED, 73));
    // An object that is no framework is refused just as null is, with the same place.
    EXPECT_EQ(failureOf<UnexpectedException>([&] { Handle{bag.get()}; }), frameworkFailure(E_UNEXPECTED, 73));
    // The handle is created without trouble; that the framework lacks the interface for this
    // operation shows only when it is called.
    EXPECT_EQ(failureOf([] { Handle().GetBagsByValue3(0); }), frameworkFailure(E_NOINTERFACE, 588));

    standin::failCall("vlsysInstantiateFramework2", {.result = E_ABORT});
    EXPECT_EQ(failureOf([] { Handle(); }), frameworkFailure(E_ABORT, 33));
}

class FrameworkHandleTest : public SystemApiTest, public iNotificationCallback {
protected:
    FrameworkHandleTest() { script->bag = bag.get(); }

    void OnNotification(ULONG value, const Texts& texts) override { onNotification(value, texts); }

    void import(const Handle::Bags* others)
    {
        // Recorded as "Import a #3 null 1 1 *7 1" when others is null: three bags, no others, the
        // value 1, then one number that is 7, and the flag.
        handle.Import(L"a", {bag, bag, bag}, others, 1, {{{7}}}, true, flag, rejected);
    }

    // Declared before handle, which is built from it.
    const CvlComPtr<CVLComObject<ScriptedFramework>> script = CVLComObject<ScriptedFramework>::CreateAddRefed();
    Handle handle{static_cast<IovSysFramework*>(script.get())};
    std::function<void(ULONG, const Texts&)> onNotification;
    Handle::Bags rejected;
    Text details;
    bool flag = false;
};

/// Where an operation stands in its interface's table, counting from 1 after IUnknown's.
template <class Method>
std::size_t positionOf(Method method)
{
    // Relies on the Itanium layout of member pointers, whose first word for a virtual method is
    // its byte offset in the table plus 1. With 8-byte pointers, slot 12 gives 97; 97 / 8 is 12,
    // and 12 - 2 is 10, the position of CreatePropertyBag. The division drops the extra 1.
    return std::bit_cast<std::array<std::size_t, 2>>(method)[0] / sizeof(void*) - 2;
}

TEST_F(FrameworkHandleTest, EveryOperationReachesItsPlaceInTheFrameworkAndNamesItsLine)
{
    using F = IovSysFramework4;
    const auto isBag = [&](const PropertyBagHandle& given) { return given.get() == bag.get(); };
    // The scripted framework gives two bags; looking at the second shows that the list was read
    // beyond its first entry.
    const auto areBags = [&](const Handle::Bags& given) { return given.size() == 2 && isBag(given[1]); };
    const TwoTexts two(L"out1", L"out2");
    Handle& h = handle;

    // Each action says whether it got what the framework gave.
    // clang-format off
    const struct {
        // The name and arguments as the script notes them. An array shows as its length and its
        // first value after a star, so {5, 6} becomes "2 *5".
        const char* call;
        // Fixes the binary layout: a method inserted or moved in the interface changes the
        // positions after it, and callers would land in the wrong slot. The extension's method is
        // counted in its own table, so its 4 does not clash with the other 4.
        std::size_t position, expectedPosition;
        int line;
        // Kept as a function because each action runs twice, once to succeed and once to fail.
        std::function<bool()> action;
    } cases[] = {
        {"CreatePropertyBag", positionOf(&F::CreatePropertyBag), 10, 207, [&] { return isBag(h.CreatePropertyBag()); }},
        {"GetBagsByValue 1", positionOf(&F::GetBagsByValue), 3, 222, [&] { return areBags(h.GetBagsByValue(1)); }},
        {"GetBagsByThreeValues 1 2 3", positionOf(&F::GetBagsByThreeValues), 4, 239,
         [&] { return areBags(h.GetBagsByThreeValues(1, 2, 3)); }},
        {"GetTextsByValue 1", positionOf(&F::GetTextsByValue), 5, 253,
         [&] { return h.GetTextsByValue(1) == Texts{L"x", L"y", L"z"}; }},
        {"GetBagByText a", positionOf(&F::GetBagByText), 6, 279, [&] { return isBag(h.GetBagByText(L"a")); }},
        {"GetObjectsByText a", positionOf(&F::GetObjectsByText), 7, 294,
         [&] { return h.GetObjectsByText(L"a") == Objects(2, bag.get()); }},
        {"RegisterForNotifications a", positionOf(&F::RegisterForNotifications), 8, 321,
         [&] { h.RegisterForNotifications(L"a", *this); return true; }},
        {"SendBagAndValues bag 2 *5 1", positionOf(&F::SendBagAndValues), 9, 346,
         [&] { return h.SendBagAndValues(bag, {5, 6}, true) == S_FALSE; }},
        {"SendTextAndValue a 1", positionOf(&F::SendTextAndValue), 11, 354,
         [&] { h.SendTextAndValue(L"a", 1); return true; }},
        {"GetValue", positionOf(&F::GetValue), 12, 360, [&] { return h.GetValue() == 42; }},
        {"GetTwoTextsByTwoTexts a b", positionOf(&F::GetTwoTextsByTwoTexts), 13, 376,
         [&] { return h.GetTwoTextsByTwoTexts(L"a", L"b") == two; }},
        {"Persist bag 0", positionOf(&F::Persist), 14, 395,
         [&] { h.Persist(bag, false, flag, details); return flag && details == L"out1"; }},
        {"SendThreeTexts a b c", positionOf(&F::SendThreeTexts), 15, 410,
         [&] { h.SendThreeTexts(L"a", L"b", L"c"); return true; }},
        {"GetBag", positionOf(&F::GetBag), 16, 418, [&] { return isBag(h.GetBag()); }},
        {"SendTextAndFlag a 1", positionOf(&F::SendTextAndFlag), 17, 433,
         [&] { h.SendTextAndFlag(L"a", true); return true; }},
        {"GetTextByTextAndTwoValues a 1 2", positionOf(&F::GetTextByTextAndTwoValues), 22, 446,
         [&] { return h.GetTextByTextAndTwoValues(L"a", 1, 2) == L"out1"; }},
        {"GetValueByThreeTextsAndFlag a b 1 c", positionOf(&F::GetValueByThreeTextsAndFlag), 23, 462,
         [&] { return h.GetValueByThreeTextsAndFlag(L"a", L"b", true, L"c") == 42; }},
        {"SendThreeTextsAndFlag a b 1 c", positionOf(&F::SendThreeTextsAndFlag), 24, 479,
         [&] { h.SendThreeTextsAndFlag(L"a", L"b", true, L"c"); return true; }},
        {"SendTwoTexts a b", positionOf(&F::SendTwoTexts), 25, 491, [&] { h.SendTwoTexts(L"a", L"b"); return true; }},
        {"GetValueWithDetails a 1", positionOf(&F::GetValueWithDetails), 26, 507,
         [&] { return h.GetValueWithDetails(L"a", 1, details) == 42 && details == L"out1"; }},
        {"SendFlag 1", positionOf(&F::SendFlag), 27, 515, [&] { h.SendFlag(true); return true; }},
        {"SendTextWithDetails a", positionOf(&F::SendTextWithDetails), 28, 531,
         [&] { h.SendTextWithDetails(L"a", details); return details == L"out1"; }},
        {"GetBagWithDetails a 1 2", positionOf(&F::GetBagWithDetails), 33, 548,
         [&] { return isBag(h.GetBagWithDetails(L"a", 1, 2, details)) && details == L"out1"; }},
        {"GetTextWithDetails a 1", positionOf(&F::GetTextWithDetails), 34, 577,
         [&] { return h.GetTextWithDetails(L"a", 1, details) == L"out1" && details == L"out2"; }},
        {"GetBagsByValue3 1", positionOf(&F::GetBagsByValue3), 35, 588, [&] { return areBags(h.GetBagsByValue3(1)); }},
        {"Import a #3 null 1 1 *7 1", positionOf(&F::Import), 36, 658,
         [&] { import(nullptr); return flag && areBags(rejected); }},
        {"GetTwoTextsByTwoTextsAndValues a b 1 2", positionOf(&F::GetTwoTextsByTwoTextsAndValues), 37, 680,
         [&] { return h.GetTwoTextsByTwoTextsAndValues(L"a", L"b", 1, 2) == two; }},
        {"SendTextAndValueWithDetails a 1", positionOf(&IovSysFrameworkExtension::SendTextAndValueWithDetails), 4, 697,
         [&] { h.SendTextAndValueWithDetails(L"a", 1, details); return details == L"out1"; }},
    };
    // clang-format on

    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.position, c.expectedPosition);

        // Cleared for each case, or the output of an earlier action could make this one look
        // right.
        flag = false;
        details.clear();
        // A success code other than S_OK, which no operation may take for a failure.
        // SendBagAndValues() even has to return it.
        script->result = S_FALSE;
        EXPECT_TRUE(c.action());
        EXPECT_EQ(script->lastCall, c.call);

        script->result = E_ABORT;
        // The same action now has to throw, with the line that belongs to its own operation.
        EXPECT_EQ(failureOf(c.action), frameworkFailure(E_ABORT, c.line));
    }
}

TEST_F(FrameworkHandleTest, FailuresAroundTheCallAreThrownToo)
{
    // The empty list is refused before the framework is called, hence 341 and not the 346 of a
    // failed call.
    EXPECT_EQ(failureOf<InvalidArgException>([&] { handle.SendBagAndValues(bag, {}, false); }),
              frameworkFailure(E_INVALIDARG, 341));

    // The call itself succeeds and the enumeration behind it ends in a failure, which must not
    // pass for a short list. It is reported at the place of the call.
    script->enumeratorEnding = E_ABORT;
    EXPECT_EQ(failureOf([&] { handle.GetTextsByValue(1); }), frameworkFailure(E_ABORT, 253));

    // The bags have to be packed into a collection first; if that cannot be made, the place is 727
    // and not the 658 of the import call.
    standin::failCall("vlsysCreatePropertyBagCollection", {.result = E_ABORT});
    EXPECT_EQ(failureOf([&] { import(nullptr); }), frameworkFailure(E_ABORT, 727));
}

TEST_F(FrameworkHandleTest, ARefusedImportCarriesTheRejectedBags)
{
    script->result = E_ABORT;
    const Handle::Bags others{bag};
    try {
        import(&others);
        FAIL();
    } catch (const ImportException& exception) {
        // The others arrive as a collection of their own, #1, where the table above had null.
        EXPECT_EQ(script->lastCall, "Import a #3 #1 1 1 *7 1");
        EXPECT_TRUE(exception.GetRejectedBags() == ImportException::Bags(2, bag.get()));
    }
}

TEST_F(FrameworkHandleTest, NotificationsReachTheCallbackAndNoExceptionGetsBack)
{
    handle.RegisterForNotifications(L"a", *this);
    const auto handler = script->handler;
    ASSERT_TRUE(handler);
    // Calls the handler as a framework would, with the callback value it was registered under.
    const auto notify = [&] { return handler->Notify(script->callback, 5, threeTexts().get()); };

    std::vector<std::pair<ULONG, Texts>> heard;
    onNotification = [&](ULONG value, const Texts& texts) { heard.emplace_back(value, texts); };
    EXPECT_EQ(notify(), S_OK);
    // A callback that is not the registered one is answered with S_FALSE before the texts are
    // looked at; for the right one, missing texts are E_POINTER.
    EXPECT_EQ(handler->Notify(nullptr, 5, nullptr), S_FALSE);
    EXPECT_EQ(handler->Notify(script->callback, 5, nullptr), E_POINTER);
    // Only the first of the three calls got through to the callback.
    EXPECT_EQ(heard, decltype(heard)(1, {5, {L"x", L"y", L"z"}}));

    // An exception with a result of its own returns that result to the framework.
    onNotification = [](ULONG, const Texts&) { throw InvalidArgException({"", 0}); };
    EXPECT_EQ(notify(), E_INVALIDARG);
    onNotification = [](ULONG, const Texts&) { throw std::bad_alloc(); };
    // Unlike guarded(), which makes E_OUTOFMEMORY of a bad_alloc, the handler answers E_FAIL.
    EXPECT_EQ(notify(), E_FAIL);

    // Copies of a handle share one handler, so a second registration does not create another.
    Handle(handle).RegisterForNotifications(L"b", *this);
    EXPECT_TRUE(script->handler == handler);

    // Unregistering does not throw when the framework reports a failure, and the script has let go
    // of both handler and callback by then.
    script->result = E_ABORT;
    handle.UnregisterForNotifications(L"a");
    EXPECT_FALSE(script->handler);
    EXPECT_EQ(script->callback, nullptr);
}

} // namespace
