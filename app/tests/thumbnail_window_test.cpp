// The thumbnail window headless, with the test module's scripted pictures:
// the sheet, selecting, scrolling, view and save runs, and closing.
#include <velmora/picture_block.h>
#include <velmora/win_surface.h>

#include <fstream>
#include <iterator>

#include "app_messages.h"
#include "camera_pictures_fixture.h"
#include "saving/file_settings.h"
#include "thumbnails/thumbnail_view.h"

namespace velmora::app::testing {
namespace {

namespace driver = win::driver;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDarkBlue = 0xFF000080u;

// Each test drives the thumbnail window from the test's thread and reads the window's own state
// through the record in AppState. The window works on a thread of its own, so a test has to wait,
// with RunUntil or WaitForIdle, before it looks at the result of something it asked for.
class ThumbnailWindowTest : public CameraPicturesTest {
  protected:
    void SetUp() override {
        CameraPicturesTest::SetUp();
        // The expected numbers below rest on this size. A cell adds a margin of 10 pixels on each
        // side, so it measures 96 + 20 = 116 by 64 + 20 = 84.
        TestPictures().thumbWidth = 96;
        TestPictures().thumbHeight = 64;
    }

    // velmora with `count` pictures, and the thumbnail window on first..last
    // once every thumbnail is there (unless `wait` is false).
    void ShowThumbnails(ULONG count, SHORT first, SHORT last, bool wait = true) {
        StartWithPictures(count);
        // The count has to be read before the message is posted, or a quick first fetch would
        // already be in it and WaitForTheSheet would wait for one more.
        const int calls = TestPictures().getImageCalls;
        WinPostMsg(app().client, UM_SHOWTHUMBNAILS, AM_MP_PAIR(first, last), 0);
        WaitForTheSheet(calls);
        if (wait) {
            // The Save menu becoming enabled is the sign that the sheet is full. A test that holds
            // or fails its fetches passes `wait` as false, since it would otherwise wait here in
            // vain.
            ASSERT_TRUE(RunUntil([&] { return MenuEnabled(kThumbSaveMenu); }));
        }
    }

    PictureRecord& Thumbnails() { return app().thumbnail; }
    ThumbnailView* View() { return static_cast<ThumbnailView*>(Thumbnails().view); }
    // The window has made its sheet once its first fetch reached the module
    // (GetImage calls beyond `calls`): the window thread set the view up
    // before it started that fetch, so the view is seen here from then on.
    void WaitForTheSheet(int calls) {
        // An ASSERT in a helper leaves just that helper. The test goes on after a failure here, so
        // later lines may report errors that follow from this one.
        ASSERT_TRUE(RunUntil([&] { return TestPictures().getImageCalls > calls; }));
        ASSERT_NE(View(), nullptr);
    }
    HWND Frame() { return Thumbnails().frame; }
    HWND Client() { return Thumbnails().client; }

    // Searches the items of the frame's menu bar. An unknown id counts as a test failure as well
    // as giving false, so a polling condition must make sure that the frame exists before it calls
    // this.
    bool MenuEnabled(ULONG id) {
        HWND menu = WinWindowFromID(Frame(), FID_MENU);
        for (const auto& item : driver::Menu(menu).items) {
            if (item.id == id) return item.enabled;
        }
        ADD_FAILURE() << "no menu item " << id;
        return false;
    }

    // A client point on thumbnail i (cell x, y plus the inset).
    POINTL OnThumbnail(ULONG i) {
        const ThumbnailView& view = *View();
        const ThumbnailCell& cell = view.cells[i];
        // Window coordinates start at the bottom, while scrolling counts from the top of the
        // sheet. With 152 visible rows of a 252-row sheet, scrollPos 0 puts the sheet's bottom at
        // 152 - 252 = -100, and scrollPos 100 brings it to 0. The 10 skips the cell's margin and
        // the 20 goes on into the thumbnail itself.
        return {cell.x + 10 + 20,
                view.visibleHeight + view.scrollPos + cell.y - view.sheetHeight + 10 + 20};
    }

    void Choose(ULONG command) {
        ASSERT_TRUE(driver::ChooseMenuItem(Frame(), command));
        win::driver::Pump();
    }

    // The Image menu is disabled while a run goes on. It is enabled before a run too, so this
    // alone does not show that a run took place; the tests pair it with something the run leaves
    // behind, such as a picture's frame.
    bool RunOver() { return driver::WaitForIdle(Client()) && MenuEnabled(kThumbImageMenu); }

    // Binary mode keeps the carriage returns of the log and the bytes of the pictures as they are.
    // A file that cannot be opened reads as an empty string, so a comparison with the expected
    // contents fails.
    static std::string FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(ThumbnailWindowTest, TheSheetHoldsAtMostEightColumnsAndEveryThumbnail) {
    struct {
        ULONG pictures;
        USHORT columns, rows;
    } const cases[] = {{20, 8, 3}, {5, 5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures);
        ShowThumbnails(c.pictures, 1, static_cast<SHORT>(c.pictures));
        EXPECT_EQ(View()->columns, c.columns);
        EXPECT_EQ(View()->rows, c.rows);
        EXPECT_EQ(View()->sheetWidth, c.columns * 116);
        EXPECT_EQ(View()->sheetHeight, c.rows * 84);
        EXPECT_EQ(driver::Text(Frame()),
                  "Velmora Thumbnails : No. 1-" + std::to_string(c.pictures));
        EXPECT_EQ(driver::FrameFlags(Frame()), 0x885Fu);
        EXPECT_EQ(TestPictures().getImageCalls, static_cast<int>(c.pictures));
        EXPECT_EQ(TestPictures().lastKind, ULONG{AM_KIND_THUMBNAIL});
        // Three bytes for each pixel, 18432 for a thumbnail.
        EXPECT_EQ(TestPictures().lastSize, ULONG{96 * 64 * 3});
        EXPECT_EQ(TestPictures().lastProgressWindow, 0u);
        EXPECT_EQ(TestPictures().lastContext, app().moduleContext);
        for (ULONG i = 0; i < c.pictures; ++i) EXPECT_NE(View()->cells[i].bitmap, 0u) << i;
        // The sheet fits the window: no scrolling.
        EXPECT_FALSE(driver::IsEnabled(View()->scrollBar));
        // The second case needs a new velmora and a count of GetImage calls that starts from 0, as
        // it expects 5 and not 25. SetUp also follows the last case, so that the TearDown that
        // gtest runs itself finds a fixture to take down.
        TearDown();
        started_ = false;
        SetUp();
    }
}

TEST_F(ThumbnailWindowTest, AWindowSmallerThanTheSheetScrollsIt) {
    ShowThumbnails(20, 1, 20);
    SWP place{};
    WinQueryWindowPos(Frame(), &place);
    // SWP_SIZE alone changes the size, so the zeros given for the position are ignored. The old
    // size stays in `place` for the way back.
    WinSetWindowPos(Frame(), 0, 0, 0, place.cx, place.cy - 100, SWP_SIZE);
    ASSERT_TRUE(driver::WaitForIdle(Client()));
    LONG visible = View()->visibleHeight;
    // The whole sheet is 3 rows of 84, or 252, and the frame lost 100 of that height.
    EXPECT_EQ(visible, 252 - 100);
    HWND bar = View()->scrollBar;
    EXPECT_TRUE(driver::IsEnabled(bar));
    EXPECT_EQ(driver::ScrollBar(bar).first, 0);
    // The last position is the part that does not fit, 252 - 152 = 100.
    EXPECT_EQ(driver::ScrollBar(bar).last, 100);
    ASSERT_TRUE(driver::Scroll(bar, SB_PAGEDOWN));
    ASSERT_TRUE(driver::WaitForIdle(Client()));
    // One page down ends at the last position and not beyond it.
    EXPECT_EQ(View()->scrollPos, 100);
    EXPECT_EQ(driver::ScrollBar(bar).position, 100);
    WinSetWindowPos(Frame(), 0, 0, 0, place.cx, place.cy, SWP_SIZE);
    ASSERT_TRUE(driver::WaitForIdle(Client()));
    // With the whole sheet visible again there is nothing left to scroll, so the position has to
    // go back to 0 as well; an old offset of 100 would leave the sheet shifted.
    EXPECT_EQ(View()->scrollPos, 0);
    EXPECT_FALSE(driver::IsEnabled(bar));
}

TEST_F(ThumbnailWindowTest, AClickSelectsAThumbnailAndItsFrameIsDrawn) {
    ShowThumbnails(3, 1, 3);
    POINTL at = OnThumbnail(1);
    ASSERT_TRUE(driver::ClickAt(Client(), at.x, at.y));
    ASSERT_TRUE(driver::WaitForIdle(Client()));
    EXPECT_EQ(View()->cells[1].flags & kCellSelected, kCellSelected);
    // The cells are indexed from 0, but lastClicked counts from 1, so cell 1 is recorded as 2.
    EXPECT_EQ(View()->lastClicked, 2);
    // A click in the margin between thumbnails selects nothing.
    ASSERT_TRUE(driver::ClickAt(Client(), at.x + 96 - 20 + 5, at.y));
    ASSERT_TRUE(driver::WaitForIdle(Client()));
    // The click landed at cell.x + 30 + 81 = cell.x + 111. The thumbnail covers 10 to 105 of its
    // cell and the next cell begins at 116, so this is the right margin of cell 1.
    EXPECT_EQ(View()->cells[2].flags & kCellSelected, 0);

    win::Pixels pels = win::BackingImage(Client());
    ASSERT_GT(pels.width, 0);
    const ThumbnailCell& cell = View()->cells[1];
    // The same reckoning as in OnThumbnail, without scrollPos because this sheet has one row and
    // is not scrolled.
    LONG px = cell.x + 10, py = View()->visibleHeight + cell.y - View()->sheetHeight + 10;
    // The selection frame is drawn in the 10-pixel margin. 5 pixels outside the thumbnail is on
    // the frame and 9 pixels outside is already past it, so the two checks together bound its
    // width.
    EXPECT_EQ(pels.At(px - 5, py + 30), kDarkBlue);       // the frame's left side
    EXPECT_EQ(pels.At(px + 96 + 5, py + 30), kDarkBlue);  // and its right
    EXPECT_EQ(pels.At(px - 9, py + 30), kWhite);          // the margin outside it
    EXPECT_NE(pels.At(px + 40, py + 30), kWhite);         // the thumbnail
    LONG other = View()->cells[0].x + 10;
    EXPECT_EQ(pels.At(other - 5, py + 30), kWhite);  // the unselected one has no frame
}

TEST_F(ThumbnailWindowTest, SavingOrViewingTheSelectionWithNoneSelectedSays4117) {
    ShowThumbnails(3, 1, 3);
    for (ULONG command : {kThumbSaveSelected, kThumbViewSelected}) {
        // Clears the message boxes recorded in the previous round, so that the exact comparison
        // below sees one message per command. The language is kept, which the Japanese text
        // depends on.
        ResetDriver();
        Choose(command);
        ASSERT_TRUE(driver::WaitForIdle(Client()));
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"イメージが選択されていません"});
        EXPECT_TRUE(MenuEnabled(kThumbImageMenu));
        EXPECT_TRUE(MenuEnabled(kThumbSaveMenu));
        // The selection is checked before the File Setting dialog would come up, so the user is
        // not asked for names that no picture would use.
        EXPECT_TRUE(driver::DialogsRun().empty());
    }
}

TEST_F(ThumbnailWindowTest, KeysSelectAllDeselectAllAndSaveTheSelection) {
    ShowThumbnails(3, 1, 3);
    auto selected = [&] {
        int count = 0;
        // This adds the flag's value and not a truth value, so the sum is a count because
        // kCellSelected is 1.
        for (int i = 0; i < 3; ++i) count += View()->cells[i].flags & kCellSelected;
        return count;
    };
    ASSERT_TRUE(driver::PressKey(Client(), '/', KC_CTRL));
    ASSERT_TRUE(driver::WaitForIdle(Client()));
    EXPECT_EQ(selected(), 3);
    ASSERT_TRUE(driver::PressKey(Client(), '\\', KC_CTRL));
    ASSERT_TRUE(driver::WaitForIdle(Client()));
    EXPECT_EQ(selected(), 0);
    // Nothing is selected any more at this point, so the key must lead to the same message as the
    // menu command.
    ASSERT_TRUE(driver::PressKey(Client(), 's', KC_CTRL));
    ASSERT_TRUE(driver::WaitForIdle(Client()));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"イメージが選択されていません"});
}

TEST_F(ThumbnailWindowTest, TheWindowReopensWhereItWasClosed) {
    ShowThumbnails(3, 1, 3);
    WinSetWindowPos(Frame(), 0, 40, 50, 0, 0, SWP_MOVE);
    ASSERT_TRUE(driver::CloseFrame(Frame()));
    // The window closes on its own thread. The settings are read once its frame is gone, as the
    // position is stored by then.
    ASSERT_TRUE(RunUntil([&] { return Thumbnails().frame == 0; }));
    EXPECT_NE(Settings().find("[ThumbnailPict]\nPosX = int32 40\nPosY = int32 50\n"),
              std::string::npos)
        << Settings();
    // Posted directly because ShowThumbnails would start velmora anew, and the point is to open
    // the window a second time in the same run.
    WinPostMsg(app().client, UM_SHOWTHUMBNAILS, AM_MP_PAIR(1, 3), 0);
    // The frame is tested first: while it is 0 there is no menu to search, and MenuEnabled would
    // record a failure at every poll.
    ASSERT_TRUE(RunUntil([&] { return Frame() != 0 && MenuEnabled(kThumbSaveMenu); }));
    SWP place{};
    WinQueryWindowPos(Frame(), &place);
    EXPECT_EQ(place.x, 40);
    EXPECT_EQ(place.y, 50);
}

TEST_F(ThumbnailWindowTest, ADoubleClickTogglesOnceAndOpensThePicture) {
    ShowThumbnails(3, 1, 3);
    POINTL at = OnThumbnail(2);
    ASSERT_TRUE(driver::DoubleClickAt(Client(), at.x, at.y));
    ASSERT_TRUE(RunUntil([&] { return Record(3).frame != 0 && RunOver(); }));
    // A double click presses the button twice. If both presses toggled the cell, it would end up
    // unselected.
    EXPECT_EQ(View()->cells[2].flags & kCellSelected, kCellSelected);
    // The picture window reports to the thumbnail window that opened it, which is how a run can
    // learn that a picture is complete.
    EXPECT_EQ(Record(3).notify, Client());
    EXPECT_TRUE(Record(3).flags & kRecordDataComplete);
    EXPECT_EQ(TestPictures().lastKind, ULONG{AM_KIND_PICTURE});
    EXPECT_EQ(TestPictures().lastPicture, 3u);
}

TEST_F(ThumbnailWindowTest, ViewAllOpensOnePictureAfterAnother) {
    ShowThumbnails(3, 1, 3);
    TestPictures().steps = {50};
    TestPictures().stepDelayMs = 20;
    // The first picture is held, so the run cannot be over when the menu is read.
    TestPictures().holdUntilCancelled = true;
    Choose(kThumbViewAll);
    // Once a call is running inside the module the run has surely begun, and the hold keeps it
    // from ending before the menu is read.
    ASSERT_TRUE(RunUntil([] { return TestPictures().runningCalls == 1; }));
    ASSERT_TRUE(driver::WaitForIdle(Client()));
    EXPECT_FALSE(MenuEnabled(kThumbImageMenu));
    TestPictures().released = true;
    ASSERT_TRUE(RunUntil([&] { return Record(3).frame != 0 && RunOver(); }));
    for (SHORT picture = 1; picture <= 3; ++picture) {
        EXPECT_NE(Record(picture).frame, 0u) << picture;
        EXPECT_TRUE(Record(picture).flags & kRecordDataComplete) << picture;
    }
    // Three thumbnails and then three pictures.
    EXPECT_EQ(TestPictures().getImageCalls, 3 + 3);
    // The highest number of GetImage calls that ran together. The next picture may not start
    // before the one in hand has been fetched.
    EXPECT_EQ(TestPictures().mostAtOnce, 1);
}

TEST_F(ThumbnailWindowTest, QueriesOfPictureWindowsAreAnsweredOrRelayed) {
    ShowThumbnails(3, 1, 3);
    // WinSendMsg returns the window's answer, so the result can be compared at once, without
    // waiting as after a posted message.
    auto ask = [&](USHORT code, USHORT argument = 0, MPARAM mp2 = 0) {
        return WinSendMsg(Client(), UM_QUERY, AM_MP_PAIR(code, argument), mp2);
    };
    EXPECT_EQ(ask(Q_MODULEDIALOG), MRESULT{Client()});  // pictures opened here report here
    EXPECT_EQ(ask(Q_SIZE, 0, AM_MP_PAIR(2, AM_KIND_PICTURE)), AM_MP_PAIR(50, 10));  // the module
    EXPECT_EQ(ask(Q_MODULEHANDLE), MRESULT{app().module});  // the main client
    EXPECT_EQ(ask(Q_PROFILE), MRESULT{app().settings});
    EXPECT_EQ(ask(Q_RECORD, 2), 0u);
    EXPECT_EQ(ask(Q_COUNT), 0u);
}

TEST_F(ThumbnailWindowTest, ClosingWhileAThumbnailLoadsAnswersAtOnceAndDropsItsResult) {
    TestPictures().holdUntilCancelled = true;  // a thumbnail fetch has no cancel
    ShowThumbnails(5, 1, 5, false);
    // The close must arrive while the module is inside GetImage; before that call there would be
    // no late result to drop.
    ASSERT_TRUE(RunUntil([&] { return TestPictures().runningCalls == 1; }));
    ASSERT_TRUE(driver::CloseFrame(Frame()));
    ASSERT_TRUE(RunUntil([&] { return Thumbnails().frame == 0; }));
    EXPECT_EQ(TestPictures().runningCalls, 1) << "the window did not wait for the fetch";
    EXPECT_TRUE(RunUntil([] { return !TestPictures().runsDone.empty(); }));  // the module hears it
    TestPictures().released = true;
    // The fetch outlives its window, so the program itself keeps count of it. The count falls to 0
    // when the released call has come back.
    ASSERT_TRUE(RunUntil([&] { return app().thumbnailFetches == 0; }));
    EXPECT_EQ(TestPictures().getImageCalls, 1) << "no fetch after the close";
    EXPECT_TRUE(MessageTexts().empty());
    // Opened again, the sheet fills anew.
    TestPictures().holdUntilCancelled = false;
    WinPostMsg(app().client, UM_SHOWTHUMBNAILS, AM_MP_PAIR(1, 5), 0);
    // One call was made before the window was closed, so a second one shows that the new window
    // has begun to fetch.
    WaitForTheSheet(1);
    ASSERT_TRUE(RunUntil([&] { return MenuEnabled(kThumbSaveMenu); }));
    for (ULONG i = 0; i < 5; ++i) EXPECT_NE(View()->cells[i].bitmap, 0u) << i;
}

TEST_F(ThumbnailWindowTest, AThumbnailThatFailsToComeClosesTheWindowWithItsMessage) {
    TestPictures().result = AM_ERR_THUMBNAIL;  // the camera went away
    ShowThumbnails(3, 1, 3, false);
    ASSERT_TRUE(RunUntil([&] { return Thumbnails().frame == 0; }));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"イメージのロードに失敗しました接続を確認して下さい"});
    // The first failure ends the filling of the sheet; the other two thumbnails are not tried.
    EXPECT_EQ(TestPictures().getImageCalls, 1);
    EXPECT_TRUE(RunUntil([] { return !TestPictures().runsDone.empty(); }));
}

TEST_F(ThumbnailWindowTest, EndingVelmoraWhileThumbnailsLoadEndsTheWindowBeforeTheModule) {
    TestPictures().steps = {0};
    // The delay keeps the first fetch running long enough for the close to fall in the middle of
    // it.
    TestPictures().stepDelayMs = 100;
    ShowThumbnails(5, 1, 5, false);
    ASSERT_TRUE(RunUntil([&] { return TestPictures().runningCalls == 1; }));
    // Sent and not posted, so the call returns when the close has been dealt with and the checks
    // below need no waiting.
    WinSendMsg(app().client, WM_CLOSE, 0, 0);
    EXPECT_EQ(Thumbnails().frame, 0u);
    // No call may still be inside the module when its termination runs.
    EXPECT_EQ(TestPictures().runningCalls, 0);
    EXPECT_EQ(TestModule().termCalls, 1);
    EXPECT_TRUE(MessageTexts().empty());
    started_ = false;
}

// A save run: the File Setting dialog first, then one file per picture.
class SaveRunTest : public ThumbnailWindowTest {
  protected:
    // The user's answer to the dialog: directory, template, index, options.
    void WhenAskedSettings(const std::string& directory, const std::string& fileTemplate,
                           LONG index, std::initializer_list<ULONG> boxList) {
        // The handler runs long after this call has returned, when the array behind an
        // initializer_list is gone. The vector is captured by copy, as are the strings.
        std::vector<ULONG> boxes(boxList);
        // Has to be set before the command that opens the dialog. Where a test sets two handlers,
        // the first answers the first dialog and the second answers the next.
        driver::WhenDialogRuns(kFileSettingDialog, [=](HWND dialog) {
            EXPECT_TRUE(driver::Type(dialog, kDirectoryField, directory));
            EXPECT_TRUE(driver::Type(dialog, kTemplateField, fileTemplate));
            EXPECT_TRUE(driver::SetSpinValue(dialog, kIndexSpin, index));
            for (ULONG box : boxes) EXPECT_TRUE(driver::Click(dialog, box));
            EXPECT_TRUE(driver::Click(dialog, kFileSettingOk));
        });
    }

    std::string SavedBlock(ULONG picture) {
        // Header and pixel bytes form one string, which can be compared directly with FileText.
        // The header has to have its full size before InitPictureHeader writes into it.
        std::string block(kPictureHeaderSize, '\0');
        InitPictureHeader(reinterpret_cast<BYTE*>(block.data()), 50, 10, 24);
        ULONG size = PictureImageSize(50, 10, 24);
        for (ULONG i = 0; i < size; ++i) block += static_cast<char>(TestPixel(picture, i));
        return block;
    }

    // The log's lines without their date and time.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        std::string log = FileText(dir() / "velmora.log");
        for (size_t at = 0; at < log.size();) {
            size_t end = log.find("\r\n", at);
            if (end == std::string::npos) break;
            // Skips the 16 characters of date and time, so a line must be at least that long. Text
            // after the last line end is not returned, so an entry without its line end would be
            // missed.
            lines.push_back(log.substr(at + 16, end - at - 16));
            at = end + 2;
        }
        return lines;
    }
};

TEST_F(SaveRunTest, SaveAllWritesEveryPictureOnceAndAnOpenOneFromItsCache) {
    ShowThumbnails(3, 1, 3);
    POINTL at = OnThumbnail(1);
    ASSERT_TRUE(driver::DoubleClickAt(Client(), at.x, at.y));
    ASSERT_TRUE(RunUntil([&] { return Record(2).frame != 0 && RunOver(); }));
    // Taken after picture 2 has been fetched by the double click, so that what is added later
    // belongs to the save run.
    int fetched = TestPictures().getImageCalls;

    // Each % stands for a digit of the index, so vlm%% with index 1 gives vlm01.
    WhenAskedSettings("out/run", "vlm%%", 1, {kLogBox});
    Choose(kThumbSaveAll);
    ASSERT_TRUE(RunUntil([&] { return RunOver() && Record(3).frame == 0; }));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"ディレクトリout/runがありません作成してよいですか ?"});
    for (SHORT picture = 1; picture <= 3; ++picture) {
        EXPECT_EQ(FileText(dir() / ("out/run/vlm0" + std::to_string(picture) + ".bmp")),
                  SavedBlock(picture))
            << picture;
        // The run closes each picture's window after saving, including that of picture 2, which
        // the user had opened before.
        EXPECT_EQ(Record(picture).frame, 0u) << picture;
    }
    // Pictures 1 and 3.
    EXPECT_EQ(TestPictures().getImageCalls, fetched + 2);  // not picture 2 again
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"  No.  1  out/run/vlm01.bmp",
                                                    "  No.  2  out/run/vlm02.bmp",
                                                    "  No.  3  out/run/vlm03.bmp"}));
}

TEST_F(SaveRunTest, ALogThatCannotBeWrittenIsToldOnceAndThePicturesAreKept) {
    ShowThumbnails(3, 1, 3);
    // With the directory in place there is no question about creating it, and the log's message is
    // the only one to expect.
    std::filesystem::create_directory(dir() / "out");
    std::filesystem::create_directory(dir() / "velmora.log");  // cannot be opened as a file
    WhenAskedSettings("out", "v%", 1, {kLogBox});
    Choose(kThumbSaveAll);
    ASSERT_TRUE(RunUntil([&] { return RunOver() && Record(3).frame == 0; }));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"ログファイル velmora.log に書き込めません "
                                                       "保存したイメージはそのままです"});
    for (SHORT picture = 1; picture <= 3; ++picture) {
        EXPECT_EQ(FileText(dir() / ("out/v" + std::to_string(picture) + ".bmp")),
                  SavedBlock(picture))
            << picture;
    }
}

TEST_F(SaveRunTest, ARefusalAtALaterPictureAsksAgainAndKeepsWhatWasSaved) {
    ShowThumbnails(3, 1, 3);
    std::filesystem::create_directory(dir() / "out");
    // The temporary stream is closed at the end of this statement, so the file is there before the
    // run starts. It blocks picture 2, while picture 1 can still be saved.
    std::ofstream(dir() / "out/v2.bmp") << "old";
    WhenAskedSettings("out", "v%", 1, {kLogBox});
    // Asked again at picture 2, the user overwrites from there on.
    driver::WhenDialogRuns(kFileSettingDialog, [](HWND dialog) {
        // The dialog comes back with the index of the refused picture, not with the first one, so
        // picture 1 is not saved a second time.
        EXPECT_EQ(driver::Spin(dialog, kIndexSpin).value, 2);
        // The log box is still checked from the first dialog, so this handler leaves it alone.
        EXPECT_EQ(driver::CheckState(dialog, kLogBox), 1);
        EXPECT_TRUE(driver::Click(dialog, kOverwriteBox));
        EXPECT_TRUE(driver::Click(dialog, kFileSettingOk));
    });
    Choose(kThumbSaveAll);
    ASSERT_TRUE(RunUntil([&] { return RunOver() && driver::DialogsRun().size() == 2; }));
    ASSERT_TRUE(RunUntil([&] { return RunOver() && Record(3).frame == 0; }));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"すでにファイルv2.bmpがあるため書き込めません再度、"
                                       "ファイル名を指定しなおして下さい"});
    EXPECT_EQ(FileText(dir() / "out/v1.bmp"), SavedBlock(1));
    EXPECT_EQ(FileText(dir() / "out/v2.bmp"), SavedBlock(2));
    EXPECT_EQ(FileText(dir() / "out/v3.bmp"), SavedBlock(3));
    // One line per picture: the refused attempt at picture 2 leaves no line of its own.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"  No.  1  out/v1.bmp", "  No.  2  out/v2.bmp",
                                                    "  No.  3  out/v3.bmp"}));
}

TEST_F(SaveRunTest, NoFreeNameSays4110AndCancelEndsTheRun) {
    ShowThumbnails(2, 1, 2);
    std::ofstream(dir() / "photo.bmp") << "old";
    // A template without % gives a single name whatever the index is. That name is taken, so
    // skipping to the next free one finds nothing.
    WhenAskedSettings(".", "photo", 1, {kSkipBox});
    driver::WhenDialogRuns(kFileSettingDialog, [](HWND dialog) {
        EXPECT_TRUE(driver::Click(dialog, kFileSettingCancel));
    });
    Choose(kThumbSaveAll);
    ASSERT_TRUE(RunUntil([&] { return driver::DialogsRun().size() == 2 && RunOver(); }));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "ディレクトリ、ファイルの指定に誤りがあります再度、指定して下さい"});
    // Neither the failed search nor the cancel touches the file that was there.
    EXPECT_EQ(FileText(dir() / "photo.bmp"), "old");
    EXPECT_EQ(Record(1).frame, 0u);
}

}  // namespace
}  // namespace velmora::app::testing
