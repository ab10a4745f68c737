// Picture windows headless, with the test module's scripted GetImage: the
// progress window, the cache, cancelling, showing, zooming, copying and
// saving, the record rebuild around live windows, and the failures.
#include <velmora/picture_block.h>
#include <velmora/win_surface.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <thread>

#include "app_messages.h"
#include "camera_pictures_fixture.h"
#include "pictures/picture_view.h"
#include "pictures/record_rebuild.h"
#include "window_threads.h"

namespace velmora::app::testing {
namespace {

namespace driver = win::driver;

class PictureWindowTest : public CameraPicturesTest {
  protected:
    // The record's view pointer is dereferenced unchecked, and a record that never had a window
    // holds null there, so call this only for a picture whose window is open.
    PictureView& View(SHORT picture) { return *static_cast<PictureView*>(Record(picture).view); }

    // The module's page asks for pictures first..last.
    void AskForPictures(SHORT first, SHORT last) {
        // Posted, not sent: nothing has happened when this returns, and each caller has to wait
        // with RunUntil for the effect it needs.
        WinPostMsg(app().client, UM_SHOWPICTURES, AM_MP_PAIR(first, last), 0);
    }

    // Opens a picture and waits until it is shown and has passed the run on.
    void OpenAndShow(SHORT picture) {
        // The count is taken before asking, so the wait ends on this run and not on one finished
        // earlier. That lets a test call this repeatedly, also for a picture served from the
        // cache.
        size_t done = TestPictures().runsDone.size();
        AskForPictures(picture, picture);
        ASSERT_TRUE(RunUntil([&] { return TestPictures().runsDone.size() > done; }));
        ASSERT_NE(Record(picture).frame.load(), 0u);
        ASSERT_TRUE(Record(picture).flags & kRecordDiveBuffer);
    }

    // Returns once the record has no frame. A cancelled worker may still be inside GetImage then,
    // so tests that look at the block or flags wait for it separately.
    void Close(SHORT picture) {
        ASSERT_TRUE(driver::CloseFrame(Record(picture).frame));
        ASSERT_TRUE(RunUntil([&] { return Record(picture).frame == 0; }));
    }

    // A window rectangle is in the window's own coordinates with its origin at the lower left, so
    // right and top are the width and height.
    SIZEL ClientSize(SHORT picture) {
        RECTL rect;
        WinQueryWindowRect(Record(picture).client, &rect);
        return {rect.xRight, rect.yTop};
    }

    // The bytes the module delivers for a picture of the script's shape.
    std::vector<BYTE> ExpectedPixels(ULONG picture) {
        // Follows the script's shape at the moment of the call. The default 50 x 10 picture at 24
        // bits has rows padded to 52 pels: 52 * 3 * 10 = 1560 bytes.
        ULONG size =
            PictureImageSize(TestPictures().width, TestPictures().height, TestPictures().bitCount);
        std::vector<BYTE> bytes(size);
        // The value depends on the picture number and the byte's offset, so a block of the wrong
        // picture, or one shifted by some bytes, does not compare equal.
        for (ULONG i = 0; i < size; ++i) bytes[i] = TestPixel(picture, i);
        return bytes;
    }

    // What a record's image must hold after a complete transfer: the 78-byte header directly
    // followed by the padded rows, 1638 bytes for the default shape.
    std::vector<BYTE> ExpectedBlock(ULONG picture) {
        std::vector<BYTE> block(kPictureHeaderSize);
        InitPictureHeader(block.data(), TestPictures().width, TestPictures().height,
                          TestPictures().bitCount);
        std::vector<BYTE> pixels = ExpectedPixels(picture);
        block.insert(block.end(), pixels.begin(), pixels.end());
        return block;
    }

    // A file that does not exist yet reads as an empty vector, which lets tests poll the size
    // inside RunUntil while a save is still under way.
    static std::vector<BYTE> FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(PictureWindowTest, APictureLoadsInAProgressWindowThenShowsAndIsCachedForReopening) {
    StartWithPictures(3);
    // The progress values fall back to 0 after 30, so the load also has to come through a value
    // lower than the one before.
    TestPictures().steps = {30, 0, 60, 100};
    OpenAndShow(2);
    PictureRecord& record = Record(2);
    TestPictureScript& script = TestPictures();
    EXPECT_EQ(script.getImageCalls, 1);
    EXPECT_EQ(script.lastPicture, 2u);
    EXPECT_EQ(script.lastKind, ULONG{AM_KIND_PICTURE});
    EXPECT_EQ(script.lastSize, 1560u) << "rows of 52 pels at 3 bytes, 10 rows";
    EXPECT_EQ(script.lastProgressWindow, record.client);
    EXPECT_EQ(script.lastContext, app().moduleContext);
    EXPECT_EQ(script.runsDone, std::vector<ULONG>{0});

    EXPECT_EQ(driver::Text(record.frame), "No. 2");
    EXPECT_EQ(driver::FrameFlags(record.frame), 0x081Bu);
    std::vector<BYTE> block(record.image, record.image + kPictureHeaderSize + 1560);
    EXPECT_EQ(block, ExpectedBlock(2));
    // Grown to the picture, centred; the picture blitted into the client.
    EXPECT_EQ(ClientSize(2).cx, 50);
    EXPECT_EQ(ClientSize(2).cy, 10);
    // The window already has its new size here, but the backing image follows only when the resize
    // and paint have been handled, so both are polled.
    ASSERT_TRUE(RunUntil([&] { return win::BackingImage(record.client).width == 50; }));
    win::Pixels shown = win::BackingImage(record.client);
    // The pixels are stored blue, green, red, so byte 2 becomes the red part at bit 16. The image
    // is assigned to the outer variable on each try so that a failure prints the last colour seen.
    ASSERT_TRUE(RunUntil([&] {
        shown = win::BackingImage(record.client);
        return shown.At(0, 0) ==
               (0xFF000000u | TestPixel(2, 2) << 16 | TestPixel(2, 1) << 8 | TestPixel(2, 0));
    })) << std::hex
        << shown.At(0, 0);
    // The progress window's place is kept for the next one.
    EXPECT_NE(Settings().find("[NormalPict]"), std::string::npos);

    // Closing releases the screen buffer but not the block. The reopened window must therefore
    // reach the shown state with the GetImage count still at 1.
    Close(2);
    EXPECT_FALSE(record.flags & kRecordDiveBuffer);
    EXPECT_NE(record.image, nullptr) << "the block outlives the window";
    OpenAndShow(2);
    EXPECT_EQ(script.getImageCalls, 1) << "shown from the cache";
    EXPECT_EQ(ClientSize(2).cx, 50);
}

TEST_F(PictureWindowTest, TheProgressWindowPaintsTheBarAndIsCancelledByClosing) {
    StartWithPictures(1);
    TestPictures().steps = {40};
    // The call reports 40 and then stays inside GetImage, which keeps the half-loaded window in
    // place for the measurements below.
    TestPictures().holdUntilCancelled = true;
    AskForPictures(1, 1);
    PictureRecord& record = Record(1);
    // The flag tells that the bar has been painted. Reading the backing image before that could
    // find an empty client.
    ASSERT_TRUE(RunUntil([&] { return (record.flags & kRecordProgressDrawn) != 0; }));
    SWP swp;
    WinQueryWindowPos(record.frame, &swp);
    EXPECT_EQ(swp.cx, 300);
    EXPECT_EQ(swp.cy, 100);
    // Centred on a 1024 x 768 desktop, a 300 x 100 frame starts at (362, 334).
    EXPECT_EQ(swp.x, (1024 - 300) / 2);
    EXPECT_EQ(swp.y, (768 - 100) / 2);
    win::Pixels bar = win::BackingImage(record.client);
    ASSERT_GT(bar.width, 0);
    // The bar grows from the client's origin to the reported percentage of its width and an eighth
    // of its height. A client 200 pels wide would have its bar on columns 0 to 79, so one sample
    // lies just inside the corner and two just beyond each edge.
    LONG barWidth = 40 * bar.width / 100, barHeight = bar.height / 8;
    EXPECT_EQ(bar.At(barWidth - 1, barHeight - 1), 0xFFFFFF00u) << "yellow";
    EXPECT_NE(bar.At(barWidth + 1, 0), 0xFFFFFF00u);
    EXPECT_NE(bar.At(0, barHeight + 1), 0xFFFFFF00u);

    Close(1);
    EXPECT_EQ(TestPictures().cancels, 1);
    // The frame is gone before the worker is. Only after the call has returned and the run has
    // been reported are the block and the flags settled enough to check.
    ASSERT_TRUE(RunUntil([&] { return TestPictures().runningCalls == 0; }));
    EXPECT_EQ(TestPictures().cancelsSeen, 1);
    ASSERT_TRUE(RunUntil([&] { return !TestPictures().runsDone.empty(); }));
    EXPECT_EQ(record.image, nullptr) << "the cancelled transfer's block is freed";
    EXPECT_FALSE(record.flags & (kRecordImageAllocated | kRecordGetImageRunning));
    EXPECT_TRUE(MessageTexts().empty()) << "the closed window shows no error";

    // Opened again, a new transfer starts with the loading text (258).
    TestPictures().holdUntilCancelled = false;
    TestPictures().steps = {};
    AskForPictures(1, 1);
    // Waits for the frame alone, so that the flag is examined before the picture is shown: the bar
    // drawn for the cancelled transfer must not count for the new window.
    ASSERT_TRUE(RunUntil([&] { return record.frame != 0; }));
    EXPECT_FALSE(record.flags & kRecordProgressDrawn);
    ASSERT_TRUE(RunUntil([&] { return (record.flags & kRecordDiveBuffer) != 0; }));
    EXPECT_EQ(TestPictures().getImageCalls, 2);
}

TEST_F(PictureWindowTest, TheProgressWindowOpensWhereTheLastOneWas) {
    // The negative position must come back unchanged: a stored place partly below the desktop is
    // used as it is, not clamped to 0.
    StartWithPictures(1, "[NormalPict]\nPosX = int32 40\nPosY = int32 -2\n");
    TestPictures().holdUntilCancelled = true;
    AskForPictures(1, 1);
    ASSERT_TRUE(RunUntil([&] { return TestPictures().runningCalls == 1; }));
    SWP swp;
    WinQueryWindowPos(Record(1).frame, &swp);
    EXPECT_EQ(swp.x, 40);
    EXPECT_EQ(swp.y, -2);
    TestPictures().released = true;
    ASSERT_TRUE(RunUntil([&] { return !TestPictures().runsDone.empty(); }));
    // Showing the picture resizes and moves the same frame. That later position must not overwrite
    // the stored one, or the next progress window would open where a picture had been.
    EXPECT_NE(Settings().find("PosX = int32 40\nPosY = int32 -2"), std::string::npos)
        << "the shown picture kept the progress window's place: " << Settings();
}

TEST_F(PictureWindowTest, AReopenedPictureWaitsForTheCancelledWorker) {
    StartWithPictures(1);
    // A slow module: it sees the cancel only at its next step.
    TestPictures().steps = {10, 20, 30, 40, 50};
    // Five steps of 150 ms keep the first call busy for up to 750 ms, so the close and the second
    // request both arrive while the old worker still uses the record.
    TestPictures().stepDelayMs = 150;
    AskForPictures(1, 1);
    PictureRecord& record = Record(1);
    ASSERT_TRUE(RunUntil([&] { return TestPictures().runningCalls == 1; }));
    Close(1);
    TestPictures().stepDelayMs = 0;
    AskForPictures(1, 1);
    ASSERT_TRUE(RunUntil([&] { return (record.flags & kRecordDiveBuffer) != 0; }));
    EXPECT_EQ(TestPictures().getImageCalls, 2);
    // The second worker may start only after the first has left GetImage. Two at once would write
    // to the same record's block and flags, and the block comparison below could then find mixed
    // data.
    EXPECT_EQ(TestPictures().mostAtOnce, 1) << "never two workers on one record";
    EXPECT_EQ(TestPictures().cancelsSeen, 1);
    std::vector<BYTE> block(record.image, record.image + kPictureHeaderSize + 1560);
    EXPECT_EQ(block, ExpectedBlock(1));
}

TEST_F(PictureWindowTest, AFailedTransferFreesTheBlockAndTheNextOpeningFetchesAgain) {
    StartWithPictures(2);
    TestPictures().result = AM_ERR_PICTURE;
    // Two pictures are asked for although the first fails, so an empty relay list proves that the
    // failure stopped the run before picture 2.
    AskForPictures(1, 2);
    ASSERT_TRUE(RunUntil([&] { return !TestPictures().runsDone.empty(); }));
    // The end of the run and the closing of the window are separate events, so each has its own
    // wait.
    ASSERT_TRUE(RunUntil([&] { return Record(1).frame == 0; })) << "the error closes it";
    auto shown = driver::MessageBoxesShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "イメージのロードに失敗しました接続を確認して下さい");
    EXPECT_EQ(shown[0].caption, "Velmora");
    EXPECT_EQ(shown[0].style, ULONG{MB_OK | MB_WARNING});
    EXPECT_EQ(Record(1).image, nullptr);
    EXPECT_FALSE(Record(1).flags & kRecordImageAllocated);
    EXPECT_TRUE(TestPictures().showRelayed.empty()) << "the run ends at the failure";

    TestPictures().result = AM_OK;
    // The failed transfer left no block in the cache, so this opening has to call GetImage again,
    // which makes the count 2.
    OpenAndShow(1);
    EXPECT_EQ(TestPictures().getImageCalls, 2);
}

TEST_F(PictureWindowTest, ARunShowsOnePictureAfterAnother) {
    StartWithPictures(3);
    TestPictures().relayShowPictures = true;
    AskForPictures(2, 3);
    ASSERT_TRUE(RunUntil([&] { return !TestPictures().runsDone.empty(); }));
    // Each shown picture hands on the rest of its run: after picture 2 of 2..3 the module is asked
    // to relay 3..3. Picture 3 is the last, so it relays nothing and reports the run as done
    // instead.
    EXPECT_EQ(TestPictures().showRelayed, std::vector<ULONG>{AM_MP_PAIR(3, 3)});
    EXPECT_NE(Record(2).frame.load(), 0u);
    EXPECT_NE(Record(3).frame.load(), 0u);
    EXPECT_EQ(Record(1).frame.load(), 0u);
    EXPECT_EQ(TestPictures().getImageCalls, 2);
}

TEST_F(PictureWindowTest, TheOlderGetImageFormGetsNoContext) {
    // With the legacy version the call goes out without the context. The picture number and the
    // delivered bytes must be the same as in the newer form.
    TestModule().interfaceVersion = AM_LEGACY_VERSION;
    StartWithPictures(1);
    OpenAndShow(1);
    EXPECT_EQ(TestPictures().lastContext, nullptr);
    EXPECT_EQ(TestPictures().lastPicture, 1u);
    EXPECT_EQ(std::vector<BYTE>(Record(1).image, Record(1).image + kPictureHeaderSize + 1560),
              ExpectedBlock(1));
}

TEST_F(PictureWindowTest, ALargePictureOpensHalvedAndZoomsAroundItsCentre) {
    // The picture's 756 x 504 exceeds this desktop in both directions, while half of it, 378 x
    // 252, fits.
    driver::SetDesktopSize(640, 480);
    TestPictures().width = 756;
    TestPictures().height = 504;
    StartWithPictures(1);
    OpenAndShow(1);
    EXPECT_EQ(ClientSize(1).cx, 378);
    EXPECT_EQ(ClientSize(1).cy, 252);

    // The accelerators, as the user presses them.
    HWND frame = Record(1).frame;
    ASSERT_TRUE(driver::PressKey(frame, '1', KC_CTRL));
    ASSERT_TRUE(RunUntil([&] { return ClientSize(1).cx == 756; }));
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    // Centred on the 640-pel desktop, a client 756 wide would begin near x = -58. The left edge is
    // moved to 0 instead, so the start of the window stays reachable.
    EXPECT_EQ(swp.x, 0) << "pushed back inside the desktop";
    ASSERT_TRUE(driver::PressKey(frame, 'h', KC_CTRL));
    ASSERT_TRUE(RunUntil([&] { return ClientSize(1).cx == 378; }));
    ASSERT_TRUE(driver::PressKey(frame, '2', KC_CTRL));
    // Double size is taken from the picture's own 756 pels, not from the halved window shown just
    // before: 2 * 756 = 1512.
    ASSERT_TRUE(RunUntil([&] { return ClientSize(1).cx == 1512; }));
    EXPECT_EQ(ClientSize(1).cy, 1008);
}

TEST_F(PictureWindowTest, HalfSizeOfAnOddWidthRoundsDown) {
    // 101 / 2 gives 50 by integer division, and the height of 10 gives 5. The full width differs
    // from 50, so the wait cannot end before the command has taken effect.
    TestPictures().width = 101;
    StartWithPictures(1);
    OpenAndShow(1);
    // The menu handle belongs to the view, so it is read while the window is open. The choice is
    // made only after the menu has really popped up.
    HWND popup = View(1).popupMenu;
    ASSERT_TRUE(driver::ContextMenuAt(Record(1).client, 5, 5));
    ASSERT_TRUE(RunUntil([&] { return driver::Menu(popup).poppedUp; }));
    ASSERT_TRUE(driver::ChoosePopupItem(popup, kPictureHalf));
    ASSERT_TRUE(RunUntil([&] { return ClientSize(1).cx == 50; }));
    EXPECT_EQ(ClientSize(1).cy, 5);
}

TEST_F(PictureWindowTest, InformationIsOfferedOnlyWhenTheModuleHasSome) {
    StartWithPictures(2);
    OpenAndShow(1);
    auto itemEnabled = [&](SHORT picture) {
        for (const auto& item : driver::Menu(View(picture).popupMenu).items) {
            if (item.id == kPictureInformation) return item.enabled;
        }
        // A fatal assertion needs a function returning void, so this lambda records a failure and
        // returns a value.
        ADD_FAILURE() << "no item 520";
        return false;
    };
    EXPECT_FALSE(itemEnabled(1));
    // Changed between the two openings: window 1 was opened without information and window 2 with
    // it, so the two menus can be compared.
    TestPictures().hasInfo = 1;
    OpenAndShow(2);
    EXPECT_TRUE(itemEnabled(2));
    ASSERT_TRUE(driver::PressKey(Record(2).frame, 'i', KC_CTRL));
    ASSERT_TRUE(RunUntil([&] { return !TestPictures().infoAsked.empty(); }));
    EXPECT_EQ(TestPictures().infoAsked, std::vector<ULONG>{2});
}

TEST_F(PictureWindowTest, AFilePictureIsTitledWithItsFileName) {
    StartWithPictures(2);
    // Only picture 2 gets a name. Picture 1 shows the fallback, its number, and the title of
    // picture 2 is the full path, not just the last part.
    TestPictures().fileNames[2] = "/photos/カメラ/P0001.QPX";
    OpenAndShow(1);
    OpenAndShow(2);
    EXPECT_EQ(driver::Text(Record(1).frame), "No. 1");
    EXPECT_EQ(driver::Text(Record(2).frame), "/photos/カメラ/P0001.QPX");
}

TEST_F(PictureWindowTest, CopyPutsThePictureOnTheDesktopClipboard) {
    StartWithPictures(1);
    // The callback may run on a thread other than the test's, so the copy is written and polled
    // under this lock.
    std::mutex mutex;
    win::Pixels copied;
    win::SetDesktopClipboard([&](const win::Pixels& pixels) {
        std::lock_guard lock(mutex);
        copied = pixels;
    });
    OpenAndShow(1);
    ASSERT_TRUE(driver::PressVirtualKey(Record(1).frame, VK_INSERT, KC_CTRL));
    ASSERT_TRUE(RunUntil([&] {
        std::lock_guard lock(mutex);
        return copied.width != 0;
    }));
    win::SetDesktopClipboard(nullptr);
    ASSERT_EQ(copied.width, 50);
    ASSERT_EQ(copied.height, 10);
    std::vector<BYTE> pixels = ExpectedPixels(1);
    for (LONG y : {0L, 9L}) {
        for (LONG x : {0L, 17L, 49L}) {
            // Rows in the block are 52 pels wide although 50 are copied. For (17, 9) the offset is
            // 9 * 156 + 51 = 1455; the last pel, (49, 9), starts at 1551, and the 6 bytes of
            // padding after it never reach the clipboard.
            const BYTE* bgr = &pixels[static_cast<size_t>(y) * 52 * 3 + x * 3];
            EXPECT_EQ(copied.At(x, y), 0xFF000000u | bgr[2] << 16 | bgr[1] << 8 | bgr[0])
                << x << "," << y;
        }
    }
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(PictureWindowTest, SaveWritesTheBlockInTheChosenForm) {
    StartWithPictures(1);
    OpenAndShow(1);
    auto full = dir() / "full.bmp";
    auto shortForm = dir() / "short";
    driver::AnswerFileDialog({true, {full}});
    ASSERT_TRUE(driver::PressKey(Record(1).frame, 's', KC_CTRL));
    // Waits for the complete length, 1638 bytes, rather than for the file to exist, since a file
    // still being written is already there.
    ASSERT_TRUE(RunUntil([&] { return FileBytes(full).size() == 78 + 1560; }));
    ASSERT_EQ(driver::FileDialogsShown().size(), 1u);
    EXPECT_EQ(driver::FileDialogsShown()[0].flags, ULONG{FDS_SAVEAS_DIALOG});
    EXPECT_EQ(driver::FileDialogsShown()[0].initialName, "*.bmp");
    EXPECT_EQ(FileBytes(full), ExpectedBlock(1)) << "the 78-byte form: the block unchanged";

    // The Options page's own format: the 26-byte header, the name as typed.
    for (const auto& page : driver::Notebook(app().notebook).pages) {
        if (page.window == app().optionsPage) {
            ASSERT_TRUE(driver::SelectPage(app().notebook, page.id));
        }
    }
    ASSERT_TRUE(driver::Click(app().optionsPage, kOwnFormatButton));
    driver::AnswerFileDialog({true, {shortForm}});
    // The capital letter has to reach the same accelerator as the small one, as it does with Caps
    // Lock on.
    ASSERT_TRUE(driver::PressKey(Record(1).frame, 'S', KC_CTRL));
    ASSERT_TRUE(RunUntil([&] { return FileBytes(shortForm).size() == 26 + 1560; }));
    auto view = ParsePictureBlock(ExpectedBlock(1));
    ASSERT_TRUE(view);
    // The expected short header is derived from the parsed block, so this checks that the save
    // used that form and left the rows unchanged: 26 + 1560 = 1586 bytes.
    std::vector<BYTE> expected = BmpFileHeader(*view, BmpForm::kShort26);
    std::vector<BYTE> pixels = ExpectedPixels(1);
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    EXPECT_EQ(FileBytes(shortForm), expected);

    // Another program reads both back.
    for (const auto& file : {full, shortForm}) {
        // The BMP prefix sets the reader's format, which the second name could not tell because it
        // has no extension. Error output is joined to the answer so that a failure shows the
        // tool's own words.
        std::string command = "identify -format '%w %h' 'BMP:" + file + "' 2>&1";
        std::FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char answer[64] = "";
        size_t length = std::fread(answer, 1, sizeof answer - 1, pipe);
        pclose(pipe);
        EXPECT_EQ(std::string(answer, length), "50 10") << file;
    }
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(PictureWindowTest, AFailedSaveNamesTheFile) {
    StartWithPictures(1);
    OpenAndShow(1);
    // The directory is not created first, so opening the file for writing fails.
    std::string name = dir() / "missing/x.bmp";
    driver::AnswerFileDialog({true, {name}});
    ASSERT_TRUE(driver::PressKey(Record(1).frame, 's', KC_CTRL));
    ASSERT_TRUE(RunUntil([&] { return !MessageTexts().empty(); }));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "ファイル(" + name +
                  ")の保存に失敗しましたディスクの残量等を確認後再度実行して下さい"});
    EXPECT_NE(Record(1).frame.load(), 0u) << "the window stays";
}

// A stand-in for the thumbnail window in save runs: it answers the
// picture window's queries as the thumbnail client does (itself as the
// report window) and notes how the run goes on.
class SaveRunTest : public PictureWindowTest {
  protected:
    static MRESULT RunnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        auto* self = static_cast<SaveRunTest*>(WinQueryWindowPtr(hwnd, QWL_USER));
        // The pointer is stored only after the window has been created, so messages sent during
        // creation arrive without it and take the default path.
        if (self == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        if (msg == UM_QUERY) {
            if (AM_MP_LOW(mp1) == Q_MODULEDIALOG) return hwnd;
            USHORT code = AM_MP_LOW(mp1);
            // Queries are split by code: those below 0x1000 go to the module's dialog, except the
            // one for the file form, which the main client answers along with the higher codes.
            bool module = code < 0x1000 && code != Q_BMPFORM;
            return WinSendMsg(module ? self->app().moduleDialog : self->app().client, msg, mp1,
                              mp2);
        }
        // The messages are only noted. The runner does not start the next picture; each test does
        // that itself with another SavePicture.
        if (msg == UM_SAVENEXT || msg == UM_RUNDONE) {
            self->received.push_back({msg, static_cast<ULONG>(mp1), static_cast<ULONG>(mp2)});
            return 0;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }

    void SetUp() override {
        PictureWindowTest::SetUp();
        StartWithPictures(3);
        WinRegisterClass(WinQueryAnchorBlock(app().client), "TEST_RUNNER", RunnerProc, 0, 4);
        // A child of the object window is never shown and only takes messages, which is all a
        // receiver for the run needs.
        runner = WinCreateWindow(HWND_OBJECT, "TEST_RUNNER", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                                 nullptr, nullptr);
        WinSetWindowPtr(runner, QWL_USER, this);
    }
    void TearDown() override {
        // Destroyed before the base fixture takes down the application whose windows it forwards
        // queries to.
        WinDestroyWindow(runner);
        PictureWindowTest::TearDown();
    }

    void SavePicture(SHORT picture, SHORT last, const std::string& name) {
        // The record keeps a bare pointer to the name. A list never moves its elements, so
        // pointers to earlier names stay valid as more are added; a vector could move them when it
        // grows.
        names.push_back(name);
        PictureRecord& record = Record(picture);
        record.notify = runner;
        record.first = picture;
        record.last = last;
        record.saveName = names.back().c_str();
        size_t before = received.size();
        // An open window already has its picture, so it is told again that the image is ready and
        // takes the save path. Without a window, a new thread loads the picture first. The record
        // is filled in before either, since both read it.
        if (record.frame != 0) {
            WinPostMsg(record.client, UM_IMAGEREADY, 0, 0);
        } else {
            ASSERT_TRUE(StartPictureWindowThread(app(), record));
        }
        // Both conditions count: the window reports to the runner and also closes, and the next
        // step may reuse the record only after both.
        ASSERT_TRUE(RunUntil([&] { return received.size() > before && record.frame == 0; }));
    }

    struct Received {
        ULONG msg, mp1, mp2;
        bool operator==(const Received&) const = default;
    };
    std::vector<Received> received;
    std::list<std::string> names;
    HWND runner = 0;
};

TEST_F(SaveRunTest, EachPictureIsSavedAndTheRunGoesOn) {
    auto first = dir() / "vlm0001.bmp";
    SavePicture(1, 2, first);
    EXPECT_EQ(FileBytes(first), ExpectedBlock(1));
    ASSERT_EQ(received.size(), 1u);
    // After picture 1 of 1..2 the message carries the rest of the run, 2..2, and the picture just
    // saved. At the end the done message carries the last picture, 2.
    EXPECT_EQ(received[0], (Received{UM_SAVENEXT, AM_MP_PAIR(2, 2), 1}));

    // A picture whose window is open saves from its cache and closes.
    OpenAndShow(2);
    auto second = dir() / "vlm0002.bmp";
    SavePicture(2, 2, second);
    EXPECT_EQ(FileBytes(second), ExpectedBlock(2));
    EXPECT_EQ(received.back(), (Received{UM_RUNDONE, 2, 0}));
    EXPECT_EQ(TestPictures().getImageCalls, 2);
}

TEST_F(SaveRunTest, AFailedWriteEndsTheRunAndKeepsWhatWasSaved) {
    auto first = dir() / "vlm0001.bmp";
    SavePicture(1, 3, first);
    std::string missing = dir() / "gone/vlm0002.bmp";
    SavePicture(2, 3, missing);
    // A failed run ends with 0 in place of a picture number, even though picture 1 was saved, and
    // no message asks for picture 3.
    EXPECT_EQ(received.back(), (Received{UM_RUNDONE, 0, 0}));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "ファイル(" + missing +
                  ")の保存に失敗しましたディスクの残量等を確認後再度実行して下さい"});
    EXPECT_EQ(FileBytes(first), ExpectedBlock(1));
}

TEST_F(PictureWindowTest, APictureTooLargeForMemoryReports4105) {
    // 32768 * 32768 * 4 bytes is 4294967296, one more than 32 bits can hold. A size wrapped to 0
    // would pass for a tiny block, so the request must fail before the module is called at all.
    TestPictures().width = 32768;
    TestPictures().height = 32768;
    TestPictures().bitCount = 32;
    TestPictures().fourcc = AM_FOURCC_BGR4;
    StartWithPictures(1);
    AskForPictures(1, 1);
    ASSERT_TRUE(RunUntil([&] { return !TestPictures().runsDone.empty(); }));
    ASSERT_TRUE(RunUntil([&] { return Record(1).frame == 0; }));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"メモリの割振りに失敗しました他のプログラムを終了するなど "
                                       "メモリを解放後 再度実行して下さい"});
    EXPECT_EQ(Record(1).image, nullptr);
    EXPECT_EQ(TestPictures().getImageCalls, 0);
}

TEST_F(PictureWindowTest, ADiveBufferThatCannotBeMadeReports4108) {
    TestPictures().fourcc = 0x31323334;  // no colour format of the screen
    StartWithPictures(1);
    AskForPictures(1, 1);
    ASSERT_TRUE(RunUntil([&] { return !TestPictures().runsDone.empty(); }));
    ASSERT_TRUE(RunUntil([&] { return Record(1).frame == 0; }));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "DIVE機能の初期化に失敗しました他のプログラムを終了して再度実行して下さい"});
    // The failure comes after the transfer, so unlike a failed GetImage it leaves the finished
    // data in the record.
    EXPECT_TRUE(Record(1).flags & kRecordDataComplete) << "the picture itself is kept";
}

TEST_F(PictureWindowTest, ARebuildWithFlags0ClosesEveryWindowAndKeepsNone) {
    StartWithPictures(3);
    OpenAndShow(1);
    OpenAndShow(3);
    // The first pair is the new count and the flags, the second the number to keep and the end of
    // the dropped range. With flags 0 the two 3s have no effect.
    WinPostMsg(app().client, UM_PICTURECOUNT, AM_MP_PAIR(2, 0), AM_MP_PAIR(3, 3));
    // Still the old array although the message is already posted, because it is handled only when
    // this thread runs its queue. Afterwards the pointer is only compared, never followed.
    PictureRecord** old = app().pictures;
    ASSERT_TRUE(RunUntil([&] { return app().pictures != old; }));
    EXPECT_EQ(app().pictureCount, 2);
    for (SHORT i = 0; i < 2; ++i) {
        EXPECT_EQ(app().pictures[i]->frame.load(), 0u);
        EXPECT_EQ(app().pictures[i]->image, nullptr);
    }
    EXPECT_EQ(TestPictures().getImageCalls, 2);
    OpenAndShow(1);
    EXPECT_EQ(TestPictures().getImageCalls, 3) << "nothing was kept";
}

TEST_F(PictureWindowTest, ARebuildKeepingMoreThanThereWereCarriesTheLiveWindows) {
    StartWithPictures(3);
    OpenAndShow(2);
    BYTE* image = Record(2).image;
    HWND frame = Record(2).frame;
    // Keeping 5 of 3 existing records must stop at 3: the old ones stay at their places, and
    // pictures 4 to 6 get empty records.
    WinPostMsg(app().client, UM_PICTURECOUNT, AM_MP_PAIR(6, 1), AM_MP_PAIR(5, 0));
    PictureRecord** old = app().pictures;
    ASSERT_TRUE(RunUntil([&] { return app().pictures != old; }));
    EXPECT_EQ(app().pictureCount, 6);
    EXPECT_EQ(Record(2).image, image);
    EXPECT_EQ(Record(2).frame.load(), frame);
    // The window finds its record through this pointer, so it must name the record that the new
    // array holds, or closing would clear the wrong one.
    EXPECT_EQ(WinQueryWindowPtr(Record(2).client, QWL_USER), &Record(2));
    for (SHORT picture = 4; picture <= 6; ++picture) EXPECT_EQ(Record(picture).view, nullptr);
    // The moved window still finds its record: closing clears the new one.
    Close(2);
    OpenAndShow(2);
    EXPECT_EQ(TestPictures().getImageCalls, 1);
}

}  // namespace
}  // namespace velmora::app::testing

namespace velmora::app::testing {
namespace {

// Transfers that meet: one window's picture holds the camera while other
// windows open, close and the records are rebuilt.
class TransfersMeetTest : public PictureWindowTest {
  protected:
    void HoldPicture(SHORT picture) {
        // The setting stays on for later calls too. A test that wants another transfer not to hold
        // must turn it off once this one is inside GetImage.
        TestPictures().holdUntilCancelled = true;
        AskForPictures(picture, picture);
        ASSERT_TRUE(RunUntil([&] { return TestPictures().runningCalls == 1; }));
    }
    // Whether the main client answers a message sent from another thread
    // while this thread runs its queue; false only when it hangs.
    bool MainWindowAnswers() {
        std::atomic<bool> answered{false};
        std::chrono::steady_clock::duration took{};
        // The question has to come from another thread, because a send within the window's own
        // thread calls its procedure directly and would succeed even if the queue stood still.
        std::thread asker([&] {
            const auto sent = std::chrono::steady_clock::now();
            WinSendMsg(app().client, UM_QUERY, AM_MP_PAIR(Q_MODULEDIALOG, 0), 0);
            took = std::chrono::steady_clock::now() - sent;
            answered = true;
        });
        bool ok = RunUntil([&] { return answered.load(); });
        // Joining also orders the threads, so the plain duration can be read afterwards without a
        // lock.
        asker.join();
        // A figure for the record, not a bound.
        RecordProperty(
            "main_window_answer_us",
            static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
        return ok;
    }
};

TEST_F(TransfersMeetTest, ARebuildWhileATransferRunsLeavesTheRecordWhereTheWorkerWritesIt) {
    StartWithPictures(2);
    HoldPicture(1);
    // The worker writes through this address during the rebuild, so the array may change but the
    // record itself must not be copied or freed.
    PictureRecord* loading = &Record(1);
    // Files chosen on the module's file page: the camera's picture stays.
    WinPostMsg(app().client, UM_PICTURECOUNT, AM_MP_PAIR(5, kRebuildKeepHead), AM_MP_PAIR(2, 0));
    ASSERT_TRUE(RunUntil([&] { return app().pictureCount == 5; }));
    EXPECT_EQ(&Record(1), loading) << "a carried record keeps its address";
    TestPictures().released = true;
    ASSERT_TRUE(RunUntil([&] { return (Record(1).flags & kRecordDiveBuffer) != 0; }));
    std::vector<BYTE> block(Record(1).image, Record(1).image + kPictureHeaderSize + 1560);
    EXPECT_EQ(block, ExpectedBlock(1));
    EXPECT_EQ(WinQueryWindowPtr(Record(1).client, QWL_USER), &Record(1));
}

TEST_F(TransfersMeetTest, ClosingASecondWindowWithdrawsItsTransferAndLeavesTheFirst) {
    StartWithPictures(2);
    HoldPicture(1);
    TestPictures().holdUntilCancelled = false;
    AskForPictures(2, 2);
    // The second call has to be inside GetImage before its window closes. Otherwise the close
    // would find nothing to withdraw, and the test would prove little.
    ASSERT_TRUE(
        RunUntil([&] { return Record(2).frame != 0 && TestPictures().getImageCalls == 2; }));
    Close(2);
    ASSERT_TRUE(RunUntil([&] { return TestPictures().runningCalls == 1; }))
        << "the second transfer ended without the camera";
    // The cancel names its picture. One that reached picture 1 as well would fail the transfer
    // that holds the camera.
    EXPECT_EQ(TestPictures().cancelsFor, std::vector<ULONG>{2});
    TestPictures().released = true;
    ASSERT_TRUE(RunUntil([&] { return (Record(1).flags & kRecordDiveBuffer) != 0; }));
    EXPECT_EQ(TestPictures().delivered, std::vector<ULONG>{1}) << "nothing for the closed window";
    EXPECT_TRUE(MessageTexts().empty()) << "the first picture did not fail";
    EXPECT_EQ(Record(2).image, nullptr);
}

TEST_F(TransfersMeetTest, ASizeTheCameraCannotGiveYetIsAskedOnTheWorker) {
    TestPictures().sizeNeedsCamera = true;
    StartWithPictures(2);
    HoldPicture(1);
    AskForPictures(2, 2);
    ASSERT_TRUE(RunUntil([&] { return TestPictures().sizesFetched == 1; }));
    EXPECT_GE(TestPictures().sizesRefused, 1) << "the window thread did not wait for the camera";
    EXPECT_TRUE(MainWindowAnswers());
    TestPictures().released = true;
    ASSERT_TRUE(RunUntil([&] { return (Record(2).flags & kRecordDiveBuffer) != 0; }));
    // The dimensions found on the worker have to arrive in the view before the picture is shown,
    // since the window could not learn them when it opened.
    EXPECT_EQ(View(2).width, 50);
    EXPECT_EQ(View(2).height, 10);
    EXPECT_EQ(TestPictures().delivered, (std::vector<ULONG>{1, 2}));
    EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
}  // namespace velmora::app::testing
