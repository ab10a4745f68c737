// wemb.so driven as velmora drives it, against velmora-camsim's Wemb camera
// on the virtual line: its page for 0, 1, many and an unknown number of
// pictures, pictures and thumbnails equal to velmora-cli's, and cancel.
#include <filesystem>

#include "velmora/module_fixture.h"

namespace velmora::testing {
namespace {

namespace driver = win::driver;
namespace fs = std::filesystem;

class WembModuleTest : public ModuleTest {
  protected:
    // The name picks the module under test, and the fixture's helpers then drive that module
    // through its exports.
    WembModuleTest() : ModuleTest("wemb") {}
};

// The page itself is the picture page's (its own tests); what is wemb's:
// its one page, the count text and answer, and a count the camera did not
// tell, which offers none.
TEST_F(WembModuleTest, ItsPageCountsThePicturesOrSaysTheCountIsUnknown) {
    struct Case {
        const char* name;
        int count;
        std::vector<std::string> faults;
        const char* text;
        ULONG answer;  // Q_COUNT
    };
    // In the unknown case the camera holds 3 pictures but its count never reaches the module. Init
    // must still succeed, the text must say the count is unknown, and the answer must be 0, not
    // the -1 that the context keeps.
    const Case cases[] = {
        {"none", 0, {}, "Wemb 撮影枚数 0枚", 0},
        {"several", 3, {}, "Wemb 撮影枚数 3枚", 3},
        {"unknown", 3, {"--faults", "nak@2"}, "Wemb 撮影枚数 不明", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* camera = StartCamera("wemb", c.count, c.faults);
        ASSERT_TRUE(camera);
        ASSERT_EQ(Init(camera->Device()), AM_OK);
        const auto book = driver::Notebook(notebook);
        ASSERT_EQ(book.pages.size(), 1u);
        EXPECT_EQ(book.pages[0].tabText, "Get ~Image");
        EXPECT_EQ(book.pages[0].window, mainPage);
        EXPECT_EQ(book.topPage, book.pages[0].id);
        EXPECT_EQ(driver::Text(driver::Control(mainPage, 258)), c.text);
        EXPECT_EQ(Query(Q_COUNT), c.answer);
        EXPECT_EQ(driver::IsEnabled(driver::Control(mainPage, 263)), c.answer > 0);
        // TermCamera frees the context but leaves the page in the notebook, only clearing the
        // page's pointer to it. Each case therefore removes the page and destroys its window
        // itself; otherwise the next case would not find exactly one page.
        TermCamera(context);
        WinSendMsg(notebook, BKM_DELETEPAGE, 0, MPFROMSHORT(BKA_ALL));
        WinDestroyWindow(mainPage);
        ClientMessages().clear();
    }
}

TEST_F(WembModuleTest, PartOfTheRangeAndTheAnswers) {
    auto* camera = StartCamera("wemb", 5);
    ASSERT_TRUE(camera);
    ASSERT_EQ(Init(camera->Device()), AM_OK);
    ASSERT_TRUE(driver::Click(mainPage, 266));
    ASSERT_TRUE(driver::SetSpinValue(mainPage, 267, 3));
    ASSERT_TRUE(driver::SetSpinValue(mainPage, 269, 5));
    ASSERT_TRUE(driver::Click(mainPage, 272));
    Pump();
    ASSERT_EQ(ClientReceived(UM_SHOWPICTURES).size(), 1u);
    // The range arrives as one message with both ends in mp1, so 3 to 5 is a single request, not
    // three.
    EXPECT_EQ(ClientReceived(UM_SHOWPICTURES)[0].mp1, AM_MP_PAIR(3, 5));

    // The pair holds the picture number and, in its high half, the kind. A size comes back with
    // the height in the high 16 bits and the width in the low 16; kind 3 is neither picture nor
    // thumbnail and gets 0.
    EXPECT_EQ(Query(Q_SIZE, AM_MP_PAIR(1, 1)), (240u << 16) | 320u);
    EXPECT_EQ(Query(Q_SIZE, AM_MP_PAIR(1, 2)), (36u << 16) | 52u);
    EXPECT_EQ(Query(Q_SIZE, AM_MP_PAIR(1, 3)), 0u);
    EXPECT_EQ(Query(Q_BITCOUNT, AM_MP_PAIR(1, 1)), 0x30018u);
    EXPECT_EQ(Query(Q_FOURCC, AM_MP_PAIR(1, 1)), AM_FOURCC_BGR3);
    EXPECT_EQ(Query(Q_INTERFACE), 0x10001u);
    EXPECT_EQ(Query(Q_FILENAME, 0, 1), 0u);
    ULONG versions[3] = {};
    EXPECT_EQ(queryVersion(&versions[0], &versions[1], &versions[2]), 0u);
    // The AND equals 0x10001 only if each of the three versions has both of those bits set. They
    // start at 0, so one left unwritten would fail too.
    EXPECT_EQ(versions[0] & versions[1] & versions[2], 0x10001u);
}

TEST_F(WembModuleTest, PictureAndThumbnailEqualWhatTheCliWrites) {
    ASSERT_TRUE(StartCamera("wemb", 3));
    test::TempDir folder;
    WriteWithCli("wemb", 2, folder.path());
    ASSERT_EQ(Init(simulator->Device()), AM_OK);
    // Both sizes are width × height × 3 bytes per pixel: 230400 for the picture and 52 × 36 × 3 =
    // 5616 for the thumbnail.
    ExpectFetchedAsTheCliWrote(2, folder.path(), 320u * 240 * 3, 5616u);
}

TEST_F(WembModuleTest, ACancelStopsOnlyItsOwnTransferAndNoQueryWaitsForTheCamera) {
    ASSERT_TRUE(StartCamera("wemb", 2, {"--timing"}));
    ASSERT_EQ(Init(simulator->Device()), AM_OK);
    ExpectACancelStopsOnlyItsOwnTransfer();
}

TEST_F(WembModuleTest, ACameraThatComesBackIsReachedAgainByTheNextTransfer) {
    ExpectTheCameraComesBack("wemb", [this](const std::string& device) { return Init(device); });
}

TEST_F(WembModuleTest, CancelStopsTheTransferAndTheNextPictureStillComes) {
    ASSERT_TRUE(StartCamera("wemb", 2, {"--timing"}));
    ASSERT_EQ(Init(simulator->Device()), AM_OK);
    ExpectCancelStopsTheTransferAndTheNextPictureStillComes();
}

TEST_F(WembModuleTest, EnglishTexts) {
    ExpectEnglishForEveryJapaneseText();
    // The language has to be set before Init, because the tab and count texts are fetched while
    // the module starts and the page is filled.
    driver::SetLanguage(VELMORA_LANGUAGE_ENGLISH);
    auto* camera = StartCamera("wemb", 3);
    ASSERT_TRUE(camera);
    ASSERT_EQ(Init(camera->Device()), AM_OK);
    EXPECT_EQ(driver::Text(driver::Control(mainPage, 258)), "Wemb: 3 pictures taken");
    EXPECT_EQ(driver::Text(driver::Control(mainPage, 263)), "~Normal image");
    EXPECT_EQ(driver::Text(driver::Control(mainPage, 268)), "to");
}

TEST_F(WembModuleTest, NoCameraOnThePortFailsAndFreesTheContext) {
    EXPECT_EQ(Init("/nonexistent/port") & 0xFFFF, AM_ERR_OPEN);
    EXPECT_EQ(context, nullptr);
    // InitCamera loads the page only after the camera has been reached, so a failed connection
    // must leave the notebook without one.
    EXPECT_TRUE(driver::Notebook(notebook).pages.empty());
}

}  // namespace
}  // namespace velmora::testing
