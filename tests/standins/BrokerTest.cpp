#include "support/com/BStr.h"
#include "tests/fixture/StandInTest.h"

namespace {

using namespace standin;
using testing::ElementsAre;
using testing::SizeIs;

class StandInBroker : public StandInTest {
protected:
    StandInBroker()
    {
        findExport<decltype(VlOvkGetPVBroker)>(LoadLibraryA("vlovkimp.dll"), "VlOvkGetPVBroker")(broker.put(), 0x700,
                                                                                                 true);
    }

    // Only a reference that open() filled in is closed; for an unknown program ref is still 0.
    // This body runs before the members go, so broker can still be called here.
    ~StandInBroker() override
    {
        if (ref != 0)
            broker->CloseGXRef(ref, options, nullptr);
    }

    void open(const std::wstring& program)
    {
        broker->OpenGXRef((installationFolder() + L"Telvo\\daqConfig\\main.pvb\\" + program).c_str(), &ref, options,
                          &error);
    }

    void show()
    {
        broker->RunGX(ref, FALSE, options, &error);
        broker->EmbedFrontPanel(ref, 0, frame.get(), 0, options, &error);
        ShowWindow(frame.get(), SW_SHOWNA);
        pumpMessages();
    }

    bool running()
    {
        // Starts as Broken, so a call that leaves state untouched reads as not running.
        auto state = GXExecState::Broken;
        broker->GetExecState(ref, &state, options, &error);
        return state == GXExecState::Running;
    }

    const PVBrokerOptions* const options = &kBrokerOptions;
    UniqueWindow frame{CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 440, 210, nullptr, nullptr, nullptr, nullptr)};
    CvlComPtr<IvlPVBroker> broker;
    GXRef ref = 0;
    std::int32_t error = 0;
};

TEST_F(StandInBroker, AProgramRunsToItsEndAndItsWritesAreOnRecord)
{
    open(L"errHandlerCaller.gxt");
    broker->SetI32Control(ref, L"Code", -5, options, &error);
    broker->SetStringControl(ref, L"Source", L"Here", options, &error);
    broker->SetStringControl(ref, L"language", nullptr, options, &error);
    // TRUE lets the program run to its end before the message is read; after FALSE, as in show(),
    // it is still running.
    broker->RunGX(ref, TRUE, options, &error);
    CvlBStr message;
    broker->GetStringControl(ref, L"Message", message.put(), options, &error);

    EXPECT_EQ(error, 0);
    EXPECT_EQ(message.str(), L"Error -5 occurred at Here");
    EXPECT_FALSE(running());
    // The null string must be on record as null, not as an empty text.
    EXPECT_THAT(writesTo(L"errHandlerCaller.gxt"),
                ElementsAre("Code: i32 -5", "Source: string Here", "language: null"));
    // One block is expected although several calls passed the options.
    EXPECT_THAT(optionsBlocks(), ElementsAre(ElementsAre(3, 16, 0, 0)));
}

TEST_F(StandInBroker, APanelMovesOnWithThePollsAlone)
{
    PanelScript& script = definePanel(L"Slow.gxt");
    // With 2, the first two polls of the ready control answer false and the third true. With 1
    // below, the first state query after the stop still says running and the second does not.
    script.readyAfterPolls = 2;
    script.stopsAfterPolls = 1;
    open(L"Slow.gxt");
    broker->RunGX(ref, FALSE, options, &error);

    for (const bool expected : {false, false, true}) {
        // Seeded with the wrong answer, so a call that writes nothing fails the check.
        bool ready = !expected;
        broker->GetBoolControl(ref, L"ovFPReadyToShow", &ready, options, &error);
        EXPECT_EQ(ready, expected);
    }
    broker->SetBoolControl(ref, L"ovStopGX", TRUE, options, &error);
    // Asking is itself a poll, so these two lines give different answers and cannot be merged or
    // reordered.
    EXPECT_TRUE(running());
    EXPECT_FALSE(running());
}

TEST_F(StandInBroker, WhatIsMissingIsAnErrorAndMisuseIsAComplaint)
{
    open(L"Unknown.gxt");
    EXPECT_EQ(ref, 0U);
    // Clears the cell while reading it, so that the next check sees an error of its own call.
    EXPECT_NE(std::exchange(error, 0), 0);

    open(L"CopyGlobalChannel.gxt");
    std::uint32_t number = 0;
    // The COM result stays S_OK; the missing control is told through error alone, and adds no
    // loose end.
    EXPECT_EQ(broker->GetU32Control(ref, L"tarvenHandle", &number, options, &error), S_OK);
    EXPECT_NE(error, 0);
    EXPECT_THAT(looseEnds(), SizeIs(2)); // the broker and the panel

    // The two misuses are put on the ledger: 2 open objects and 2 complaints make 4.
    broker->GetU32Control(ref, L"language", &number, options, &error);
    broker->RunGX(ref + 1, FALSE, options, &error);
    EXPECT_THAT(looseEnds(), SizeIs(4));
    resetLedger();
}

TEST_F(StandInBroker, TheUserCopiesAChannelOnlyUnderAnUnusedName)
{
    const GUID original = addChannel(L"Voltage");
    bool refused = false;
    // The first name differs from the existing one only in case. The panel must still be running
    // after OK, which the third step notes before the user tries another name.
    panelScript(L"CopyGlobalChannel.gxt").user = {user::enters(L"New Name", L"voltage"), user::pressesOk,
                                                  [&](ScriptedPanel& panel) { refused = panel.isRunning(); },
                                                  user::enters(L"New Name", L"Second"), user::pressesOk};
    open(L"CopyGlobalChannel.gxt");
    broker->SetStringControl(ref, L"OVS Object", widen(GuidToPlainText(original)).c_str(), options, &error);
    show();

    EXPECT_TRUE(refused);
    EXPECT_FALSE(running());
    std::vector<std::wstring> channels;
    // The init statement keeps the model locked for the whole loop; the names are copied out and
    // compared after the lock is gone.
    for (const auto locked = model(); const auto& [id, object] : locked->objects) {
        if (object.classId == kClassChannel)
            channels.push_back(object.name());
    }
    EXPECT_THAT(channels, testing::UnorderedElementsAre(L"Voltage", L"Second"));
}

TEST_F(StandInBroker, TheWindowsInputsReachTheControls)
{
    const GUID added = addClass(kClassStandaloneDevice, L"VL-100", {{kClassAttrProductText, L"VL-100"}});
    open(L"ChooseOfflineDevice.gxt");
    show();
    const ScriptedPanel& panel = *lastPanel(L"ChooseOfflineDevice.gxt");
    // SendMessageA returns only when the panel has handled OK, so the results can be read straight
    // away without pumping messages.
    SetWindowTextA(FindWindowExA(panel.frontPanel(), nullptr, "EDIT", nullptr), "4");
    SendMessageA(panel.frontPanel(), WM_COMMAND, IDOK, 0);

    EXPECT_FALSE(running());
    EXPECT_EQ(panel.text(L"deviceClassID"), widen(GuidToPlainText(added)));
    EXPECT_EQ(panel.text(L"offlineDevice"), L"VL-100");
    EXPECT_EQ(panel.get<std::int32_t>(L"PXIChassis"), 4);
    // Nothing was entered for the slot, which then reads -1.
    EXPECT_EQ(panel.get<std::int32_t>(L"PXISlot"), -1);
}

} // namespace
