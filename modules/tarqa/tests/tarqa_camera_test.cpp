// tarqa.so driven as velmora drives it, against velmora-camsim's Tarq camera
// on the virtual line: the question, the camera page for 0, 1 and many
// pictures, pictures and thumbnails equal to velmora-cli's, and cancel.
#include <filesystem>

#include "velmora/module_fixture.h"

namespace velmora::testing {
namespace {

namespace driver = win::driver;
namespace fs = std::filesystem;

// Each test starts its own simulated camera and opens the module on it; the base class closes the
// module before it stops the simulator.
class TarqaCameraTest : public ModuleTest {
  protected:
    TarqaCameraTest() : ModuleTest("tarqa") {}

    // InitCamera on the camera, answered Yes to the question.
    ULONG InitConnected(const camsim::CamsimProcess& camera) {
        // The answer is set beforehand because the question is asked inside InitCamera, before
        // Init returns.
        driver::AnswerMessageBox(MBID_YES);
        return Init(camera.Device());
    }

    // The camera page comes first in the notebook, but only when a camera was connected; without
    // one, page 0 is the file page.
    HWND CameraPage() { return Page(0); }
    bool Enabled(ULONG id) { return driver::IsEnabled(driver::Control(CameraPage(), id)); }
    std::vector<bool> EnabledRange(ULONG first, ULONG last) {
        std::vector<bool> states;
        for (ULONG id = first; id <= last; ++id) states.push_back(Enabled(id));
        return states;
    }
};

TEST_F(TarqaCameraTest, AsksForTheCameraAndShowsBothPagesCameraFirst) {
    auto* camera = StartCamera("tarq", 3);
    ASSERT_TRUE(camera);
    ASSERT_EQ(InitConnected(*camera), AM_OK);

    const auto boxes = driver::MessageBoxesShown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Halvex Tarq はコンピュータに接続されていますか？");
    EXPECT_EQ(boxes[0].caption, "Velmora for Halvex Tarq");
    EXPECT_EQ(boxes[0].style, static_cast<ULONG>(MB_YESNO | MB_QUERY));
    EXPECT_EQ(boxes[0].owner, notebook);

    const auto book = driver::Notebook(notebook);
    // The order of the pages is part of what is checked: the camera page is first and on top, yet
    // the second page is the one InitCamera returns as the main page.
    ASSERT_EQ(book.pages.size(), 2u);
    EXPECT_EQ(book.pages[0].tabText, "Get ~Image");
    EXPECT_EQ(book.pages[1].tabText, "Image ~File");
    EXPECT_EQ(book.pages[1].window, mainPage) << "the file page answers the queries";
    EXPECT_EQ(book.topPage, book.pages[0].id);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), driver::Control(CameraPage(), 399));

    EXPECT_EQ(Query(Q_COUNT), 3u);
    // A size answer holds the height in its upper 16 bits and the width in the lower, so this is
    // 756 wide and 504 high.
    EXPECT_EQ(Query(Q_SIZE, AM_MP_PAIR(1, 1)), (504u << 16) | 756u) << "the cropped picture";
    EXPECT_EQ(Query(Q_SIZE, AM_MP_PAIR(1, 2)), (64u << 16) | 96u);
    EXPECT_EQ(Query(Q_SIZE, AM_MP_PAIR(1, 3)), 0u);
    EXPECT_EQ(Query(Q_BITCOUNT, AM_MP_PAIR(1, 1)), 0x30018u);
    EXPECT_EQ(Query(Q_FOURCC, AM_MP_PAIR(1, 1)), AM_FOURCC_BGR3);
    EXPECT_EQ(Query(Q_INTERFACE), 0x10001u);
    EXPECT_EQ(Query(Q_FILENAME, 0, 1), 0u) << "a camera picture has no file name";
    EXPECT_EQ(Query(Q_HASINFO, AM_MP_PAIR(1, 0)), 0u);

    // The fixture's TermCamera also clears `context`, so TearDown does not close the module a
    // second time.
    ASSERT_EQ(TermCamera(context), 0u);
    EXPECT_TRUE(driver::Notebook(notebook).pages.empty()) << "TermCamera removes its pages";
}

// The page itself is the picture page's (its own tests); what is tarqa's:
// the count text and answer, and the lock that reaches the file page too.
TEST_F(TarqaCameraTest, CameraPageCountsThePicturesAndLocksTheFilePageForARun) {
    // Without pictures only the count is checked; the run and its lock are tried with 5.
    for (int count : {0, 5}) {
        SCOPED_TRACE(count);
        auto* camera = StartCamera("tarq", count);
        ASSERT_TRUE(camera);
        ASSERT_EQ(InitConnected(*camera), AM_OK);
        EXPECT_EQ(driver::Text(driver::Control(CameraPage(), 386)),
                  "Tarq 撮影枚数 " + std::to_string(count) + "枚");
        EXPECT_EQ(Query(Q_COUNT), static_cast<ULONG>(count));
        if (count > 0) {
            ASSERT_TRUE(driver::Click(CameraPage(), 391));
            Pump();
            EXPECT_EQ(ClientReceived(UM_SHOWPICTURES).size(), 1u);
            EXPECT_FALSE(driver::IsEnabled(driver::Control(mainPage, 266)));
            // The end of the run is told to the file page alone. It unlocks itself and passes the
            // message on, which is why control 391 comes back too.
            WinPostMsg(mainPage, UM_RUNDONE, MPFROMLONG(1), 0);
            Pump();
            EXPECT_TRUE(driver::IsEnabled(driver::Control(mainPage, 266)));
            EXPECT_TRUE(Enabled(391)) << "and the camera page again";
        }
        TermCamera(context);
        // The recorded messages outlive a round of this loop, so they are dropped before the next
        // one counts its own.
        ClientMessages().clear();
    }
}

TEST_F(TarqaCameraTest, RangeButtonsAndSpinLimits) {
    auto* camera = StartCamera("tarq", 5);
    ASSERT_TRUE(camera);
    ASSERT_EQ(InitConnected(*camera), AM_OK);
    const HWND page = CameraPage();
    EXPECT_EQ(driver::CheckState(page, 393), 1);
    // With 5 pictures the start may go from 1 to 4 and the end from 2 to 5, so the start stays
    // below the end.
    auto from = driver::Spin(page, 395), to = driver::Spin(page, 397);
    EXPECT_EQ((std::vector<LONG>{from.lower, from.upper, from.value}),
              (std::vector<LONG>{1, 4, 1}));
    EXPECT_EQ((std::vector<LONG>{to.lower, to.upper, to.value}), (std::vector<LONG>{2, 5, 5}));

    // Control 400 asks for pictures while "all" is chosen; control 399 later asks for thumbnails
    // of a part. Each request is told apart by its message below.
    ASSERT_TRUE(driver::Click(page, 400));
    EXPECT_FALSE(driver::Click(page, 394)) << "locked while the run goes on";
    WinPostMsg(mainPage, UM_RUNDONE, 0, 0);
    Pump();
    ASSERT_TRUE(driver::Click(page, 394));
    EXPECT_TRUE(Enabled(395));
    // Each spin limits the other: a start of 3 raises the lowest end to 4, and an end of 4 then
    // lowers the highest start to 3.
    ASSERT_TRUE(driver::SetSpinValue(page, 395, 3));
    EXPECT_EQ(driver::Spin(page, 397).lower, 4);
    ASSERT_TRUE(driver::SetSpinValue(page, 397, 4));
    EXPECT_EQ(driver::Spin(page, 395).upper, 3);
    ASSERT_TRUE(driver::Click(page, 399));
    Pump();

    const auto pictures = ClientReceived(UM_SHOWPICTURES);
    const auto thumbnails = ClientReceived(UM_SHOWTHUMBNAILS);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(thumbnails.size(), 1u);
    EXPECT_EQ(pictures[0].mp1, AM_MP_PAIR(1, 5)) << "all";
    EXPECT_EQ(thumbnails[0].mp1, AM_MP_PAIR(3, 4)) << "part, 3 to 4";
    // The second run has locked the page again, so it needs an end of its own before the spins can
    // be checked.
    WinPostMsg(mainPage, UM_RUNDONE, 0, 0);
    Pump();
    EXPECT_TRUE(Enabled(395)) << "part is still chosen, so its spins come back";
}

TEST_F(TarqaCameraTest, PictureAndThumbnailEqualWhatTheCliWrites) {
    auto* camera = StartCamera("tarq", 3);
    ASSERT_TRUE(camera);
    test::TempDir folder;
    // The expected files are written first, while the line is still free for the command-line
    // program.
    WriteWithCli("tarq", 2, folder.path());
    ASSERT_EQ(InitConnected(*camera), AM_OK);
    // At three bytes a pixel the picture has 1,143,072 bytes and the thumbnail 18,432.
    ExpectFetchedAsTheCliWrote(2, folder.path(), 756u * 504 * 3, 96u * 64 * 3);
    EXPECT_EQ(ProgressSeen().back(), 100u);
}

TEST_F(TarqaCameraTest, ACancelStopsOnlyItsOwnTransferAndNoQueryWaitsForTheCamera) {
    // The first transfer has to last long enough for a second fetch, a size query and a cancel to
    // arrive while it is still running.
    ASSERT_TRUE(StartCamera("tarq", 2, {"--timing"}));
    ASSERT_EQ(InitConnected(*simulator), AM_OK);
    ExpectACancelStopsOnlyItsOwnTransfer();
}

TEST_F(TarqaCameraTest, ACameraThatComesBackIsReachedAgainByTheNextTransfer) {
    // The helper passes a link of its own instead of the simulator's device name, so that a second
    // simulator can later stand behind the same name.
    ExpectTheCameraComesBack("tarq", [this](const std::string& device) {
        driver::AnswerMessageBox(MBID_YES);
        return Init(device);
    });
}

TEST_F(TarqaCameraTest, CancelStopsTheTransferAndTheNextPictureStillComes) {
    auto* camera = StartCamera("tarq", 2, {"--timing"});
    ASSERT_TRUE(camera);
    ASSERT_EQ(InitConnected(*camera), AM_OK);
    const auto times = ExpectCancelStopsTheTransferAndTheNextPictureStillComes();
    // The two durations are compared with each other, not with a fixed limit, so the check does
    // not depend on the speed of the machine.
    EXPECT_LT(times.cancelled, times.whole) << "the cancelled transfer stopped early";
}

TEST_F(TarqaCameraTest, MissingCameraFailsAndFreesTheContext) {
    driver::AnswerMessageBox(MBID_YES);
    // The question is answered Yes, so the module really tries the port. The error is in the low
    // 16 bits of the result, which the mask picks out.
    EXPECT_EQ(Init("/nonexistent/port") & 0xFFFF, AM_ERR_OPEN);
    EXPECT_EQ(context, nullptr);
    EXPECT_TRUE(driver::Notebook(notebook).pages.empty());
}

}  // namespace
}  // namespace velmora::testing
