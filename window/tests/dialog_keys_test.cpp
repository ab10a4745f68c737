// The keyboard in dialogs and notebook pages, headless: Tab from stop to
// stop with one stop per group of radio buttons, the arrows within a group,
// and the focus back where it was when a dialog opened from a dialog ends.
#include "sample_app.h"
#include "sample_ids.h"
#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

using namespace velmora::sample;

class DialogKeysTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        app.hab = hab;
        ASSERT_TRUE(CreateMainWindow(app));
        ASSERT_TRUE(RunUntil([&] { return app.optionsPage != 0; }));
    }
    void TearDown() override {
        WinDestroyWindow(app.frame);
        WindowTest::TearDown();
    }
    HWND Control(ULONG id) const { return driver::Control(app.cameraPage, id); }
    SampleApp app;
};

// A key on the focus window, as the presenter delivers it; the focus after it.
HWND Press(USHORT virtualKey, USHORT flags = 0) {
    driver::PressVirtualKey(WinQueryFocus(HWND_DESKTOP), virtualKey, flags);
    return WinQueryFocus(HWND_DESKTOP);
}

TEST_F(DialogKeysTest, TabVisitsOneStopPerRadioGroupAndPassesThroughTheNotebook) {
    WinSetFocus(HWND_DESKTOP, Control(kCameraList));
    EXPECT_EQ(Press(VK_TAB), Control(kCom1)) << "none checked: the button with WS_TABSTOP";
    EXPECT_EQ(Press(VK_TAB), Control(kStart)) << "the other three are no stops";
    EXPECT_EQ(Press(VK_TAB), Control(kEnd));
    EXPECT_EQ(Press(VK_TAB), app.notebook) << "past the page's last stop: the notebook's tabs";
    EXPECT_EQ(Press(VK_TAB), Control(kCameraList)) << "from the tabs into the top page";
    EXPECT_EQ(Press(VK_BACKTAB, KC_SHIFT), app.notebook);
    EXPECT_EQ(Press(VK_BACKTAB, KC_SHIFT), Control(kEnd)) << "into the page from its end";

    // The checked button stands for its group, both ways.
    ASSERT_TRUE(driver::Click(app.cameraPage, kCom1 + 2));
    WinSetFocus(HWND_DESKTOP, Control(kStart));
    EXPECT_EQ(Press(VK_BACKTAB, KC_SHIFT), Control(kCom1 + 2));
    EXPECT_EQ(Press(VK_BACKTAB, KC_SHIFT), Control(kCameraList));
    EXPECT_EQ(Press(VK_TAB), Control(kCom1 + 2));
    // A disabled stop is passed over.
    WinEnableControl(app.cameraPage, kStart, FALSE);
    EXPECT_EQ(Press(VK_TAB), Control(kEnd));
}

TEST_F(DialogKeysTest, ArrowsGoRoundTheGroupAndCheckTheRadioButtonTheyReach) {
    WinSetFocus(HWND_DESKTOP, Control(kCom1));
    struct Step {
        USHORT key;
        ULONG reached;
    };
    const Step steps[] = {
        {VK_DOWN, kCom1 + 1}, {VK_RIGHT, kCom1 + 2}, {VK_DOWN, kCom1 + 3},
        {VK_DOWN, kCom1},  // round to the group's first: Start begins the next group
        {VK_UP, kCom1 + 3},   {VK_LEFT, kCom1 + 2},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Press(step.key), Control(step.reached)) << step.reached;
        for (ULONG id = kCom1; id < kCom1 + 4; ++id) {
            EXPECT_EQ(driver::CheckState(app.cameraPage, id), id == step.reached ? 1 : 0)
                << "after reaching " << step.reached;
        }
    }
    WinEnableControl(app.cameraPage, kCom1 + 3, FALSE);
    EXPECT_EQ(Press(VK_DOWN), Control(kCom1)) << "a disabled button is passed over";

    // Among push buttons the arrows move the focus and press nothing.
    WinSetFocus(HWND_DESKTOP, Control(kStart));
    EXPECT_EQ(Press(VK_RIGHT), Control(kEnd));
    EXPECT_EQ(Press(VK_RIGHT), Control(kStart));
    driver::Pump();
    EXPECT_TRUE(driver::MessageBoxesShown().empty()) << "Start was not pressed";
    EXPECT_TRUE(WinIsWindow(hab, app.frame)) << "End was not pressed";
}

TEST_F(DialogKeysTest, ArrowsMoveAmongCheckBoxesOfAGroupWithoutCheckingThem) {
    HWND reached = 0;
    USHORT skipChecked = 99;
    driver::WhenDialogRuns(kFileSetting, [&](HWND dialog) {
        WinSetFocus(HWND_DESKTOP, driver::Control(dialog, kOverwrite));
        reached = Press(VK_DOWN);
        skipChecked = driver::CheckState(dialog, kSkip);
        reached = reached == driver::Control(dialog, kSkip) ? reached : 0;
        driver::Click(dialog, kCancel);
    });
    WinDlgBox(HWND_DESKTOP, app.frame, WinDefDlgProc, 0, kFileSetting, nullptr);
    EXPECT_NE(reached, 0u) << "Down went from the overwrite box to the skip box";
    EXPECT_EQ(skipChecked, 0);
}

TEST_F(DialogKeysTest, FocusGoesBackToTheDialogThatOpenedANestedOne) {
    WinSetFocus(HWND_DESKTOP, Control(kStart));
    HWND before = 0, after = 0;
    driver::WhenDialogRuns(kFileSetting, [&](HWND outer) {
        before = driver::Control(outer, kSkip);
        WinSetFocus(HWND_DESKTOP, before);
        driver::WhenDialogRuns(kFileSetting,
                               [](HWND inner) { driver::PressVirtualKey(inner, VK_ESC, 0); });
        WinDlgBox(HWND_DESKTOP, outer, WinDefDlgProc, 0, kFileSetting, nullptr);
        after = WinQueryFocus(HWND_DESKTOP);
        // Return reaches the outer dialog again: its default button.
        driver::PressVirtualKey(after, VK_NEWLINE, 0);
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, app.frame, WinDefDlgProc, 0, kFileSetting, nullptr),
              ULONG{kOk});
    EXPECT_EQ(after, before);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Control(kStart)) << "and from it to the main window";
}

}  // namespace
}  // namespace velmora::win::testing
