#include "panels/ProgressDlg.h"
#include "resources/ResourceIds.h"
#include "support/Holders.h"
#include "support/ui/PropertySheet.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using testing::ElementsAre;

class OwnedDialog : public testing::Test {
protected:
    static std::optional<WPARAM> takeQuit()
    {
        for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); DispatchMessageA(&message)) {
            if (message.message == WM_QUIT)
                return message.wParam;
        }
        return std::nullopt;
    }

    UniqueWindow window{CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr)};
    HWND owner = window.get();
};

using ProgressDialog = OwnedDialog;

TEST_F(ProgressDialog, ShowsItsTextAndPositionAndStartsAfreshEachTime)
{
    CProgressDlg progress("Working", owner);
    for (int round = 0; round < 2; ++round) {
        progress.Show(true);
        HWND dialog = progress.GetSafeHwnd();
        char text[32]{};
        GetDlgItemTextA(dialog, 9002, text, sizeof text);
        EXPECT_STREQ(text, "Working");
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 9004, PBM_GETRANGE, FALSE, 0), 100);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 9004, PBM_GETPOS, 0, 0), 0);

        progress.SetPos(42);
        progress.Show(true);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 9004, PBM_GETPOS, 0, 0), 42);
        progress.Show(false);
        EXPECT_FALSE(IsWindow(dialog));
    }
}

TEST_F(ProgressDialog, LeavesItsOwnerAsItFoundIt)
{
    for (const bool enabled : {true, false}) {
        EnableWindow(owner, enabled);
        {
            CProgressDlg progress("", owner);
            progress.Show(false);
            EXPECT_EQ(IsWindowEnabled(owner) != FALSE, enabled);
            progress.Show(true);
            EXPECT_FALSE(IsWindowEnabled(owner));
        }
        EXPECT_EQ(IsWindowEnabled(owner) != FALSE, enabled);
    }
}

TEST_F(ProgressDialog, PumpsOnlyWhileShownAndKeepsAQuit)
{
    CProgressDlg progress("", owner);
    MSG message;
    PostMessageA(owner, WM_APP, 0, 0);
    progress.SetPos(1);
    EXPECT_TRUE(PeekMessageA(&message, owner, WM_APP, WM_APP, PM_NOREMOVE));

    progress.Show(true);
    PostQuitMessage(7);
    progress.SetPos(2);
    // A quit passes every filter, but only when nothing else is waiting.
    ASSERT_TRUE(PeekMessageA(&message, owner, WM_APP, WM_APP, PM_NOREMOVE));
    EXPECT_EQ(message.message, UINT{WM_QUIT});
    EXPECT_EQ(takeQuit(), 7U);
}

class Page : public CPropertyPage {
public:
    Page(std::vector<std::string>& log, const std::string& name)
        : CPropertyPage(IDD_PANEL_PAGE), m_log(log), m_name(name)
    {
        SetTitle(name);
    }

private:
    void OnOK() override { m_log.push_back(m_name + " OK"); }

    std::vector<std::string>& m_log;
    const std::string m_name;
};

/// Has its user act as soon as its loop runs.
class Sheet : public CPropertySheet {
public:
    using CPropertySheet::CPropertySheet;

    std::function<void(HWND)> user;
    int helpRequests = 0;

private:
    static constexpr UINT kAct = WM_APP;

    BOOL OnInitDialog() override
    {
        const BOOL result = CPropertySheet::OnInitDialog();
        EXPECT_FALSE(IsWindowVisible(GetSafeHwnd()));
        PostMessageA(GetSafeHwnd(), kAct, 0, 0);
        return result;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kAct)
            user(GetSafeHwnd());
        if (message == WM_COMMAND && wParam == 0xE146)
            ++helpRequests;
        return CPropertySheet::WindowProc(message, wParam, lParam);
    }
};

class ModalSheet : public OwnedDialog {
protected:
    int run(std::function<void(HWND)> user)
    {
        sheet.AddPage(first);
        sheet.AddPage(second);
        sheet.AddPage(third);
        sheet.user = std::move(user);
        return sheet.DoModal();
    }

    std::vector<std::string> log;
    Page first{log, "First"};
    Page second{log, "Second"};
    Page third{log, "Third"};
    Sheet sheet{owner};
};

TEST_F(ModalSheet, OkReachesThePagesThatWereShown)
{
    third.SetHasHelp(true);
    const int result = run([this](HWND dialog) {
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_FALSE(IsWindowEnabled(owner));
        sheet.SetActivePage(2);
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        SendMessageA(dialog, WM_COMMAND, IDHELP, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });

    EXPECT_EQ(result, IDOK);
    EXPECT_THAT(log, ElementsAre("First OK", "Third OK"));
    EXPECT_EQ(sheet.helpRequests, 1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(first.GetSafeHwnd(), nullptr);
}

TEST_F(ModalSheet, ApplyReachesThePagesThatWereShownAsSoonAsItsCallReturnsAndCancelAfterItNoMore)
{
    const int result = run([this](HWND dialog) {
        sheet.SetActivePage(1);
        SendMessageA(dialog, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
        log.push_back("changed");
        SendMessageA(dialog, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });

    EXPECT_EQ(result, IDCANCEL);
    EXPECT_THAT(log, ElementsAre("First OK", "Second OK", "changed"));
}

TEST_F(ModalSheet, TheCloseBoxCancelsAndADisabledOwnerStaysSo)
{
    EnableWindow(owner, FALSE);
    EXPECT_EQ(run([](HWND dialog) { SendMessageA(dialog, WM_CLOSE, 0, 0); }), IDCANCEL);
    EXPECT_THAT(log, testing::IsEmpty());
    EXPECT_FALSE(IsWindowEnabled(owner));
}

TEST_F(ModalSheet, AQuitCancelsAndIsKept)
{
    EXPECT_EQ(run([](HWND) { PostQuitMessage(3); }), IDCANCEL);
    EXPECT_EQ(takeQuit(), 3U);
}

TEST_F(ModalSheet, WithoutPagesNothingOpens)
{
    EXPECT_EQ(sheet.DoModal(), -1);
}

} // namespace
