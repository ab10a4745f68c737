// The sample program's patterns, headless: a notebook of dialog pages, a
// frame on a thread of its own, a worker posting to it, modal dialogs.
#include "sample_app.h"
#include "sample_ids.h"
#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

using namespace velmora::sample;

class SampleTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        app.hab = hab;
        ASSERT_TRUE(CreateMainWindow(app));
        ASSERT_TRUE(RunUntil([&] { return app.optionsPage != 0; }));
    }
    void TearDown() override {
        EndViewer(app);
        WinDestroyWindow(app.frame);
        WindowTest::TearDown();
    }
    SampleApp app;
};

TEST_F(SampleTest, MainWindowShowsANotebookOfDialogPages) {
    SWP swp;
    WinQueryWindowPos(app.frame, &swp);
    EXPECT_EQ(swp.cx, 420);
    EXPECT_EQ(swp.x, (1024 - 420) / 2);
    auto notebook = driver::Notebook(app.notebook);
    ASSERT_EQ(notebook.pages.size(), 2u);
    EXPECT_EQ(notebook.pages[0].tabText, "~Camera select");
    EXPECT_EQ(notebook.pages[0].statusText, "Page 1 of 2");
    EXPECT_EQ(notebook.pages[1].window, app.optionsPage);
    EXPECT_EQ(notebook.topPage, notebook.pages[0].id);
    EXPECT_EQ(notebook.majorTab.cx, 150) << "the posted BKM_SETDIMENSIONS arrived";
    EXPECT_TRUE(driver::IsVisible(app.cameraPage));
    EXPECT_FALSE(driver::IsVisible(app.optionsPage));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), driver::Control(app.cameraPage, kStart));
    EXPECT_EQ(driver::Combo(app.cameraPage, kCameraList).entries.size(), 3u);
    EXPECT_EQ(driver::CheckState(app.optionsPage, kSharedFormat), 1);
    EXPECT_EQ(driver::Text(driver::Control(app.cameraPage, kTitle)), "Velmora サンプル");
}

TEST_F(SampleTest, StartWithoutACameraAsksForOne) {
    ASSERT_TRUE(driver::Click(app.cameraPage, kStart));
    auto shown = driver::MessageBoxesShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "使用するデジタル・カメラを選んで下さい");
    EXPECT_EQ(shown[0].caption, "Velmora");
    EXPECT_EQ(shown[0].style, MB_OK | MB_WARNING);
    EXPECT_TRUE(driver::IsEnabled(driver::Control(app.cameraPage, kStart)));
}

TEST_F(SampleTest, StartOpensAViewerOnItsOwnThreadThatReportsBack) {
    ASSERT_TRUE(driver::ChooseComboEntry(app.cameraPage, kCameraList, 1));
    ASSERT_TRUE(driver::Click(app.cameraPage, kCom1 + 1));
    ASSERT_TRUE(driver::Click(app.cameraPage, kStart));
    HWND start = driver::Control(app.cameraPage, kStart);
    EXPECT_FALSE(driver::IsEnabled(start));
    // The viewer's worker posts its progress; the viewer tells the main
    // window when its picture is there, which enables Start again.
    ASSERT_TRUE(RunUntil([&] { return driver::IsEnabled(start); }));
    HWND viewer = app.viewerFrame;
    ASSERT_NE(viewer, 0u);
    EXPECT_EQ(driver::Text(viewer), "No. 2");
    EXPECT_EQ(driver::FrameFlags(viewer), 0x081Bu);
    SWP swp;
    WinQueryWindowPos(viewer, &swp);
    EXPECT_GT(swp.cx, 320);

    HWND client = app.viewerClient;
    HWND popup = WinWindowFromID(client, kViewerPopup);
    ASSERT_NE(popup, 0u);
    ASSERT_TRUE(driver::ContextMenuAt(client, 5, 5));
    ASSERT_TRUE(RunUntil([&] { return driver::Menu(popup).poppedUp; }));
    EXPECT_FALSE(driver::ChoosePopupItem(popup, kInformation)) << "disabled by the viewer";
    ASSERT_TRUE(driver::ChoosePopupItem(popup, kCloseViewer));
    ASSERT_TRUE(RunUntil([&] { return app.viewerFrame == 0; }));
    EndViewer(app);
    EXPECT_FALSE(WinIsWindow(hab, viewer));
}

TEST_F(SampleTest, SettingsDialogRunsModallyFromAnAccelerator) {
    bool warned = false;
    LONG largestIndex = 0;
    driver::WhenDialogRuns(kFileSetting, [&](HWND dialog) {
        EXPECT_EQ(driver::Text(driver::Control(dialog, kTemplate)), "vlm%%%%");
        EXPECT_EQ(driver::Spin(dialog, kIndex).upper, 9999);
        driver::Type(dialog, kTemplate, "");
        driver::Click(dialog, kOk);
        warned = driver::MessageBoxesShown().size() == 1;
        driver::Type(dialog, kTemplate, "img%%");
        largestIndex = driver::Spin(dialog, kIndex).upper;
        driver::Click(dialog, kSkip);
        EXPECT_FALSE(driver::IsEnabled(driver::Control(dialog, kOverwrite)));
        driver::Click(dialog, kOk);
    });
    ASSERT_TRUE(driver::PressVirtualKey(app.client, VK_INSERT, KC_CTRL));
    ASSERT_EQ(driver::DialogsRun().size(), 1u);
    EXPECT_EQ(driver::DialogsRun()[0].result, static_cast<ULONG>(DID_OK));
    EXPECT_TRUE(warned) << "an empty template is refused";
    EXPECT_EQ(largestIndex, 99);
}

TEST_F(SampleTest, EndButtonEndsTheMessageLoop) {
    ASSERT_TRUE(driver::Click(app.cameraPage, kEnd));
    QMSG message;
    EXPECT_FALSE(WinGetMsg(hab, &message, 0, 0, 0));
}

}  // namespace
}  // namespace velmora::win::testing
