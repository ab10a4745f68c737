// Direct video: capabilities, buffers of the three formats, and blits that
// are scaled to the destination, averaged when reduced and clipped to the
// visible rectangles.
#include <velmora/dive.h>
#include <velmora/win.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "canvas_fixture.h"

namespace velmora::win::testing {
namespace {

// Blits known pictures to a client shown at desktop position 10,10 with a size of 40 x 40, and
// reads the result from its backing image. Each test starts with a white client and an open
// instance that has no set-up yet. The usual order is Buffer, SetUpBlitter, DiveBlitImage, then
// Pel. Blitter positions and visible rectangles are in desktop coordinates, whereas Pel takes
// client coordinates, so the two differ by 10 in each direction.
class DiveTest : public CanvasTest {
  protected:
    void SetUp() override {
        CanvasTest::SetUp();
        Painter() = [](HWND, HPS hps, const RECTL& update) {
            WinFillRect(hps, &update, CLR_WHITE);
        };
        ShowClient(10, 10, 40, 40);
        ASSERT_EQ(DiveOpen(&dive, FALSE, nullptr), DIVE_SUCCESS);
    }
    void TearDown() override {
        DiveClose(dive);
        CanvasTest::TearDown();
    }

    // A buffer of the format filled from `bytes`, row after row.
    ULONG Buffer(FOURCC format, ULONG width, ULONG height, const std::vector<BYTE>& bytes) {
        ULONG number = 0;
        // A line size of 0 with no memory leaves both to the library; the access below then
        // reports the line length in use.
        EXPECT_EQ(DiveAllocImageBuffer(dive, &number, format, width, height, 0, nullptr),
                  DIVE_SUCCESS);
        PBYTE memory = nullptr;
        ULONG lineBytes = 0, lines = 0;
        EXPECT_EQ(DiveBeginImageBufferAccess(dive, number, &memory, &lineBytes, &lines),
                  DIVE_SUCCESS);
        EXPECT_EQ(lines, height);
        EXPECT_LE(bytes.size(), size_t{lineBytes} * lines);
        // Copied in one run, so `bytes` must already contain the padding of each row.
        std::memcpy(memory, bytes.data(), bytes.size());
        EXPECT_EQ(DiveEndImageBufferAccess(dive, number), DIVE_SUCCESS);
        return number;
    }

    // The destination is the whole client as SetUp placed it. By default all of it is visible; an
    // empty list stands for a window that is covered or minimised.
    ULONG SetUpBlitter(FOURCC format, ULONG width, ULONG height, bool inverted,
                       std::vector<RECTL> visible = {{10, 10, 50, 50}}) {
        SETUP_BLITTER setup{};
        setup.ulStructLen = sizeof setup;
        setup.fInvert = inverted;
        setup.fccSrcColorFormat = format;
        setup.ulSrcWidth = width;
        setup.ulSrcHeight = height;
        setup.ulDstWidth = 40;
        setup.ulDstHeight = 40;
        setup.lScreenPosX = 10;
        setup.lScreenPosY = 10;
        setup.ulNumDstRects = static_cast<ULONG>(visible.size());
        setup.pVisDstRects = visible.data();
        return DiveSetupBlitter(dive, &setup);
    }

    HDIVE dive = 0;
};

// 2 x 2 BGR3, rows of 4 pels (12 bytes): first row red, green; second blue, white.
std::vector<BYTE> Quadrants() {
    // Two rows of 12 bytes, of which the first 6 hold the two pels and the rest is padding. Bytes
    // run blue, green, red, so 0, 0, 0xFF is red.
    std::vector<BYTE> bytes(24, 0);
    const BYTE first[] = {0, 0, 0xFF, 0, 0xFF, 0}, second[] = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF};
    std::memcpy(&bytes[0], first, 6);
    std::memcpy(&bytes[12], second, 6);
    return bytes;
}

TEST_F(DiveTest, CapsNameTheScreenDepthAndTheFormats) {
    DIVE_CAPS caps{};
    FOURCC formats[100];
    caps.ulStructLen = sizeof caps;
    caps.ulFormatLength = sizeof formats;
    caps.pFormatData = formats;
    ASSERT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    EXPECT_EQ(caps.ulDepth, 32u);
    EXPECT_EQ(caps.ulInputFormats, 3u);
    EXPECT_EQ(formats[0], FOURCC_BGR3);
    EXPECT_EQ(formats[2], FOURCC_GREY);
    caps.ulStructLen = DIVE_CAPS_SIZE32;  // as a caller may state it
    EXPECT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    // Four bytes have room for one format code, not for the three there are.
    caps.ulFormatLength = 4;
    EXPECT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), DIVE_ERR_INSUFFICIENT_LENGTH);
    caps.ulStructLen = 40;
    EXPECT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), DIVE_ERR_INSUFFICIENT_LENGTH);
}

TEST_F(DiveTest, BlitScalesToTheDestinationInBothRowOrders) {
    ULONG buffer = Buffer(FOURCC_BGR3, 2, 2, Quadrants());
    ASSERT_EQ(SetUpBlitter(FOURCC_BGR3, 2, 2, true), DIVE_SUCCESS);
    ASSERT_EQ(DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    // Each source pel covers 20 x 20 pels of the client, so the points tested lie well inside the
    // quadrants, except the last, which checks the outermost corner.
    EXPECT_EQ(Pel(5, 5), 0xFF0000u) << "inverted: the first row is the bottom";
    EXPECT_EQ(Pel(35, 5), 0x00FF00u);
    EXPECT_EQ(Pel(5, 35), 0x0000FFu);
    EXPECT_EQ(Pel(39, 39), 0xFFFFFFu);

    ASSERT_EQ(SetUpBlitter(FOURCC_BGR3, 2, 2, false), DIVE_SUCCESS);
    ASSERT_EQ(DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    // The same buffer as before; only the set-up changed, and it takes effect at the next blit.
    EXPECT_EQ(Pel(5, 5), 0x0000FFu) << "not inverted: the first row is the top";
    EXPECT_EQ(Pel(5, 35), 0xFF0000u);
}

TEST_F(DiveTest, ReductionsAverageThePelsTheyCover) {
    // 80 x 1 grey stripes of black and white, shown 40 pels wide.
    std::vector<BYTE> stripes(80);
    // Each client pel covers one black and one white stripe, whose mean of 127.5 is expected as
    // 0x80. Picking a single source pel would give pure black or white instead.
    for (size_t x = 0; x < stripes.size(); ++x) stripes[x] = x % 2 ? 0xFF : 0x00;
    ULONG buffer = Buffer(FOURCC_GREY, 80, 1, stripes);
    ASSERT_EQ(SetUpBlitter(FOURCC_GREY, 80, 1, true), DIVE_SUCCESS);
    ASSERT_EQ(DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    EXPECT_EQ(Pel(0, 0), 0x808080u);
    EXPECT_EQ(Pel(39, 39), 0x808080u);
}

TEST_F(DiveTest, BlitsStayInsideTheVisibleRectangles) {
    std::vector<BYTE> black(4 * 4 * 4, 0);
    ULONG buffer = Buffer(FOURCC_BGR4, 4, 4, black);
    // In client coordinates these are {0,0,20,40} and {20,0,40,10}: a full-height left half and a
    // low strip to its right.
    ASSERT_EQ(SetUpBlitter(FOURCC_BGR4, 4, 4, true, {{10, 10, 30, 50}, {30, 10, 50, 20}}),
              DIVE_SUCCESS);
    ASSERT_EQ(DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    EXPECT_EQ(Pel(19, 30), 0u);
    EXPECT_EQ(Pel(25, 5), 0u);
    EXPECT_EQ(Pel(25, 15), 0xFFFFFFu) << "outside both rectangles";
    // The first column past the left rectangle, since right edges are exclusive; column 19 above
    // is the last one inside.
    EXPECT_EQ(Pel(20, 30), 0xFFFFFFu);
}

// Two picture windows on their own threads share the program's instance;
// one's set-up does not replace the other's between its set-up and blit.
TEST_F(DiveTest, EachThreadKeepsItsOwnSetUp) {
    ULONG buffer = Buffer(FOURCC_BGR3, 2, 2, Quadrants());
    // Orders the two threads: 1 means the other thread's set-up is done, 2 that this thread has
    // blitted. Both set-ups therefore exist before either blit runs.
    std::atomic<int> step{0};
    ULONG otherSetUp = 0, otherBlit = 0;
    uint32_t otherPel = 0;
    std::thread other([&] {
        // The second thread needs an environment and a message queue of its own for the window it
        // creates and pumps.
        HAB otherHab = WinInitialize(0);
        HMQ otherHmq = WinCreateMsgQueue(otherHab, 0);
        ULONG flags = 0;
        HWND otherClient = 0;
        HWND otherFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TEST_CANVAS", "", WS_VISIBLE,
                                             0, 0, &otherClient);
        WinSetWindowPos(otherFrame, HWND_TOP, 200, 200, 20, 20, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        driver::Pump();
        SETUP_BLITTER setup{};
        setup.ulStructLen = sizeof setup;
        // fInvert stays 0 from the initialisation, unlike in this thread's set-up, so a set-up
        // shared between threads would show in the row order as well as in the position.
        setup.fccSrcColorFormat = FOURCC_BGR3;
        setup.ulSrcWidth = setup.ulSrcHeight = 2;
        setup.ulDstWidth = setup.ulDstHeight = 20;
        setup.lScreenPosX = setup.lScreenPosY = 200;
        RECTL visible{200, 200, 220, 220};
        setup.ulNumDstRects = 1;
        setup.pVisDstRects = &visible;
        otherSetUp = DiveSetupBlitter(dive, &setup);
        step = 1;
        while (step != 2) std::this_thread::yield();
        otherBlit = DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN);
        // The top right pel of the 20 x 20 client, where the upright picture has its green pel.
        otherPel = BackingImage(otherClient).At(19, 19) & 0xFFFFFF;
        WinDestroyWindow(otherFrame);
        WinDestroyMsgQueue(otherHmq);
        WinTerminate(otherHab);
    });
    ASSERT_EQ(SetUpBlitter(FOURCC_BGR3, 2, 2, true), DIVE_SUCCESS);
    while (step != 1) std::this_thread::yield();
    EXPECT_EQ(DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS)
        << "the other window's set-up came after this one's";
    EXPECT_EQ(Pel(5, 5), 0xFF0000u);
    step = 2;
    // The results of the other thread are plain variables and are read only after the join.
    other.join();
    EXPECT_EQ(otherSetUp, DIVE_SUCCESS);
    EXPECT_EQ(otherBlit, DIVE_SUCCESS);
    EXPECT_EQ(otherPel, 0x00FF00u) << "not inverted: the first row (red, green) on top";
}

// A 40 x 40 BGR3 picture in the caller's memory, each pel's colour made
// from its place, so that any misplaced or swapped pel shows.
std::vector<BYTE> PlacedPels() {
    // A width of 40 is already a multiple of 4, so the rows are 120 bytes without padding.
    std::vector<BYTE> bytes(40 * 40 * 3);
    for (size_t y = 0; y < 40; ++y) {
        for (size_t x = 0; x < 40; ++x) {
            BYTE* pel = &bytes[3 * (40 * y + x)];
            // The largest values are 39 * 6 = 234 for blue and green and 39 + 78 = 117 for red, so
            // nothing wraps in a byte. The pel at 2,2 becomes 0x060C0C.
            pel[0] = static_cast<BYTE>(x * 6);      // blue
            pel[1] = static_cast<BYTE>(y * 6);      // green
            pel[2] = static_cast<BYTE>(x + y * 2);  // red
        }
    }
    return bytes;
}

// Gives the colour in the 0xRRGGBB form that Pel returns. The row is counted in memory order,
// which equals the client's y when the blit is inverted.
uint32_t PelOf(const std::vector<BYTE>& bytes, LONG x, LONG memoryRow) {
    const BYTE* pel = &bytes[3 * (40 * memoryRow + x)];
    return pel[0] | (pel[1] << 8) | (uint32_t{pel[2]} << 16);
}

// A picture blitted over the whole window at its own size is shown from
// the buffer itself; whatever ends that (a drawing, the buffer's access,
// its release, the instance's close) leaves the window showing the same
// pels, also once the memory has changed or gone. A blit with nothing
// visible changes nothing.
TEST_F(DiveTest, APictureAtItsOwnSizeShowsAsBlittedUntilItsBufferChanges) {
    const std::vector<BYTE> placed = PlacedPels();
    struct Ending {
        const char* name;
        std::function<void(HDIVE, ULONG, HWND)> end;
    };
    const Ending endings[] = {
        {"drawing over a part",
         [](HDIVE, ULONG, HWND window) {
             HPS hps = WinGetPS(window);
             // Contains the pel at 2,2 but not those at 20,30 and 39,0, so the last checks see
             // both the drawing and the untouched picture.
             RECTL corner{0, 0, 5, 5};
             WinFillRect(hps, &corner, CLR_BLACK);
             WinReleasePS(hps);
         }},
        {"the buffer's access",
         [](HDIVE instance, ULONG buffer, HWND) {
             PBYTE memory = nullptr;
             ULONG lineBytes = 0, lines = 0;
             ASSERT_EQ(DiveBeginImageBufferAccess(instance, buffer, &memory, &lineBytes, &lines),
                       DIVE_SUCCESS);
             DiveEndImageBufferAccess(instance, buffer);
         }},
        {"freeing the buffer",
         [](HDIVE instance, ULONG buffer, HWND) { DiveFreeImageBuffer(instance, buffer); }},
        {"closing the instance", [](HDIVE instance, ULONG, HWND) { DiveClose(instance); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        HDIVE instance = 0;
        ASSERT_EQ(DiveOpen(&instance, FALSE, nullptr), DIVE_SUCCESS);
        // From here `dive` is the instance under test and `instance` holds the fixture's, which is
        // put back at the end of the round for TearDown to close.
        std::swap(instance, dive);  // the fixture's set-up helpers use `dive`
        // Held by pointer so that the memory can be released in the middle of a round while the
        // window is still being checked.
        auto memory = std::make_unique<std::vector<BYTE>>(placed);
        ULONG buffer = 0;
        ASSERT_EQ(DiveAllocImageBuffer(dive, &buffer, FOURCC_BGR3, 40, 40, 120, memory->data()),
                  DIVE_SUCCESS);
        ASSERT_EQ(SetUpBlitter(FOURCC_BGR3, 40, 40, true), DIVE_SUCCESS);
        ASSERT_EQ(DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
        Pixels shown = BackingImage(client);
        ASSERT_EQ(shown.width, 40);
        for (LONG y = 0; y < 40; ++y) {
            for (LONG x = 0; x < 40; ++x) {
                // Compares all 1600 pels and stops at the first difference, naming its place.
                ASSERT_EQ(shown.At(x, y) & 0xFFFFFF, PelOf(placed, x, y)) << x << "," << y;
            }
        }
        // Covered or minimised now: the picture stays as it is.
        ASSERT_EQ(SetUpBlitter(FOURCC_BGR3, 40, 40, true, {}), DIVE_SUCCESS);
        ASSERT_EQ(DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
        EXPECT_EQ(Pel(2, 2), PelOf(placed, 2, 2));
        ending.end(dive, buffer, client);
        // A window still reading from this memory would now show 0xEEEEEE.
        std::fill(memory->begin(), memory->end(), BYTE{0xEE});  // the caller reuses it
        // After the buffer's access the memory stays allocated with its new contents; after the
        // other endings it is gone before the pels are read.
        if (std::string(ending.name) != "the buffer's access") memory.reset();
        EXPECT_EQ(Pel(20, 30), PelOf(placed, 20, 30));
        EXPECT_EQ(Pel(39, 0), PelOf(placed, 39, 0)) << "the first row is the bottom";
        EXPECT_EQ(Pel(2, 2),
                  std::string(ending.name) == "drawing over a part" ? 0u : PelOf(placed, 2, 2));
        // In the round that ends by closing the instance this is a second close, and its result is
        // not checked.
        DiveClose(dive);
        dive = instance;
        // Repainting lets the fixture's painter fill the client, so pels left from this round
        // cannot satisfy the checks of the next.
        WinInvalidateRect(client, nullptr, FALSE);  // white again for the next ending
        driver::Pump();
    }
}

TEST_F(DiveTest, MisuseIsAnsweredWithErrors) {
    ULONG buffer = Buffer(FOURCC_BGR3, 2, 2, Quadrants());
    // SetUp opens the instance without a set-up, so the first blit has nothing to work from.
    EXPECT_EQ(DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN), DIVE_ERR_BLITTER_NOT_SETUP);
    ASSERT_EQ(SetUpBlitter(FOURCC_BGR4, 2, 2, true), DIVE_SUCCESS);
    // Setting up for another format succeeds by itself; the mismatch appears only when a buffer is
    // blitted.
    EXPECT_EQ(DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN), DIVE_ERR_SOURCE_FORMAT)
        << "the buffer is BGR3";
    // A null set-up is a valid call that withdraws the previous one.
    ASSERT_EQ(DiveSetupBlitter(dive, nullptr), DIVE_SUCCESS);
    EXPECT_EQ(DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN), DIVE_ERR_BLITTER_NOT_SETUP)
        << "no set-up: blitting is off";

    ULONG number = 0;
    EXPECT_EQ(DiveAllocImageBuffer(dive, &number, mmioFOURCC('R', 'G', 'B', '5'), 2, 2, 0, nullptr),
              DIVE_ERR_SOURCE_FORMAT);
    // Four BGR3 pels take 12 bytes, so a line of 11 cannot hold them.
    EXPECT_EQ(DiveAllocImageBuffer(dive, &number, FOURCC_BGR3, 4, 2, 11, nullptr),
              DIVE_ERR_INVALID_LINESIZE);
    PBYTE memory = nullptr;
    ULONG lineBytes = 0, lines = 0;
    EXPECT_EQ(DiveBeginImageBufferAccess(dive, buffer, &memory, &lineBytes, &lines), DIVE_SUCCESS);
    EXPECT_EQ(lineBytes, 12u) << "the width rounded up to 4 pels";
    // The first access has not been ended, so the buffer cannot be accessed again.
    EXPECT_EQ(DiveBeginImageBufferAccess(dive, buffer, &memory, &lineBytes, &lines),
              DIVE_ERR_BUFFER_ALREADY_ACCESSED);
    // Freeing works even while the access is open; the number is invalid from then on.
    EXPECT_EQ(DiveFreeImageBuffer(dive, buffer), DIVE_SUCCESS);
    EXPECT_EQ(DiveFreeImageBuffer(dive, buffer), DIVE_ERR_INVALID_BUFFER_NUMBER);
    EXPECT_EQ(DiveSetDestinationPalette(dive, 0, 0, nullptr), DIVE_SUCCESS);
}

}  // namespace
}  // namespace velmora::win::testing
