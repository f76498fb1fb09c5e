#include "support/vl/tolk/Guid.h"
#include "support/vl/tolk/Paths.h"
#include "support/vl/tolk/SafeInteger.h"
#include "support/vl/tolk/Utf8.h"
#include "support/vl/tolk/osdep/CodePages.h"
#include "support/vl/tolk/osdep/Event.h"
#include "support/vl/tolk/osdep/PerformanceCounter.h"
#include "support/vl/tolk/osdep/RegKey.h"
#include "support/vl/tolk/osdep/SharedLibrary.h"

#include "standins/model/Ledger.h"
#include "tests/fixture/StandInTest.h"

#include <future>

namespace {

constexpr wchar_t kRemoteMachine[] = L"remote-rig";
HKEY remoteRoot = nullptr;
HKEY remoteHive = nullptr;

/// The registry of kRemoteMachine is a key of this one's.
LSTATUS WINAPI connectRegistry(const wchar_t* machine, HKEY hive, HKEY* root)
{
    if (std::wstring_view(machine) != kRemoteMachine)
        return findExport<decltype(connectRegistry)>(GetModuleHandleA("advapi32"), "RegConnectRegistryW")(machine, hive,
                                                                                                          root);
    remoteHive = hive;
    const LSTATUS error = RegOpenKeyExW(hive, L"Software", 0, KEY_READ, root);
    remoteRoot = *root;
    return error;
}

/// The root and the access of the last key that was opened or created, whatever opened it.
struct KeyRequest {
    HKEY parent = nullptr;
    REGSAM access = 0;
    bool operator==(const KeyRequest&) const = default;
};
KeyRequest lastKeyRequest;

void PrintTo(const KeyRequest& request, std::ostream* out)
{
    *out << request.parent << " access 0x" << std::hex << request.access;
}

LSTATUS WINAPI openKey(HKEY parent, const wchar_t* path, DWORD options, REGSAM access, HKEY* key)
{
    lastKeyRequest = {parent, access};
    return findExport<decltype(openKey)>(GetModuleHandleA("advapi32"), "RegOpenKeyExW")(parent, path, options, access,
                                                                                        key);
}

LSTATUS WINAPI createKey(HKEY parent, const wchar_t* path, DWORD reserved, wchar_t* keyClass, DWORD options,
                         REGSAM access, SECURITY_ATTRIBUTES* security, HKEY* key, DWORD* disposition)
{
    lastKeyRequest = {parent, access};
    return findExport<decltype(createKey)>(GetModuleHandleA("advapi32"), "RegCreateKeyExW")(
        parent, path, reserved, keyClass, options, access, security, key, disposition);
}

} // namespace

// There is no second machine to connect to, so in this program the import itself leads here.
decltype(connectRegistry)* importedRegConnectRegistryW asm("__imp__RegConnectRegistryW@12") = connectRegistry;
// Which hive and view a key is opened in shows only in the call; these pass every call on.
decltype(openKey)* importedRegOpenKeyExW asm("__imp__RegOpenKeyExW@20") = openKey;
decltype(createKey)* importedRegCreateKeyExW asm("__imp__RegCreateKeyExW@36") = createKey;

namespace {

using namespace vl::tolk;
using namespace vl::tolk::exception;
using namespace vl::tolk::osdep;
using namespace std::literals;

using TolkExceptions = StandInTest;
using TolkStrings = StandInTest;
using TolkConversions = StandInTest;
using TolkPaths = StandInTest;
using TolkSystem = StandInTest;

/// "file:line" of the exception that `body` throws, with the error number if it has one.
template <class Expected, class Body>
std::string thrownBy(Body body)
{
    try {
        body();
    } catch (const Expected& thrown) {
        const std::string where = thrown.file() + ":"s + std::to_string(thrown.line());
        const auto* system = dynamic_cast<const OSException*>(&thrown);
        return system ? where + " error " + std::to_string(system->osError()) : where;
    }
    return "nothing";
}

std::pair<std::wstring, int> stateOf(const WString& text)
{
    EXPECT_EQ(*text.End(), L'\0');
    return {text.str(), text.Capacity()};
}

#define EXPECT_STRING(text, content, capacity) EXPECT_EQ(stateOf(text), std::pair(std::wstring(content), capacity))

TEST_F(TolkExceptions, EachClassHasItsTextAndCode)
{
    const auto expect = [](const Exception& thrown, const char* text, std::uint32_t code) {
        EXPECT_STREQ(thrown.what(), text);
        EXPECT_EQ(static_cast<std::uint32_t>(thrown.code()), code) << text;
    };
    const SourceLocation here{"unit", 1};
    expect(Exception(here), "unspecified exception", 0xFFFFFFFF);
    expect(InvalidArgument(here), "Invalid argument(s)", 0x8ABC700F);
    expect(NotImplemented(here), "Not implemented", 0x80004001);
    expect(OutOfRange(here), "Out of range", 0x8ABC7007);
    expect(BufferOverflow(here), "Buffer overflowed", 0x8ABC7017);
    expect(InvalidLocale(here), "Invalid locale", 0x8ABC7024);
    expect(InitializationFailure(here), "Initialization failed", 0x8ABC7010);
    expect(OSException(), "Unknown error", 42);

    std::optional<OutOfRange2> original(std::in_place, here, "detail");
    const OutOfRange2 copy = *original;
    original.reset();
    expect(copy, "Out of range: detail", 0x8ABC7007);
}

TEST_F(TolkExceptions, AWindowsErrorHasTheSystemsTextAndACodeOfItsOwn)
{
    const std::pair<int, int> codes[] = {{0, 0},  {2, 7},   {3, 7},     {15, 7},  {4, 11}, {5, 0x80070005}, {6, 1},
                                         {87, 1}, {8, 2},   {14, 2},    {11, 23}, {16, 8}, {19, 8},         {32, 8},
                                         {33, 8}, {20, 37}, {23, -508}, {38, 4},  {39, 9}, {80, -98},       {1234, 42}};
    for (const auto& [error, code] : codes)
        EXPECT_EQ(WinError({}, error).code(), code) << error;

    SetLastError(5);
    const WinError denied(SourceLocation{});
    EXPECT_EQ(denied.osError(), 5);
    EXPECT_THAT(denied.what(), testing::AnyOf("Access denied"s, "Access is denied"s));
    EXPECT_STREQ(WinError({}, 0x2FFF1234).what(), "Unknown error");
}

TEST_F(TolkStrings, SizesThatWouldWrapAreRefused)
{
    EXPECT_EQ(SafeInteger::Add(0xFFFFFFFE, 1), 0xFFFFFFFF);
    EXPECT_EQ(SafeInteger::Multiply(0xFFFF, 0x10001), 0xFFFFFFFF);
    EXPECT_EQ(SafeInteger::Double(0x7FFFFFFF), 0xFFFFFFFE);
    EXPECT_EQ(thrownBy<OutOfRange>([] { SafeInteger::Multiply(0x10000, 0x10000); }), "vl/tolk/SafeInteger:163");
    EXPECT_EQ(thrownBy<OutOfRange>([] { WString(L"a").Append(0xFFFFFFFF, L'x'); }), "vl/tolk/SafeInteger:125");
    EXPECT_EQ(thrownBy<OutOfRange>([] { WString().Append(0x80000000, L'x'); }), "vl/tolk/SafeInteger:194");
}

TEST_F(TolkStrings, TheBufferGrowsByDoublingAndShrinksBelowHalf)
{
    EXPECT_STRING(WString(), L"", 0);
    EXPECT_STRING(WString(L"ab") + L"cde", L"abcde", 5);

    WString text = L"abc";
    text.Append(1, L'd');
    EXPECT_STRING(text, L"abcd", 8);
    EXPECT_STRING(WString(text), L"abcd", 4);
    text = L"0123456789";
    EXPECT_STRING(text, L"0123456789", 10);
    text = L"01234";
    EXPECT_STRING(text, L"01234", 10);
    text = L"0123";
    EXPECT_STRING(text, L"0123", 4);
    text = nullptr;
    EXPECT_STRING(text, L"", 0);
}

TEST_F(TolkStrings, WithoutMemoryToDoubleItGrowsExactlyAndWithNoneItStaysAsItWas)
{
    WString text = L"abc";
    standin::failNthAllocation(1);
    text.Append(L"d");
    EXPECT_STRING(text, L"abcd", 4);

    standin::failNthAllocation(1);
    EXPECT_THAT([&] { text = L"something longer"; }, testing::ThrowsMessage<std::bad_alloc>("bad allocation"s));
    EXPECT_STRING(text, L"abcd", 4);
}

TEST_F(TolkStrings, ASourceMayLieInTheStringItself)
{
    WString text = L"0123456789";
    text.Assign(text.At(7), 3);
    EXPECT_STRING(text, L"789", 3);
    text.Assign(text.CStr(), 1);
    EXPECT_STRING(text, L"789", 3);
    text.Append(text.At(1));
    text.Append(text, 4, 100);
    text.Append(text, 7, 1);
    EXPECT_EQ(text.str(), L"789899");

    std::wstring expected = text.str();
    for (int i = 0; i < 12; ++i) {
        const WString inTheWay = text;
        text.Append(text);
        expected += expected;
    }
    EXPECT_TRUE(text.view() == expected);
}

TEST_F(TolkStrings, ErasingSearchingAndCuttingStayInsideTheText)
{
    WString text = L"0123456789";
    text.Erase(10, 5, true);
    text.Erase(1, 6, false);
    EXPECT_STRING(text, L"0789", 10);
    text.Erase(3, WString::npos, true);
    EXPECT_STRING(text, L"078", 3);
    EXPECT_EQ(thrownBy<OutOfRange2>([&] { text.Erase(4, 0, false); }), R"(vl\tolk\StringBase:1355)");

    text = L"a.b.c";
    EXPECT_EQ(text.Find(L'.', 2), 3u);
    EXPECT_EQ(text.Find(L'\0', 5), 0xFFFFFFFF);
    EXPECT_EQ(text.ReverseFind(L"."), 3u);
    EXPECT_EQ(text.ReverseFind(L".", 2), 1u);
    EXPECT_EQ(text.ReverseFind(L"a.b.c."), 0xFFFFFFFF);
    EXPECT_STRING(text.Substr(2), L"b.c", 3);
    EXPECT_STRING(text.Substr(2, 10), L"b.c", 3);
    EXPECT_STRING(text.Substr(1, 2), L".b", 2);
    EXPECT_THROW(text.Substr(6), OutOfRange);
}

TEST_F(TolkStrings, ComparisonIgnoresCaseAndTakesNullAsEmpty)
{
    EXPECT_EQ(CompareNoCase(nullptr, L""), 0);
    EXPECT_EQ(CompareNoCase(L"a", L"B"), -1);
    EXPECT_EQ(CompareNoCase(L"B", nullptr), 1);
    EXPECT_TRUE(WString(L"Äb").EqualsNoCase(L"äB"));
    EXPECT_FALSE(String("a").EqualsNoCase("b"));
}

TEST_F(TolkConversions, Utf8EncodesEachUnitOnItsOwnAndOnlyWhole)
{
    const wchar_t text[] = L"\x7F\x80\x7FF\x800\xD83D\xDE00";
    const wchar_t* const end = text + 6;
    EXPECT_EQ(Utf8LengthOfText(text), 14u);
    EXPECT_EQ(Utf8LengthOfText(nullptr), 0u);
    EXPECT_EQ(Utf8Length(text, end, 7), 5u);
    EXPECT_EQ(Utf8Length(end, text), 0u);

    char bytes[15]{};
    EXPECT_EQ(WideToUtf8Buffer(text, end, bytes, bytes + 14), 14u);
    EXPECT_STREQ(bytes, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\xA0\xBD\xED\xB8\x80");

    const wchar_t* input = text;
    EXPECT_EQ(WideToUtf8(input, end, bytes, bytes + 7), 5u);
    EXPECT_EQ(input, text + 3);
    EXPECT_EQ(thrownBy<BufferOverflow>([&] { WideToUtf8Buffer(text, end, bytes, bytes + 13); }),
              R"(vl\tolk\WideToUtf8:267)");
    EXPECT_EQ(thrownBy<InvalidArgument>([&] { WideToUtf8(input, end, bytes + 1, bytes); }),
              R"(vl\tolk\WideToUtf8:235)");
}

TEST_F(TolkConversions, CodePagesAreChosenByName)
{
    EXPECT_EQ(GetCodePageID("US-ASCII"), 20127u);
    EXPECT_EQ(thrownBy<InvalidLocale>([] { GetCodePageID("us-ascii"); }), R"(vl\tolk\osdep\_GetCodePageID:58)");
    EXPECT_STRING(WString("caf\xE9"), L"café", 4);
    EXPECT_STRING(WString(""), L"", 0);
    EXPECT_EQ(String(WString(L"café")).str(), "caf\xE9");

    const char japanese[] = "\x93\xFA\x96\x7B";
    wchar_t wide[4]{};
    wchar_t* wideEnd = wide + 4;
    EXPECT_EQ(AnsiToWideLength(japanese, japanese + 4, "cp932"), 2u);
    EXPECT_EQ(AnsiToWide(japanese, japanese + 4, "cp932", wide, wideEnd), 2u);
    EXPECT_EQ(std::wstring(wide, wideEnd), L"日本");

    for (const int room : {0, 3}) {
        char bytes[4];
        char* bytesEnd = bytes + room;
        EXPECT_EQ(thrownBy<WinError>([&] { WideToAnsi(wide, wideEnd, "cp932", bytes, bytesEnd); }),
                  R"(vl\tolk\osdep\WideToAnsi:178 error 122)");
    }
}

TEST_F(TolkPaths, AreTakenApart)
{
    const struct {
        const wchar_t* path;
        bool isAbsolute;
        const wchar_t* parent;
        const wchar_t* file;
    } cases[] = {
        {LR"(C:\dir\file.txt)", true, LR"(C:\dir)", L"file.txt"},
        {LR"(C:\dir\\)", true, LR"(C:\dir)", L""},
        {LR"(AB:\x)", true, L"AB:", L"x"},
        {LR"(ABC:\x)", false, L"ABC:", L"x"},
        {LR"(1:\)", false, L"1:", L""},
        {LR"(C:\)", true, LR"(C:\)", L""},
        {LR"(\\server\share)", true, LR"(\\server)", L"share"},
        {LR"(\x)", false, L"", L"x"},
        {L"C:", false, L"C:", L""},
        {L"C:x", false, L"C:", L"C:x"},
        {L"name", false, L"", L"name"},
        {L"", false, L"", L""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(IsAbsolutePath(row.path), row.isAbsolute);
        EXPECT_EQ(GetParentDirectory(row.path).str(), row.parent);
        EXPECT_EQ(GetFileName(row.path).str(), row.file);
    }
}

TEST_F(TolkPaths, AreNormalised)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {LR"(C:\a\.\b\..\c)", LR"(C:\a\c)"}, {LR"(C:\a\b\..\..\c.gx)", LR"(C:\c.gx)"},
        {LR"(C:\a\.\)", LR"(C:\a\)"},        {LR"(C:\a\..)", LR"(C:\)"},
        {LR"(C:\a\\b\\)", LR"(C:\a\\b\\)"},  {LR"(\\srv\share\.\x)", LR"(\\srv\share\x)"},
        {LR"(\\srv\..\..\x)", L""},          {LR"(C:\a\..\..\b)", L""},
        {LR"(C:\a\...\..\b)", L""},          {LR"(a\b)", L""},
    };
    for (const auto& [path, normalised] : cases)
        EXPECT_EQ(NormalizePath(path).str(), normalised) << path;
}

TEST_F(TolkSystem, AManualResetEventReleasesEveryWait)
{
    const Event event(true, false);
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), 258u);
    const auto setter = std::async(std::launch::async, [&] { event.Set(); });
    event.Wait();
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), 0u);
}

TEST_F(TolkSystem, ARegistryKeyLiesBelowTheMakersAndReadsOnlyNumbers)
{
    const wchar_t key[] = LR"(Software\Vorlane\Sample)";
    registry.setNumber(key, L"Number", 7);
    registry.setText(key, L"FourBytesOfText", L"1");

    const RegKey sample(RegKey::Root::LocalMachine, L"Sample", true, false);
    EXPECT_EQ(sample.ReadDword(L"Number", 9), 7u);
    EXPECT_EQ(sample.ReadDword(L"FourBytesOfText", 9), 9u);
    EXPECT_EQ(sample.ReadDword(L"Missing", 9), 9u);
    EXPECT_EQ(RegKey(RegKey::Root::LocalMachine, key, true, false, L"").ReadDword(L"Number", 9), 7u);
}

TEST_F(TolkSystem, EachRootCodeOpensItsHiveInItsView)
{
    const struct {
        RegKey::Root root;
        HKEY hive;
        REGSAM view;
    } cases[] = {
        {RegKey::Root{0}, HKEY_CURRENT_USER, 0},      {RegKey::Root{1}, HKEY_LOCAL_MACHINE, 0},
        {RegKey::Root{2}, HKEY_CLASSES_ROOT, 0},      {RegKey::Root{3}, HKEY_USERS, 0},
        {RegKey::Root{4}, HKEY_LOCAL_MACHINE, 0x200}, {RegKey::Root{5}, HKEY_LOCAL_MACHINE, 0x100},
    };
    for (const auto& [root, hive, view] : cases) {
        SCOPED_TRACE(static_cast<int>(root));
        // Whether the key exists does not matter here.
        const auto open = [&, root](bool readOnly, bool create) {
            lastKeyRequest = {};
            thrownBy<WinError>([&] { RegKey(root, L"Sample", readOnly, create); });
            return lastKeyRequest;
        };
        EXPECT_EQ(open(true, false), (KeyRequest{hive, 0x20009 | view}));
        EXPECT_EQ(open(false, false), (KeyRequest{hive, 0x2000F | view}));
        EXPECT_EQ(open(true, true), (KeyRequest{hive, 0x2000F | view}));

        // Another machine's registry is connected to in the same hive.
        remoteHive = nullptr;
        thrownBy<WinError>([&] { RegKey(root, L"Sample", true, false, nullptr, kRemoteMachine); });
        EXPECT_EQ(remoteHive, hive);
    }
}

// Without the private registry, in which only volatile keys can be created and the machine has no name.
TEST(TolkRegistry, AKeyIsCreatedOnlyOnRequestAndCanBeOpenedByMachineName)
{
    const std::wstring path = LR"(Software\Test)" + std::to_wstring(GetCurrentProcessId());
    const ScopeExit cleanUp([&] { RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str()); });
    const auto open = [&](bool create, const wchar_t* machine) {
        return thrownBy<WinError>([&] { RegKey(RegKey::Root::CurrentUser, path.c_str(), true, create, L"", machine); });
    };
    wchar_t machine[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = std::size(machine);
    ASSERT_TRUE(GetComputerNameW(machine, &size));

    EXPECT_EQ(open(false, machine), R"(vl\tolk\osdep\RegKey:191 error 2)");
    EXPECT_EQ(open(true, nullptr), "nothing");
    EXPECT_EQ(open(false, machine), "nothing");
    EXPECT_THAT(open(false, L"no such machine"), testing::StartsWith(R"(vl\tolk\osdep\RegKey:159)"));
}

TEST(TolkRegistry, ARemoteRootIsClosedWithItsKeyAndWhenTheKeyCannotBeOpened)
{
    const auto open = [](const wchar_t* key) {
        return RegKey(RegKey::Root::LocalMachine, key, true, false, L"", kRemoteMachine);
    };
    const auto isRootOpen = [] {
        return RegQueryValueExW(remoteRoot, L"Missing", nullptr, nullptr, nullptr, nullptr) != ERROR_INVALID_HANDLE;
    };
    {
        const RegKey key = open(L"Microsoft");
        EXPECT_TRUE(isRootOpen());
    }
    EXPECT_FALSE(isRootOpen());

    EXPECT_EQ(thrownBy<WinError>([&] { open(L"Missing"); }), R"(vl\tolk\osdep\RegKey:191 error 2)");
    EXPECT_FALSE(isRootOpen());
}

TEST_F(TolkSystem, ALibraryIsFreedOnlyByItsOwner)
{
    EXPECT_EQ(AppendDllExtension(LR"(C:\x.y\lib)").str(), LR"(C:\x.y\lib.dll)");
    for (const wchar_t* unchanged : {L"mpr.dll", L"", LR"(C:\x\)"})
        EXPECT_EQ(AppendDllExtension(unchanged).str(), unchanged);

    const WString path(PROBE_FILE);
    {
        SharedLibrary library(path, true, false);
        EXPECT_NE(library.GetSymbol(L"probeModule", false), nullptr);
        EXPECT_EQ(library.GetSymbol("absent", true), nullptr);
        const auto require = [&] { library.GetSymbol("absent", false); };
        EXPECT_EQ(thrownBy<WinError>(require), R"(vl\tolk\osdep\SharedLibrary:175 error 127)");
        library.Unload();
        EXPECT_EQ(thrownBy<WinError>(require), R"(vl\tolk\osdep\SharedLibrary:165 error 9999)");
        library.Load();
        EXPECT_NE(GetModuleHandleA("probe.dll"), nullptr);
    }
    EXPECT_EQ(GetModuleHandleA("probe.dll"), nullptr);

    SharedLibrary(path, false, false).GetSymbol("probeModule", false);
    EXPECT_TRUE(UniqueModule(GetModuleHandleA("probe.dll")));
}

TEST_F(TolkSystem, GuidsAreNewAndReplaceATextWithTheirRegistryForm)
{
    EXPECT_NE(GUID(vl::tolk::MakeGUID()), GUID(vl::tolk::MakeGUID()));
    WString text = L"old";
    Guid::ToString({0xAB, 0xC, 0xD, {1, 2, 3, 4, 5, 6, 7, 0xEF}}, text);
    EXPECT_EQ(text.str(), L"{000000AB-000C-000D-0102-0304050607EF}");
}

TEST_F(TolkSystem, TheClockStaysExactBeyondSixtyFourBits)
{
    EXPECT_EQ(PerformanceCounter::ToUnits(9'000'000'000'000'002, 3'000'000'000, 1), 3'000'000'000'000'000u);
    EXPECT_EQ(PerformanceCounter::ToUnits(7, 3, 100), 23'333'333u);

    const PerformanceCounter clock;
    const std::uint64_t before = clock.Now(1000);
    const std::uint64_t ticks = clock.Now(100);
    EXPECT_GT(before, 0u);
    EXPECT_LE(before, ticks / 10);
    EXPECT_LE(ticks / 10, clock.Now(1000));
}

} // namespace
