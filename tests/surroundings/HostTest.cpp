#include "framework/provider/Provider.h"
#include "standins/broker/Panels.h"
#include "surroundings/driver/Status.h"
#include "surroundings/errors/ErrorBoxes.h"
#include "surroundings/errors/StatusTexts.h"
#include "surroundings/host/HostServices.h"
#include "surroundings/host/ResourceTexts.h"
#include "surroundings/host/Targets.h"
#include "surroundings/installation/Help.h"
#include "surroundings/installation/Language.h"
#include "tests/fixture/StandInTest.h"

using namespace nProviderUtils;
using namespace standin;
using namespace testing;
using namespace tTKFuiProviderUtils;

namespace {

bool brokerLibraryIsMissing = false;

HMODULE WINAPI loadLibrary(const char* name, HANDLE file, DWORD flags)
{
    const bool missing = brokerLibraryIsMissing && std::string_view(name).ends_with("vlovkimp.dll");
    return missing ? nullptr : LoadLibraryExW(widen(name).c_str(), file, flags);
}

} // namespace

// The broker's library lies beside this program, so it can only be hidden at the import.
HMODULE(WINAPI* importedLoadLibraryExA)(const char*, HANDLE, DWORD) asm("__imp__LoadLibraryExA@12") = loadLibrary;

namespace {

class WithHost : public StandInTest {
protected:
    WithHost()
    {
        CovProvider::s_hResources = GetModuleHandleW(nullptr);
        tStatus2 status;
        initLanguage(status);
        host.connect(provider.get());
        setStatus(failure, -200);
    }

    ~WithHost() override { host.disconnect(); }

    HostServicesPtr services() const { return provider->GetHostServices(); }

    const CvlComPtr<CovProvider> provider = CVLComObject<CovProvider>::CreateAddRefed();
    tStatus2 failure;
};

using HostServices = WithHost;

TEST_F(HostServices, ReachTheHostThatTheyAreGiven)
{
    EXPECT_EQ(getMainWindow(services()), host.mainWindow());
    notifyItem(services(), makeMoniker(nullptr, kDeviceFolder), 0x840);
    EXPECT_THAT(host.log().notifications, ElementsAre(Notification{L"", kDeviceFolder, 0x840}));

    host.answerWith({IDNO});
    EXPECT_EQ(askUser(services(), 26, 75, MB_YESNO), IDNO);
    EXPECT_THAT(host.log().messages, ElementsAre(ShownMessage{L"Configuration", L"Error", MB_YESNO}));
    failCall("IovHostServices::MessageBox");
    EXPECT_EQ(askUser(services(), 26, 75, MB_YESNO), 0);
}

using WithoutProvider = StandInTest;

TEST_F(WithoutProvider, WithoutServicesNothingReachesAHost)
{
    EXPECT_EQ(getMainWindow(nullptr), nullptr);
    EXPECT_EQ(askUser(nullptr, L"Sure?", L"", MB_YESNO), 0);
    showMessageBox(nullptr, 26, 75, MB_OK);
    notifyItem(nullptr, VLIM(), 1);
    EXPECT_FALSE(isLinuxTarget(nullptr, VLIM()));
    EXPECT_THAT(host.log().messages, IsEmpty());
}

TEST_F(HostServices, TextsTakeArgumentsOfAnyLengthAsTheyAre)
{
    const std::wstring name = L"%s%d%n\u72B6" + std::wstring(5000, L'x');
    EXPECT_THAT(formatResourceText(278, name), EndsWith(L"default values:\n\n" + name));
    EXPECT_THAT(formatResourceText(289, -50150), AllOf(HasSubstr(L"-50150"), Not(HasSubstr(L"%"))));
}

TEST_F(HostServices, HelpThatDoesNotOpenIsReported)
{
    tTelvoCallerStatus caller{.code = -1};
    EXPECT_EQ(nTelvoHelpUtils::showHelpTopic(services(), L"C:\\missing.chm", &caller), S_OK);
    EXPECT_EQ(nTelvoHelpUtils::showHelpTopic(services(), L"C:\\missing.chm", nullptr), E_POINTER);
    EXPECT_THAT(host.log().messages, IsEmpty());

    caller.code = 0;
    EXPECT_EQ(nTelvoHelpUtils::showHelpTopic(services(), L"C:\\missing.chm", &caller), S_OK);
    EXPECT_THAT(host.log().messages,
                ElementsAre(FieldsAre(StartsWith(L"Failed to launch help file.  You"), L"", 0x10)));
}

using Targets = WithHost;

TEST_F(Targets, AreLocalByTheirMachineName)
{
    const struct {
        const wchar_t* machine;
        bool local;
        const wchar_t* hostName;
    } cases[] = {{nullptr, true, L""},
                 {L"127.0.0.1:80", true, L"127.0.0.1"},
                 {L"127.0.0.1::RT::rt1", false, L"127.0.0.1"},
                 {L"10.0.0.5", false, L"10.0.0.5"}};
    for (const auto& [machine, local, hostName] : cases) {
        const VLIM moniker = makeMoniker(machine, kDeviceFolder);
        EXPECT_EQ(isLocalTarget(moniker), local) << machine;
        EXPECT_EQ(getTargetHostName(moniker), hostName);
    }
}

TEST_F(Targets, RunLinuxWhenTheirSystemSaysSo)
{
    addSystem(L"10.0.0.5", L"Vorlane Linux RT");
    addSystem(L"10.0.0.6", L"linux");
    const VLIM onLinux = makeMoniker(L"10.0.0.5", kRemoteNetworkFolder);
    EXPECT_TRUE(isLocalOrLinuxTarget(provider->GetHost().get(), onLinux));
    EXPECT_TRUE(isLocalOrLinuxTarget(provider->GetHost().get(), makeMoniker(nullptr, kNetworkFolder)));
    EXPECT_FALSE(isLocalOrLinuxTarget(provider->GetHost().get(), makeMoniker(L"10.0.0.6", kRemoteNetworkFolder)));

    for (const char* step : {"IovHost::GetItemUI", "IovSystemItem::GetSystemObject", "IovSystemInfo::GetOSText"}) {
        failCall(step, {.times = 1});
        EXPECT_FALSE(isLinuxTarget(provider->GetHost().get(), onLinux)) << step;
    }
}

TEST_F(Targets, HaveAFolderItemThatListsTheirSoftware)
{
    addSystem(L"10.0.0.5");
    model()->system(L"10.0.0.5").components = {L"Telvo", L"other"};

    CvlComPtr<IUnknown> folder;
    EXPECT_EQ(getTargetSystemItem(&host, L"", folder), S_OK);
    EXPECT_TRUE(isSameObject(folder.get(), host.item(makeMoniker(nullptr, kDeviceFolder)).get()));
    EXPECT_EQ(callCount("IovHost::CheckItem"), 0);
    EXPECT_TRUE(hasSoftwareComponent(folder.get(), L"telvo"));

    EXPECT_EQ(getTargetSystemItem(&host, L"10.0.0.5::RT::box", folder), S_OK);
    EXPECT_TRUE(isSameObject(folder.get(), host.item(makeMoniker(L"10.0.0.5", kRemoteDeviceFolder)).get()));
    EXPECT_FALSE(hasSoftwareComponent(folder.get(), L"telvo"));
    EXPECT_TRUE(hasSoftwareComponent(folder.get(), L"other"));

    failCall("IovHost::CheckItem", {.result = E_ACCESSDENIED});
    EXPECT_EQ(getTargetSystemItem(&host, L"10.0.0.5", folder), E_ACCESSDENIED);
    EXPECT_FALSE(folder);
    EXPECT_FALSE(hasSoftwareComponent(nullptr, L"telvo"));
}

using ErrorTexts = WithHost;

TEST_F(ErrorTexts, FillTheRecordsOfCallersAndJobs)
{
    tTelvoAsyncJobResult job{.size = 0};
    fillAsyncJobStatus(failure, &job);
    EXPECT_EQ(job.size, 36u);
    EXPECT_EQ(job.code, -200);
    EXPECT_EQ(CvlBStr(job.description, true).str(), L"Status -200");
    EXPECT_EQ(CvlBStr(job.report, true).str(), L"Code -200 from vltkfuiu (nVLLESR100::tPVEnglishStringPack)");

    failCall("getStatusString");
    tTelvoCallerStatus caller{.size = 0};
    fillCallerStatus(failure, &caller);
    EXPECT_EQ(caller.size, 16u);
    EXPECT_EQ(CvlBStr(caller.description, true), CvlBStr(L""));
    EXPECT_THAT(CvlBStr(caller.report, true).str(), StartsWith(L"Code -200"));
    fillCallerStatus(failure, nullptr);
}

TEST_F(ErrorTexts, TheReservationBoxLeavesItsSourceOut)
{
    showReserveErrorBox(services(), 260, L"Busy");
    const wchar_t* text = L"The network device could not be reserved.  The error report from the device driver is as "
                          L"follows:\n\n\nBusy";
    EXPECT_THAT(host.log().messages, ElementsAre(ShownMessage{text, L"Error", 0x10}));
}

TEST_F(ErrorTexts, TheBoxShowsWhatThePanelMakesOfTheReport)
{
    showErrorBox(services(), 235, 26, failure);
    const wchar_t* text = L"Create New Failed\nError -200 occurred at Configuration\n"
                          L"Code -200 from vltkfuiu (nVLLESR100::tPVEnglishStringPack)";
    EXPECT_THAT(host.log().messages, ElementsAre(ShownMessage{text, L"Error", 0x10}));

    showErrorBox(services(), 235, 59, tStatus2());
    EXPECT_THAT(writesTo(L"errHandlerCaller.gxt"),
                IsSupersetOf({"Code: i32 0", "Source: string \nCode 0 (nVLLESR100::tPVEnglishStringPack)",
                              "language: string english"}));
    EXPECT_THAT(requestedVersions(), ElementsAre(0x700, 0x700));
    EXPECT_THAT(optionsBlocks(), ElementsAre(ElementsAre(3, 16, 0, 0)));
}

TEST_F(ErrorTexts, WithoutABrokerOrItsPanelTheMessageIsTheDescription)
{
    for (const char* call : {"VlOvkGetPVBroker", "IvlPVBroker::OpenGXRef"}) {
        failCall(call, {.times = 1});
        EXPECT_EQ(getErrorMessage(L"Source", failure), L"Status -200") << call;
    }
}

using ErrorTextsIsolated = WithHost;

TEST_F(ErrorTextsIsolated, WithoutTheBrokersLibraryTheBoxShowsTheDescription)
{
    brokerLibraryIsMissing = true;
    const ScopeExit restore([] { brokerLibraryIsMissing = false; });
    showErrorBox(services(), 235, 38, failure);
    EXPECT_THAT(host.log().messages, ElementsAre(ShownMessage{L"Create New Failed\nStatus -200", L"Error", 0x10}));
}

} // namespace
