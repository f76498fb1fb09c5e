#include "panels/Broker.h"
#include "panels/GXPropSheet.h"
#include "panels/GXTKFItemView.h"
#include "panels/shared/ModalGX2.h"
#include "surroundings/driver/Sessions.h"
#include "tests/panels/PanelFixture.h"

using namespace standin;
using namespace testing;

namespace {

class BrokerOptions;

/// What a window that hosts a panel writes to it: the window's own writes always pass the full options block, and those
/// of its bases the panel windows' block.
struct HostingWindow {
    const char* name;
    PanelKind kind;
    void (BrokerOptions::*open)();
    std::vector<std::pair<const char*, bool>> writes; ///< each control, and whether the window itself writes it
    int rounds = 1; ///< the modal window writes its controls again once its frame has taken the front panel
    /// Other calls, by operation and control, that only the window or only its bases make, and which of the two.
    std::vector<std::pair<const char*, bool>> calls;
};

void PrintTo(const HostingWindow& window, std::ostream* out)
{
    *out << window.name;
}

/// The panel windows' block is process-wide and changes only once.
class BrokerOptions : public PanelFixture, public WithParamInterface<HostingWindow> {
public:
    void openModal()
    {
        script().user = {user::pressesOk};
        CModalGX2 modal("Test.gxt", openObject(device).get(), 11, 22, provider->hostLink(), mainWindow, status);
        EXPECT_EQ(modal.RunModal(), 1);
    }

    void openItemDisplay()
    {
        const CvlComPtr<CovItemUI> item = makeItem();
        item->Bind("{0A1B2C3D-0000-4000-8000-00000000ABCD}"_guid, openObject(device).get(), nullptr, provider.get());
        const auto view = CVLComObject<CovGXTKFItemView>::CreateAddRefed();
        view->InitWithError(item.get(), 11, 22, L"Test.gxt", -11134, L"It broke.");
        HWND window = nullptr;
        EXPECT_EQ(view->OvkCreateWindow(mainWindow, &window), S_OK);
        view->DestroyWindow();
    }

    void openPage()
    {
        script().user = {pressesSheetButton(IDOK)};
        const UniqueConfigHandle config{pvInitializeSessionWithURL("", status.codeWord())};
        CGXPropSheet sheet(openObject(device).get(), config.get(), 22, "data", provider->hostLink(), mainWindow);
        sheet.AddPage("Test.gxt");
        EXPECT_EQ(sheet.DoModal(), IDOK);
    }

protected:
    PanelScript& script() { return panelScript(L"Test.gxt"); }

    void open()
    {
        resetPanels();
        definePanel(L"Test.gxt", GetParam().kind);
        (this->*GetParam().open)();
    }
};

using BrokerOptionsIsolated = BrokerOptions;

TEST_P(BrokerOptionsIsolated, OfTheWindowAndOfItsBasesBeforeAndAfterTheProviderIsInitialised)
{
    if (pumpsOnEveryCall() && GetParam().open == &BrokerOptions::openModal)
        GTEST_SKIP() << "the user may end the dialog in a call of the frame's opening, and so hide it earlier";
    const auto expected = [](const char* bases) {
        std::vector<std::string> lines;
        for (int round = 0; round < GetParam().rounds; ++round) {
            for (const auto& [control, own] : GetParam().writes)
                lines.push_back(std::string(control) + ": " + (own ? "3 16 0 0" : bases));
        }
        return lines;
    };
    const bool hasBases = std::ranges::count(GetParam().writes, false, &std::pair<const char*, bool>::second) > 0;

    const auto expectCalls = [](const char* bases) {
        const auto calls = optionsOfCalls();
        for (const auto& [call, own] : GetParam().calls) {
            const std::string name = std::string(call) + ": ";
            EXPECT_THAT(calls, Contains(StartsWith(name)));
            EXPECT_THAT(calls, Each(AnyOf(Not(StartsWith(name)), name + (own ? "3 16 0 0" : bases))));
        }
    };

    open();
    expectCalls("3 0 0 0");
    EXPECT_THAT(optionsOfWritesTo(L"Test.gxt"), ElementsAreArray(expected("3 0 0 0")));
    if (hasBases)
        EXPECT_THAT(optionsBlocks(), UnorderedElementsAre(ElementsAre(3, 0, 0, 0), ElementsAre(3, 16, 0, 0)));
    else
        EXPECT_THAT(optionsBlocks(), ElementsAre(ElementsAre(3, 16, 0, 0)));

    CompletePanelWindowOptions();
    open();
    expectCalls("3 16 0 0");
    EXPECT_THAT(optionsOfWritesTo(L"Test.gxt"), ElementsAreArray(expected("3 16 0 0")));
    EXPECT_THAT(optionsBlocks(), ElementsAre(ElementsAre(3, 16, 0, 0)));
}

INSTANTIATE_TEST_SUITE_P(, BrokerOptionsIsolated,
                         Values(HostingWindow{"ModalWindow",
                                              PanelKind::Dialog,
                                              &BrokerOptions::openModal,
                                              {{"ovGXRef", false},
                                               {"ovDefaultDir", false},
                                               {"tarvenHandle", true},
                                               {"Dispatcher", true},
                                               {"Dispatch Data", true},
                                               {"OVS Object", true},
                                               {"language", true},
                                               {"ovFPIsShown", false}},
                                              2,
                                              {{"GetU32Control tarvenHandle", true},
                                               {"GetBoolControl showProgressBar", true},
                                               {"GetU32Control parentGXRef", true},
                                               {"GetU32Control boxType", true},
                                               {"OpenGXRef", false},
                                               {"InitGXRef", false},
                                               {"RunGX", false},
                                               {"GetFrontPanelBounds", false},
                                               {"EmbedFrontPanel", false},
                                               {"AttachFrontPanel", false},
                                               {"GetI32Control ovFPMinWidth", false},
                                               {"GetI32Control ovFPMinHeight", false},
                                               {"SetFrontPanelOpen", false},
                                               {"CloseGXRef", false}}},
                                HostingWindow{"ItemDisplay",
                                              PanelKind::View,
                                              &BrokerOptions::openItemDisplay,
                                              {{"ovGXRef", false},
                                               {"ovDefaultDir", false},
                                               {"ovFPWindowID", false},
                                               {"ovFPParentID", false},
                                               {"ovObjectID", false},
                                               {"ovObjectID", true},
                                               {"Device Identifier", true},
                                               {"tarvenHandle", true},
                                               {"Dispatcher", true},
                                               {"language", true},
                                               {"errorString", true},
                                               {"ovStopGX", false}},
                                              1,
                                              {{"GetFrontPanelBounds", true},
                                               {"GetU32Control tarvenHandle", true},
                                               {"OpenGXRef", false},
                                               {"InitGXRef", false},
                                               {"EmbedFrontPanel", false},
                                               {"RunGX", false},
                                               {"GetI32Control ovFPMinWidth", false},
                                               {"GetI32Control ovFPMinHeight", false},
                                               {"AttachFrontPanel", false},
                                               {"SetFrontPanelOpen", false},
                                               {"GetExecState", false},
                                               {"CloseGXRef", false}}},
                                HostingWindow{"Page",
                                              PanelKind::Page,
                                              &BrokerOptions::openPage,
                                              {{"OVS Object", true},
                                               {"Device Identifier", true},
                                               {"tarvenHandle", true},
                                               {"Dispatcher", true},
                                               {"Dispatch Data", true},
                                               {"language", true},
                                               {"remoteTarget", true},
                                               {"stopGX", true}},
                                              1,
                                              {{"OpenGXRef", true},
                                               {"GetU32Control tarvenHandle", true},
                                               {"GetU32Control Context Help ID", true},
                                               {"GetFrontPanelBounds", true},
                                               {"InsertFrontPanel", true},
                                               {"SetFrontPanelOpen", true},
                                               {"RunGX", true},
                                               {"GetBoolControl isInitialized", true},
                                               {"GetBoolControl isModified", true},
                                               {"GetExecState", true},
                                               {"RemoveFrontPanel", true},
                                               {"CloseGXRef", true}}}),
                         [](const TestParamInfo<HostingWindow>& info) { return std::string(info.param.name); });

} // namespace
