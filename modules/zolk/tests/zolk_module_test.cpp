// zolk.so driven as velmora drives it, against velmora-camsim's Zolk camera
// on the virtual line: its one page for 0, 1 and many pictures, pictures
// and thumbnails equal to velmora-cli's, cancel, and the information box.
#include <filesystem>

#include "velmora/module_fixture.h"

namespace velmora::testing {
namespace {

namespace driver = win::driver;
namespace fs = std::filesystem;

// Drives the module through its exports and its page window, with a simulated camera at the far
// end of the line. A test starts the camera, opens the module on its device path, then works the
// page's controls or fetches pictures and checks the results. The longer transfer checks come from
// the fixture's Expect functions, and the tests here only set the scene for them. Context and page
// have separate lifetimes: the first test ends the context and goes on using the page.
class ZolkModuleTest : public ModuleTest {
  protected:
    ZolkModuleTest() : ModuleTest("zolk") {}
};

// The page itself is the picture page's (its own tests); what is zolk's:
// its one page, the count text and answer.
TEST_F(ZolkModuleTest, ItsPageCountsThePictures) {
    for (int count : {0, 4}) {
        SCOPED_TRACE(count);
        auto* camera = StartCamera("zolk", count);
        ASSERT_TRUE(camera);
        ASSERT_EQ(Init(camera->Device()), AM_OK);
        const auto book = driver::Notebook(notebook);
        // Fatal on failure, because the next lines index the first page.
        ASSERT_EQ(book.pages.size(), 1u);
        EXPECT_EQ(book.pages[0].tabText, "Get ~Image");
        EXPECT_EQ(book.pages[0].window, mainPage);
        EXPECT_EQ(driver::Text(driver::Control(mainPage, 258)),
                  "Zolk 撮影枚数 " + std::to_string(count) + "枚");
        EXPECT_EQ(Query(Q_COUNT), static_cast<ULONG>(count));
        // With no pictures the control must be disabled; with 4 it must be enabled.
        EXPECT_EQ(driver::IsEnabled(driver::Control(mainPage, 263)), count > 0);
        TermCamera(context);
        EXPECT_EQ(driver::Notebook(notebook).pages.size(), 1u)
            << "the page stays while velmora ends";
        WinSendMsg(mainPage, UM_RUNDONE, 0, 0);  // harmless once the context is gone
        // The page outlives TermCamera, so it is removed by hand and the message log emptied.
        // Otherwise the second round would find two pages in the notebook.
        WinSendMsg(notebook, BKM_DELETEPAGE, 0, MPFROMSHORT(BKA_ALL));
        WinDestroyWindow(mainPage);
        ClientMessages().clear();
    }
}

TEST_F(ZolkModuleTest, RangeOfPicturesAndTheirLimits) {
    auto* camera = StartCamera("zolk", 4);
    ASSERT_TRUE(camera);
    ASSERT_EQ(Init(camera->Device()), AM_OK);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), driver::Control(mainPage, 271));
    ASSERT_TRUE(driver::Click(mainPage, 266));
    ASSERT_TRUE(driver::SetSpinValue(mainPage, 267, 2));
    // The two spin fields limit each other and may not meet: with 267 at 2, 269 starts at 3, and
    // with 269 at 3, 267 ends at 2.
    EXPECT_EQ(driver::Spin(mainPage, 269).lower, 3);
    ASSERT_TRUE(driver::SetSpinValue(mainPage, 269, 3));
    EXPECT_EQ(driver::Spin(mainPage, 267).upper, 2);
    ASSERT_TRUE(driver::Click(mainPage, 272));
    Pump();
    ASSERT_EQ(ClientReceived(UM_SHOWPICTURES).size(), 1u);
    EXPECT_EQ(ClientReceived(UM_SHOWPICTURES)[0].mp1, AM_MP_PAIR(2, 3));
    // A picture window continuing the run through the module's page.
    WinPostMsg(mainPage, UM_SHOWPICTURES, AM_MP_PAIR(3, 3), 0);
    Pump();
    // The log still holds the first message, so the relayed one is the second entry.
    ASSERT_EQ(ClientReceived(UM_SHOWPICTURES).size(), 2u);
    EXPECT_EQ(ClientReceived(UM_SHOWPICTURES)[1].mp1, AM_MP_PAIR(3, 3)) << "relayed unchanged";

    // Arranged beforehand, because the page runs the box in a modal loop and WinSendMsg returns
    // only after it is dismissed.
    driver::WhenDialogRuns(513, [](HWND dialog) { driver::Click(dialog, 519); });
    WinSendMsg(mainPage, UM_PICTUREINFO, MPFROMLONG(2), 0);
    const auto runs = driver::DialogsRun();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].dialogId, 513u);
    EXPECT_EQ(runs[0].result, 519u);
    // The page has no case of its own for this query, so the answer comes from the common ones or
    // their fallback of 0.
    EXPECT_EQ(Query(Q_HASINFO, AM_MP_PAIR(2, 0)), 0u);
}

TEST_F(ZolkModuleTest, EveryJapaneseTextHasItsEnglish) {
    ExpectEnglishForEveryJapaneseText();
}

TEST_F(ZolkModuleTest, PictureAndThumbnailEqualWhatTheCliWrites) {
    ASSERT_TRUE(StartCamera("zolk", 3));
    test::TempDir folder;
    WriteWithCli("zolk", 3, folder.path());
    ASSERT_EQ(Init(simulator->Device()), AM_OK);
    // Three bytes a pel: 756 x 504 x 3 = 1143072 for a picture and 96 x 64 x 3 = 18432 for a
    // thumbnail.
    ExpectFetchedAsTheCliWrote(3, folder.path(), 756u * 504 * 3, 96u * 64 * 3);
    // With three pictures, 4 is the first number GetImage refuses.
    EXPECT_EQ(Fetch(4, AM_KIND_PICTURE).result, AM_ERR_PICTURE) << "beyond the count";
}

TEST_F(ZolkModuleTest, ACancelStopsOnlyItsOwnTransferAndNoQueryWaitsForTheCamera) {
    ASSERT_TRUE(StartCamera("zolk", 2, {"--timing"}));
    ASSERT_EQ(Init(simulator->Device()), AM_OK);
    ExpectACancelStopsOnlyItsOwnTransfer();
}

TEST_F(ZolkModuleTest, ACameraThatComesBackIsReachedAgainByTheNextTransfer) {
    // Init is handed over as a callable, so the check itself decides when to open the module and
    // on which device.
    ExpectTheCameraComesBack("zolk", [this](const std::string& device) { return Init(device); });
}

TEST_F(ZolkModuleTest, CancelStopsTheTransferAndTheNextPictureStillComes) {
    ASSERT_TRUE(StartCamera("zolk", 2, {"--timing"}));
    ASSERT_EQ(Init(simulator->Device()), AM_OK);
    ExpectCancelStopsTheTransferAndTheNextPictureStillComes();
}

}  // namespace
}  // namespace velmora::testing
