#include "panels/GX.h"
#include "panels/GXPropSheet.h"
#include "surroundings/driver/Sessions.h"
#include "tests/panels/PanelFixture.h"

using namespace standin;
using namespace testing;

namespace {

class Sheet : public PanelFixture {
protected:
    Sheet()
    {
        wide.bounds = {10, 20, 510, 170};
        wide.controls[L"Caption"] = L"Wide";
        tall.bounds = {0, 0, 200, 300};
        tall.controls[L"Caption"] = L"Tall";
    }

    int run()
    {
        sheet.AddPage("Wide.gxt");
        sheet.AddPage("Tall.gxt");
        return sheet.DoModal();
    }

    /// For a sheet that has no panel whose script could press the button.
    int confirmEmptySheet()
    {
        SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR timer, DWORD) WINAPI {
            KillTimer(nullptr, timer);
            PostMessageA(openFrames().at(0), PSM_PRESSBUTTON, PSBTN_OK, 0);
        });
        return sheet.DoModal();
    }

    HWND item(int id) const { return GetDlgItem(sheet.GetSafeHwnd(), id); }

    std::vector<std::string> tabTitles() const
    {
        std::vector<std::string> titles;
        char text[64];
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = text;
        tab.cchTextMax = sizeof text;
        while (SendMessageA(item(0x3020), TCM_GETITEMA, titles.size(), reinterpret_cast<LPARAM>(&tab)))
            titles.emplace_back(text);
        return titles;
    }

    /// The buttons that can be seen stand in this order, 6 pixels apart, and end under the tab control's right edge.
    void expectButtons(const std::vector<int>& rightToLeft) const
    {
        for (const int id : {IDOK, IDCANCEL, 0x3021, IDHELP})
            EXPECT_EQ(IsWindowVisible(item(id)), std::ranges::count(rightToLeft, id)) << id;

        const RECT tabs = screenRectOf(item(0x3020));
        LONG right = tabs.right;
        for (const int id : rightToLeft) {
            const RECT button = screenRectOf(item(id));
            EXPECT_EQ(button.right, right) << id;
            EXPECT_GT(button.top, tabs.bottom) << id;
            EXPECT_EQ(button.bottom + 7, screenRectOf(sheet.GetSafeHwnd()).bottom) << id;
            right = button.left - 6;
        }
    }

    PanelAction turnsToPage(int index)
    {
        return [this, index](ScriptedPanel&) { sheet.SetActivePage(index); };
    }

    PanelScript& wide = definePanel(L"Wide.gxt", PanelKind::Page);
    PanelScript& tall = definePanel(L"Tall.gxt", PanelKind::Page);
    const UniqueConfigHandle config{pvInitializeSessionWithURL("", status.codeWord())};
    CGXPropSheet sheet{openObject(device).get(), config.get(), 22, nullptr, provider->hostLink(), mainWindow};
};

TEST_F(Sheet, TakesTheLargestWidthAndHeightOfItsPanels)
{
    sheet.SetCaption("Configuration: Dev1");
    wide.user = {[&](ScriptedPanel& page) {
                     EXPECT_EQ(textOf(sheet.GetSafeHwnd()), "Configuration: Dev1");
                     EXPECT_THAT(tabTitles(), ElementsAre("Wide", "Tall"));
                     EXPECT_EQ(sizeOf(screenRectOf(item(0x3020))), (SIZE{508, 326}));
                     EXPECT_EQ(sizeOf(screenRectOf(page.frontPanel())), clientSizeOf(GetParent(page.frontPanel())));
                     expectButtons({IDCANCEL, IDOK});

                     const RECT rect = screenRectOf(sheet.GetSafeHwnd());
                     const RECT parent = screenRectOf(mainWindow);
                     EXPECT_EQ(sizeOf(rect).cx, 526);
                     EXPECT_NEAR(rect.left + rect.right, parent.left + parent.right, 1);
                     EXPECT_NEAR(rect.top + rect.bottom, parent.top + parent.bottom, 1);
                     EXPECT_FALSE(IsWindowEnabled(mainWindow));
                 },
                 turnsToPage(1)};
    tall.user = {[](ScriptedPanel& page) {
                     // The control decides where its later pages go.
                     const SIZE size = sizeOf(screenRectOf(page.frontPanel()));
                     EXPECT_NEAR(size.cx, 500, 4);
                     EXPECT_NEAR(size.cy, 300, 4);
                     EXPECT_TRUE(IsWindowVisible(page.frontPanel()));
                 },
                 pressesSheetButton(IDCANCEL)};
    EXPECT_EQ(run(), IDCANCEL);
}

TEST_F(Sheet, TakesTheLargestWidthAndHeightWhicheverPagesTheyComeFrom)
{
    wide.bounds = {10, 20, 510, 170};
    tall.bounds = {0, 0, 200, 300};
    definePanel(L"Small.gxt", PanelKind::Page).bounds = {5, 5, 105, 85};
    std::array<const char*, 3> order{"Small.gxt", "Tall.gxt", "Wide.gxt"};
    do {
        SCOPED_TRACE(formatText("%s %s %s", order[0], order[1], order[2]));
        CGXPropSheet ordered(openObject(device).get(), config.get(), 22, nullptr, provider->hostLink(), mainWindow);
        const PanelAction measures = [&](ScriptedPanel& page) {
            const HWND window = ordered.GetSafeHwnd();
            EXPECT_EQ(sizeOf(screenRectOf(GetDlgItem(window, 0x3020))), (SIZE{508, 326}));
            EXPECT_EQ(clientSizeOf(GetParent(page.frontPanel())), (SIZE{500, 300}));
            EXPECT_EQ(sizeOf(screenRectOf(window)).cx, 526);
            EXPECT_GT(screenRectOf(GetDlgItem(window, IDOK)).top, screenRectOf(GetDlgItem(window, 0x3020)).bottom);
        };
        for (const char* spec : order) {
            panelScript(widen(spec)).user = {measures, pressesSheetButton(IDCANCEL)};
            ordered.AddPage(spec);
        }
        EXPECT_EQ(ordered.DoModal(), IDCANCEL);
    } while (
        std::ranges::next_permutation(order, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; }).found);
}

TEST_F(Sheet, IsWideEnoughForItsButtonsAndOpensTheActivePagesHelp)
{
    wide.bounds = tall.bounds = {0, 0, 60, 60};
    tall.controls[L"Context Help ID"] = 77U;
    HWND window = nullptr;
    wide.user = {turnsToPage(1)};
    tall.user = {[&](ScriptedPanel&) {
                     window = sheet.GetSafeHwnd();
                     expectButtons({IDHELP, IDCANCEL, IDOK});
                     EXPECT_GE(screenRectOf(item(IDOK)).left, screenRectOf(item(0x3020)).left);
                 },
                 pressesSheetButton(IDHELP), pressesSheetButton(IDCANCEL)};
    run();
    EXPECT_THAT(helpRequests(),
                ElementsAre(HelpRequest{window, installed + "Orvikan\\Help\\OVKTelvoProvider.chm", 77}));
}

TEST_F(Sheet, OkAppliesTheChangedPagesOnly)
{
    wide.user = {turnsToPage(1)};
    tall.user = {user::enters(L"ResetDeviceOnExit", true), pressesSheetButton(IDOK)};
    EXPECT_EQ(run(), IDOK);

    const auto writes = writesTo(L"Tall.gxt");
    EXPECT_THAT(std::vector(writes.end() - 3, writes.end()),
                ElementsAre("applyChanges: bool true", "isModified: bool false", "stopGX: bool true"));
    EXPECT_THAT(controlsWrittenTo(L"Wide.gxt"), AllOf(Contains("stopGX"), Not(Contains("applyChanges"))));
    EXPECT_TRUE(sheet.ResetDeviceOnExit());
}

TEST_F(Sheet, CancelAppliesNothingAndWaitsForThePanelToStop)
{
    wide.readyAfterPolls = 2;
    wide.stopsAfterPolls = 3;
    wide.user = {[](ScriptedPanel& page) { EXPECT_TRUE(page.get<bool>(L"isInitialized")); },
                 user::enters(L"Caption", L"changed"), pressesSheetButton(IDCANCEL)};
    onCall("IvlPVBroker::RemoveFrontPanel", [] { EXPECT_FALSE(lastPanel(L"Wide.gxt")->isRunning()); });

    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_THAT(controlsWrittenTo(L"Wide.gxt"), Not(Contains("applyChanges")));
    EXPECT_EQ(callCount("IvlPVBroker::RemoveFrontPanel"), 1);
    EXPECT_FALSE(sheet.ResetDeviceOnExit());
}

TEST_F(Sheet, PageWritesItsControlsInOrder)
{
    sheet.AddPage("Wide.gxt");
    EXPECT_THAT(writesTo(L"Wide.gxt"),
                ElementsAre("OVS Object: string " + GuidToPlainText(device), "Device Identifier: string Dev1",
                            "tarvenHandle: u32 22", dispatcherWrite(L"Wide.gxt"), "language: string english",
                            "remoteTarget: string localhost"));

    tall.controls.erase(L"tarvenHandle");
    const GUID task = addTask(L"Task");
    CGXPropSheet(openObject(task).get(), config.get(), 22, "data", provider->hostLink(), mainWindow)
        .AddPage("Tall.gxt");
    EXPECT_THAT(writesTo(L"Tall.gxt"), ElementsAre("OVS Object: string " + GuidToPlainText(task),
                                                   "configHandle: u32 " + std::to_string(config.get()),
                                                   dispatcherWrite(L"Tall.gxt"), "Dispatch Data: string data",
                                                   "language: string english", "remoteTarget: string localhost"));
}

TEST_F(Sheet, CaptionComesFromTheTitleIniThenThePanelsIniThenThePanel)
{
    installLibrary();
    install("config\\localized\\telvocfg_ENG.ini", "[GX titles]\nWide.gxt=From the titles");
    install("lib.pvb");
    install("owneng.ini", "[GX titles]\nWide.gxt=Not this\nTall.gxt=From its own");
    wide.controls[L"localizationINIFileBaseName"] = tall.controls[L"localizationINIFileBaseName"] = L"own";
    definePanel(L"Unlisted.gxt", PanelKind::Page).controls = tall.controls;
    definePanel(L"Untitled.gxt", PanelKind::Page);

    // A page that finds no title has none, rather than that of its template.
    wide.user = {
        [&](ScriptedPanel&) { EXPECT_THAT(tabTitles(), ElementsAre("From the titles", "From its own", "Tall", "")); },
        pressesSheetButton(IDCANCEL)};
    for (const char* spec : {"Wide.gxt", "lib.pvb::Tall.gxt", "Unlisted.gxt", "Untitled.gxt"})
        sheet.AddPage(spec);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(Sheet, HelpFileComesFromTheLibrarysIni)
{
    const std::pair<std::string, std::string> cases[] = {
        {"english=help\\..\\docs\\page.chm", ownFolder + "docs\\page.chm"},
        {"english=D:\\help\\.\\page.chm", "D:\\help\\page.chm"},
        {"german=seite.chm", installed + "Orvikan\\Help\\OVKTelvoProvider.chm"},
    };
    int number = 0;
    for (const auto& [entry, file] : cases) {
        const std::string library = "lib" + std::to_string(++number);
        install(library + ".pvb");
        install(library + ".ini", "[Compiled Help Files]\n" + entry);
        EXPECT_EQ(sheet.AddPage(library + ".pvb::Wide.gxt").GetHelpFile(), file);
    }
}

/// What a page takes from the user's language, which the test's locale chooses.
struct PageLanguage {
    const char* locale;
    const char* name;
    const char* iniSuffix;
    const char* code;
    const char* providerHelp;
};

constexpr PageLanguage kPageLanguages[] = {
    {"en", "english", "ENG", "eng", "OVKTelvoProvider.chm"},
    {"fr", "french", "FRA", "fra", "OVKTelvoProviderFra.chm"},
    {"de", "german", "DEU", "deu", "OVKTelvoProviderDeu.chm"},
    {"ja", "japanese", "JPN", "jpn", "OVKTelvoProviderJpn.chm"},
    {"ko", "korean", "KOR", "kor", "OVKTelvoProviderKor.chm"},
    {"zh", "chinese", "CHS", "chs", "OVKTelvoProviderChs.chm"},
};

using SheetAbroad = Sheet;

TEST_F(SheetAbroad, PagesTakeTheirTitlesAndHelpFilesInTheUsersLanguage)
{
    // The language that the test was started for; not the one that Windows reports, which is part of what is tested.
    const std::string locale = std::string(orEmpty(std::getenv("LC_ALL"))).substr(0, 2);
    const auto* language = std::ranges::find(kPageLanguages, locale, &PageLanguage::locale);
    ASSERT_NE(language, std::end(kPageLanguages)) << locale;

    // Every language's files are there, each naming itself, so that only the right one can give the texts.
    installLibrary();
    // A library's title ini is in the hardware-configuration folder, the library itself beside that folder.
    install("sub\\lib.pvb");
    install("sub\\english.pvb");
    install("sub\\english.ini", "[Compiled Help Files]\nenglish=english.chm");
    std::string helpFiles = "[Compiled Help Files]\n";
    for (const PageLanguage& each : kPageLanguages) {
        install(std::string("config\\localized\\telvocfg_") + each.iniSuffix + ".ini",
                std::string("[GX titles]\nWide.gxt=telvocfg_") + each.iniSuffix);
        install(std::string("config\\sub\\localized\\RelayonDynamicStrings_") + each.iniSuffix + ".ini",
                std::string("[GX titles]\nTall.gxt=RelayonDynamicStrings_") + each.iniSuffix);
        install(std::string("own") + each.code + ".ini", std::string("[GX titles]\nOwn.gxt=own") + each.code);
        helpFiles += std::string(each.name) + "=help\\" + each.name + ".chm\n";
    }
    install("sub\\lib.ini", helpFiles);
    definePanel(L"Own.gxt", PanelKind::Page).controls[L"localizationINIFileBaseName"] = L"own";

    const std::string titles[] = {std::string("telvocfg_") + language->iniSuffix,
                                  std::string("RelayonDynamicStrings_") + language->iniSuffix,
                                  std::string("own") + language->code};
    wide.user = {[&](ScriptedPanel&) { EXPECT_THAT(tabTitles(), ElementsAreArray(titles)); },
                 pressesSheetButton(IDCANCEL)};
    EXPECT_EQ(sheet.AddPage("Wide.gxt").GetHelpFile(), installed + "Orvikan\\Help\\" + language->providerHelp);
    EXPECT_EQ(sheet.AddPage("sub\\lib.pvb::Tall.gxt").GetHelpFile(), ownFolder + "help\\" + language->name + ".chm");
    EXPECT_EQ(sheet.AddPage("sub\\english.pvb::Own.gxt").GetHelpFile(), ownFolder + "english.chm");
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_THAT(writesTo(L"Own.gxt"), Contains(std::string("language: string ") + language->name));
}

TEST_F(Sheet, PageOpensNestedWindowsOverTheSheet)
{
    const auto coversSheet = [&](ScriptedPanel& panel) {
        EXPECT_EQ(GetWindow(frameOf(panel), GW_OWNER), sheet.GetSafeHwnd());
        EXPECT_FALSE(IsWindowEnabled(sheet.GetSafeHwnd()));
    };
    wide.user = {user::opensSubPanel("Inner.gxt"), user::opensMessageBox("Title", "Text"),
                 user::opensSheet("Accessory.gxt", "slot 3"), user::asksForHelp(5), pressesSheetButton(IDOK)};
    definePanel(L"Inner.gxt").user = {coversSheet, user::pressesOk};
    panelScript(L"MessageBox.gxt").user = {coversSheet, user::pressesOk};
    definePanel(L"Accessory.gxt", PanelKind::Page).user = {
        coversSheet, [](ScriptedPanel& page) { EXPECT_EQ(textOf(frameOf(page)), "Accessory Configuration"); },
        pressesSheetButton(IDCANCEL)};

    EXPECT_EQ(run(), IDOK);
    EXPECT_THAT(writesTo(L"Inner.gxt"), Contains("tarvenHandle: u32 22"));
    EXPECT_THAT(writesTo(L"Wide.gxt"), Contains("modalDialogRetVal: bool true"));
    EXPECT_THAT(
        writesTo(L"Accessory.gxt"),
        IsSupersetOf<std::string>({"Dispatch Data: string slot 3", "OVS Object: string " + GuidToPlainText(device)}));
    EXPECT_THAT(helpRequests(), IsEmpty());
}

TEST_F(Sheet, PageServesEachRequestOnceInOrderWithItsOwnTexts)
{
    std::vector<std::string> opened;
    wide.user = {[](ScriptedPanel& page) {
                     // All three are asked for before the first is served.
                     page.dispatcher()->LaunchModalMessageBox("MessageBox.gxt", "Question", "First?", 3);
                     page.dispatcher()->LaunchSubGX("Inner.gxt", 0, false);
                     page.dispatcher()->LaunchModalMessageBox("MessageBox.gxt", "Warning", "Second?", 5);
                 },
                 pressesSheetButton(IDOK)};
    panelScript(L"MessageBox.gxt").user = {notesAndAnswersBox(opened)};
    definePanel(L"Inner.gxt").user = {[&](ScriptedPanel& panel) {
        opened.emplace_back("Inner.gxt");
        panel.pressOk();
    }};

    EXPECT_EQ(run(), IDOK);
    EXPECT_THAT(opened,
                ElementsAre("MessageBox.gxt Question First? 3", "Inner.gxt", "MessageBox.gxt Warning Second? 5"));
    EXPECT_THAT(boxAnswersTo(L"Wide.gxt"),
                ElementsAre("modalDialogRetVal: bool true", "modalDialogRetVal: bool false"));
}

TEST_F(Sheet, ALaunchMessageOfAPageCarriesThePanelsParameterInItsWParam)
{
    const PostedMessages posted({"CGXPropPage::OnLaunchSubGX", "CGXPropPage::OnLaunchModalMessageBox"});
    wide.user = {[](ScriptedPanel& page) {
                     page.dispatcher()->LaunchSubGX("Inner.gxt", 7, false);
                     page.dispatcher()->LaunchModalMessageBox("MessageBox.gxt", "Q", "First?", 3);
                 },
                 pressesSheetButton(IDOK)};
    std::vector<std::string> opened;
    panelScript(L"MessageBox.gxt").user = {notesAndAnswersBox(opened)};
    definePanel(L"Inner.gxt").user = {user::pressesOk};

    EXPECT_EQ(run(), IDOK);
    EXPECT_THAT(posted.seen, ElementsAre("CGXPropPage::OnLaunchSubGX 7 0", "CGXPropPage::OnLaunchModalMessageBox 0 0"));
}

TEST_F(Sheet, OpensWithEmptyPagesWhereThereIsNoBrokerOrNoPanel)
{
    failCall("VlOvkGetPVBroker", {.times = 1});
    sheet.AddPage("Wide.gxt");
    sheet.AddPage("NotInTheLibrary.gxt");
    EXPECT_EQ(confirmEmptySheet(), IDOK);
    EXPECT_THAT(controlWrites(), IsEmpty());
    EXPECT_FALSE(sheet.ResetDeviceOnExit());
}

TEST_F(Sheet, StopsWaitingForAPageThatCannotBeRead)
{
    wide.readyAfterPolls = kNever;
    wide.stopsAfterPolls = kNever;
    wide.user = {pressesSheetButton(IDCANCEL)};
    failCall("IvlPVBroker::GetBoolControl", {.after = 2});
    failCall("IvlPVBroker::GetExecState", {.after = 2});
    EXPECT_EQ(run(), IDCANCEL);
}

/// Whether a page has been painted is known to the whole process, and cannot be put back.
using SheetFirstPaintIsolated = Sheet;

TEST_F(SheetFirstPaintIsolated, OnlyTheFirstPageEverPaintedActivatesItsPanelOnPaint)
{
    const auto activations = [] { return callCount("IvlPVBroker::ActivateFrontPanel"); };
    const auto paints = [](ScriptedPanel& page) {
        RedrawWindow(GetParent(page.frontPanel()), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    };
    // A page is activated each time that it is made the active one: the sheet's control makes the first page active as
    // it opens, and the sheet does once more. The user counts between the module's calls, where every call pumps too.
    wide.userWaitsOutCalls = tall.userWaitsOutCalls = true;
    wide.user = {[&](ScriptedPanel& page) {
                     UpdateWindow(GetParent(page.frontPanel()));
                     EXPECT_EQ(activations(), 3) << "the first paint counts once";
                     paints(page);
                     EXPECT_EQ(activations(), 3);
                 },
                 turnsToPage(1),
                 [&](ScriptedPanel& page) {
                     EXPECT_EQ(activations(), 5);
                     paints(page);
                     EXPECT_EQ(activations(), 5);
                 },
                 pressesSheetButton(IDCANCEL)};
    tall.user = {[&](ScriptedPanel& page) {
                     UpdateWindow(GetParent(page.frontPanel()));
                     EXPECT_EQ(activations(), 4) << "a later page counts only once";
                     paints(page);
                     EXPECT_EQ(activations(), 4);
                 },
                 turnsToPage(0)};
    EXPECT_EQ(run(), IDCANCEL);

    CGXPropSheet later(openObject(device).get(), config.get(), 22, nullptr, provider->hostLink(), mainWindow);
    tall.user = {[&](ScriptedPanel& page) {
                     UpdateWindow(GetParent(page.frontPanel()));
                     paints(page);
                     EXPECT_EQ(activations(), 7)
                         << "the first page of a later sheet counts twice, as it is made active";
                 },
                 pressesSheetButton(IDCANCEL)};
    later.AddPage("Tall.gxt");
    EXPECT_EQ(later.DoModal(), IDCANCEL);
}

TEST_F(Sheet, EndsCleanlyWhenItsOwnerGoesWhileAPageCallsItsPanel)
{
    // The explorer may destroy the sheet's owner in a message that a page pumps as it calls its panel. The page must
    // not call it inside the system's sheet control: as the control makes the page or makes it active, when the sheet
    // opens or the user turns to the page, nor as the control tells the page that the user confirmed the sheet.
    enum class Then {
        Nothing,
        TurnsToAPage,
        Confirms
    };
    struct Case {
        const char* when;
        const char* call; ///< in which the owner goes; none: once the sheet is open
        bool asFirstPageOpens;
        Then then; ///< what the user does, with the owner going in the call
        int runs;
        int result;
    };
    for (const auto& [when, call, asFirstPageOpens, then, runs, result] : {
             Case{"as the first page starts", "IvlPVBroker::SetFrontPanelOpen", true, Then::Nothing, 0, IDCANCEL},
             Case{"as the first page is activated", "IvlPVBroker::ActivateFrontPanel", true, Then::Nothing, 1,
                  IDCANCEL},
             Case{"as a page turned to starts", "IvlPVBroker::SetFrontPanelOpen", false, Then::TurnsToAPage, 1,
                  IDCANCEL},
             Case{"as a page turned to is activated", "IvlPVBroker::ActivateFrontPanel", false, Then::TurnsToAPage, 2,
                  IDCANCEL},
             Case{"as the confirmed sheet applies a page", "IvlPVBroker::GetBoolControl", false, Then::Confirms, 1,
                  IDOK},
             Case{"once the sheet is open", nullptr, false, Then::Nothing, 1, IDCANCEL},
         }) {
        SCOPED_TRACE(when);
        recordCalls();
        UniqueWindow owner(
            CreateWindowA("STATIC", "Owner", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr));
        const HWND ownerWindow = owner.get();
        CGXPropSheet orphan{openObject(device).get(), config.get(), 22, nullptr, provider->hostLink(), ownerWindow};
        bool inControl = false;
        const auto ownerGoesInTheCall = [&] {
            onCall(call, [&] {
                if (!owner)
                    return;
                // The control would go on with its state freed, which only sometimes shows as a crash.
                EXPECT_TRUE(orphan.GetSafeHwnd() && !inControl)
                    << "a page calls its panel once the control has returned";
                owner.reset();
            });
        };
        if (asFirstPageOpens)
            ownerGoesInTheCall();
        wide.user = {[&](ScriptedPanel&) {
            if (then == Then::Nothing) {
                owner.reset();
                return;
            }
            ownerGoesInTheCall();
            inControl = true;
            if (then == Then::TurnsToAPage)
                orphan.SetActivePage(1);
            else
                SendMessageA(orphan.GetSafeHwnd(), PSM_PRESSBUTTON, PSBTN_OK, 0);
            inControl = false;
        }};
        tall.user = {pressesSheetButton(IDOK)};
        // Where every call pumps, the user would otherwise confirm the sheet before the call in which the owner goes.
        wide.userWaitsOutCalls = tall.userWaitsOutCalls = true;
        orphan.AddPage("Wide.gxt");
        orphan.AddPage("Tall.gxt");

        EXPECT_EQ(orphan.DoModal(), result);
        if (call)
            onCall(call, {});
        EXPECT_FALSE(IsWindow(ownerWindow));
        EXPECT_EQ(callCount("IvlPVBroker::RunGX"), runs) << "a page that is gone starts no panel";
        EXPECT_FALSE(lastPanel(L"Wide.gxt")->isRunning());
        if (const auto turnedTo = lastPanel(L"Tall.gxt")) {
            EXPECT_FALSE(turnedTo->isRunning());
        }
        EXPECT_THAT(openFrames(), IsEmpty());

        // The process is still sound for the next sheet.
        CGXPropSheet next{openObject(device).get(), config.get(), 22, nullptr, provider->hostLink(), mainWindow};
        wide.user = {[&](ScriptedPanel&) { next.SetActivePage(1); }};
        tall.user = {pressesSheetButton(IDCANCEL)};
        next.AddPage("Wide.gxt");
        next.AddPage("Tall.gxt");
        EXPECT_EQ(next.DoModal(), IDCANCEL);
    }
}

/// The calls that a page makes of its panel, in their order, by its program.
namespace calls {

std::vector<std::string> of(const std::string& program, std::initializer_list<const char*> steps)
{
    std::vector<std::string> lines;
    for (const char* step : steps)
        lines.push_back(program + ' ' + step);
    return lines;
}

/// The panel is inserted, opened and run, and the page waits until it says that it has started.
std::vector<std::string> start(const std::string& program)
{
    return of(program, {"InsertFrontPanel", "SetFrontPanelOpen true", "RunGX", "GetBoolControl isInitialized",
                        "GetBoolControl isInitialized"});
}

std::vector<std::string> activate(const std::string& program)
{
    return of(program, {"ActivateFrontPanel"});
}

std::vector<std::string> apply(const std::string& program)
{
    return of(program, {"GetBoolControl isModified", "SetBoolControl applyChanges", "SetBoolControl isModified"});
}

/// OK on a page without changes.
std::vector<std::string> findNothingToApply(const std::string& program)
{
    return of(program, {"GetBoolControl isModified"});
}

std::vector<std::string> stop(const std::string& program)
{
    return of(program, {"SetBoolControl stopGX", "SetFrontPanelOpen false", "RemoveFrontPanel"});
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> joined;
    for (const auto& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

/// The calls whose order the sheet keeps, from the mark on.
std::vector<std::string> since(std::size_t mark)
{
    std::vector<std::string> ordered;
    const std::vector<std::string> all = standin::panelCalls();
    std::copy_if(all.begin() + static_cast<std::ptrdiff_t>(std::min(mark, all.size())), all.end(),
                 std::back_inserter(ordered), [](const std::string& call) {
                     return !call.ends_with("GetFrontPanelBounds") && !call.ends_with("GetExecState") &&
                            !call.ends_with("CloseGXRef");
                 });
    return ordered;
}

} // namespace calls

TEST_F(Sheet, CallsItsPagesPanelsInOrderWhicheverCallPumpsAndWhateverTheUserDoes)
{
    // The sheet's order: a page's panel is started before it is activated; each showing of a page that is still on
    // show once the panel has started activates it once, so that the page on show is the one activated last; Apply
    // applies at once, and Cancel after it nothing more. A call that pumps may run inside it what the module and the
    // control have posted; the user acts only between the module's calls.
    const std::string w = "Wide.gxt";
    const std::string t = "Tall.gxt";
    const auto opened = calls::join({calls::start(w), calls::activate(w), calls::activate(w)});
    const auto turned = calls::join({opened, calls::start(t), calls::activate(t)});
    const auto stopsBoth = calls::join({calls::stop(w), calls::stop(t)});

    UniqueWindow owner;
    const CGXPropSheet* sheet = nullptr;
    const auto turnsTo = [&sheet](std::vector<int> pages) -> PanelAction {
        return [&sheet, pages](ScriptedPanel&) {
            for (const int page : pages)
                sheet->SetActivePage(page);
        };
    };
    const PanelAction enters = user::enters(L"Caption", L"changed");
    const PanelAction appliesAtOnce = [&](ScriptedPanel& page) {
        page.enter(L"Caption", L"applied");
        const std::size_t mark = panelCalls().size();
        SendMessageA(sheet->GetSafeHwnd(), PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
        EXPECT_THAT(calls::since(mark), ElementsAreArray(calls::apply(w))) << "as soon as the call returns";
    };
    const PanelAction ownerGoes = [&](ScriptedPanel&) { owner.reset(); };
    // As a program may: the page turned to is made by the control inside the call, and told of Apply at once after.
    const PanelAction turnsAndApplies = [&](ScriptedPanel&) {
        sheet->SetActivePage(1);
        SendMessageA(sheet->GetSafeHwnd(), PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
    };

    struct Row {
        const char* user;
        std::vector<PanelAction> wide;
        std::vector<PanelAction> tall;
        int result;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {"opens", {pressesSheetButton(IDCANCEL)}, {}, IDCANCEL, calls::join({opened, calls::stop(w)})},
        {"turns", {turnsTo({1})}, {pressesSheetButton(IDCANCEL)}, IDCANCEL, calls::join({turned, stopsBoth})},
        {"turns back",
         {turnsTo({1}), pressesSheetButton(IDCANCEL)},
         {turnsTo({0})},
         IDCANCEL,
         calls::join({turned, calls::activate(w), stopsBoth})},
        // From the second page to the first, the second and the first within one message: only the last showing is
        // still on show. Each of the showings after that activates its page.
        {"turns twice quickly, then on and back",
         {turnsTo({1}), turnsTo({1}), pressesSheetButton(IDCANCEL)},
         {turnsTo({0, 1, 0}), turnsTo({0})},
         IDCANCEL,
         calls::join({turned, calls::activate(w), calls::activate(t), calls::activate(w), stopsBoth})},
        {"confirms",
         {turnsTo({1})},
         {enters, pressesSheetButton(IDOK)},
         IDOK,
         calls::join({turned, calls::findNothingToApply(w), calls::apply(t), stopsBoth})},
        // The control shows the page again once it has applied.
        {"applies, changes and cancels",
         {appliesAtOnce, enters, pressesSheetButton(IDCANCEL)},
         {},
         IDCANCEL,
         calls::join({opened, calls::apply(w), calls::activate(w), calls::stop(w)})},
        // A page's panel starts before the page is told of Apply, as the control made the page before it told it.
        {"changes, turns and applies within one message, and cancels",
         {enters, turnsAndApplies},
         {pressesSheetButton(IDCANCEL)},
         IDCANCEL,
         calls::join(
             {opened, calls::apply(w), calls::start(t), calls::findNothingToApply(t), calls::activate(t), stopsBoth})},
        {"changes and cancels",
         {enters, pressesSheetButton(IDCANCEL)},
         {},
         IDCANCEL,
         calls::join({opened, calls::stop(w)})},
        {"has the owner go", {turnsTo({1})}, {ownerGoes}, IDCANCEL, calls::join({turned, stopsBoth})},
    };

    // Only the first page ever painted in the process activates its panel on paint; that is done before the rows.
    wide.user = {[](ScriptedPanel& page) { UpdateWindow(GetParent(page.frontPanel())); }, pressesSheetButton(IDCANCEL)};
    CGXPropSheet painted{openObject(device).get(), config.get(), 22, nullptr, provider->hostLink(), mainWindow};
    painted.AddPage("Wide.gxt");
    ASSERT_EQ(painted.DoModal(), IDCANCEL);

    const auto pumps = [] {
        MSG message{};
        for (int pumped = 0; pumped < 64 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++pumped) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    };
    for (const char* pumping :
         {"", "IvlPVBroker::SetFrontPanelOpen", "IvlPVBroker::ActivateFrontPanel", "IvlPVBroker::SetBoolControl"}) {
        if (*pumping)
            onCall(pumping, pumps);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.user) + ", pumping in " + (*pumping ? pumping : "no call"));
            owner.reset(CreateWindowA("STATIC", "Owner", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr));
            for (PanelScript* script : {&wide, &tall}) {
                script->readyAfterPolls = 1;
                script->userWaitsOutCalls = true;
            }
            wide.user = row.wide;
            tall.user = row.tall;
            CGXPropSheet rowSheet{openObject(device).get(), config.get(), 22, nullptr,
                                  provider->hostLink(),     owner.get()};
            sheet = &rowSheet;
            rowSheet.AddPage("Wide.gxt");
            rowSheet.AddPage("Tall.gxt");
            const std::size_t mark = panelCalls().size();

            EXPECT_EQ(rowSheet.DoModal(), row.result);
            EXPECT_THAT(calls::since(mark), ElementsAreArray(row.calls));
            EXPECT_FALSE(lastPanel(L"Wide.gxt")->isRunning());
        }
        if (*pumping)
            onCall(pumping, {});
    }
}

TEST_F(Sheet, OpensNoMoreOnceAProgramHasPressedOkOrCancelAsTheFirstPageStarts)
{
    // The sheet is still hidden as its first page's panel starts, and a call of the panel may pump a message in which a
    // program presses a button of the sheet. The sheet has then been confirmed or cancelled, as a modal sheet whose
    // start ended it: it must not open after all and leave the user a second choice.
    struct Case {
        int button;
        PanelAction otherwise; ///< what the user would do if the sheet opened
        int result;
        std::vector<std::string> calls;
    };
    const std::string w = "Wide.gxt";
    for (const auto& [button, otherwise, result, expected] : {
             Case{PSBTN_OK, pressesSheetButton(IDCANCEL), IDOK,
                  calls::join({calls::start(w), calls::apply(w), calls::stop(w)})},
             Case{PSBTN_CANCEL, pressesSheetButton(IDOK), IDCANCEL, calls::join({calls::start(w), calls::stop(w)})},
         }) {
        SCOPED_TRACE(button == PSBTN_OK ? "OK" : "Cancel");
        CGXPropSheet closing{openObject(device).get(), config.get(), 22, nullptr, provider->hostLink(), mainWindow};
        bool pressed = false;
        onCall("IvlPVBroker::SetFrontPanelOpen", [&] {
            if (std::exchange(pressed, true))
                return;
            lastPanel(L"Wide.gxt")->enter(L"Caption", L"changed");
            SendMessageA(closing.GetSafeHwnd(), PSM_PRESSBUTTON, button, 0);
        });
        bool opened = false;
        wide.readyAfterPolls = 1;
        wide.user = {[&](ScriptedPanel& page) {
            opened = true;
            otherwise(page);
        }};
        closing.AddPage("Wide.gxt");
        const std::size_t mark = panelCalls().size();

        EXPECT_EQ(closing.DoModal(), result);
        onCall("IvlPVBroker::SetFrontPanelOpen", {});
        EXPECT_FALSE(opened) << "the sheet opened after it had been closed";
        EXPECT_THAT(calls::since(mark), ElementsAreArray(expected));
    }
}

/// The places where a process looks for libraries cannot be put back.
using SheetIsolated = Sheet;

TEST_F(SheetIsolated, OpensWithAnEmptyPageWhenTheAccessLibraryCannotBeLoaded)
{
    ASSERT_EQ(GetModuleHandleA("vlovkimp.dll"), nullptr);
    // Loads the other delay-loaded libraries while they can still be found.
    describePanel("Wide.gxt", status);
    ASSERT_TRUE(SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32));
    ASSERT_EQ(LoadLibraryA("vlovkimp.dll"), nullptr);

    sheet.AddPage("Wide.gxt");
    EXPECT_EQ(confirmEmptySheet(), IDOK);
    EXPECT_EQ(lastPanel(L"Wide.gxt"), nullptr);
}

} // namespace
