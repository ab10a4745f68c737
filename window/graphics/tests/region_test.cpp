// The visible region of a client: its rectangle less the windows above it,
// answered left to right and top to bottom.
#include <velmora/win.h>

#include "canvas_fixture.h"

namespace velmora::win::testing {
namespace {

// Reads a window's visible region back as a list of rectangles and checks how it shrinks when
// another frame covers the client or its own frame is hidden. VisibleRects borrows a presentation
// space and a region for each query and gives both back before returning, so tests can call it
// again after every change. A last test queries a hand-made region directly, for partial reads and
// refused calls.
std::vector<RECTL> VisibleRects(HWND hwnd) {
    HPS hps = WinGetPS(hwnd);
    HRGN region = GpiCreateRegion(hps, 0, nullptr);
    std::vector<RECTL> rects(32);
    // Reading starts at rectangle 1 and takes at most 32, the vector's size; crcReturned then
    // trims the vector.
    RGNRECT control{1, 32, 0, RECTDIR_LFRT_TOPBOT};
    EXPECT_NE(WinQueryVisibleRegion(hwnd, region), RGN_ERROR);
    EXPECT_TRUE(GpiQueryRegionRects(hps, region, nullptr, &control, rects.data()));
    rects.resize(control.crcReturned);
    GpiDestroyRegion(hps, region);
    WinReleasePS(hps);
    return rects;
}

bool Same(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

TEST_F(CanvasTest, AFrameAboveCutsTheVisibleRegion) {
    ShowClient(0, 0, 100, 80);
    auto whole = VisibleRects(client);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_TRUE(Same(whole[0], {0, 0, 100, 80}));

    ULONG flags = 0;
    HWND coverClient = 0;
    HWND cover =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TEST_CANVAS", "", 0, 0, 0, &coverClient);
    // The cover spans x 50 to 150 and y 30 to 130, hiding the client's upper right part. What
    // remains is the left half above y = 30 and the full width below it.
    WinSetWindowPos(cover, HWND_TOP, 50, 30, 100, 100, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
    auto cut = VisibleRects(client);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_TRUE(Same(cut[0], {0, 30, 50, 80})) << "the upper band first";
    EXPECT_TRUE(Same(cut[1], {0, 0, 100, 30}));

    WinShowWindow(frame, FALSE);
    // An empty region is still a successful answer, since VisibleRects also expects no RGN_ERROR.
    EXPECT_TRUE(VisibleRects(client).empty()) << "a hidden frame shows nothing";
    WinDestroyWindow(cover);
}

TEST_F(CanvasTest, RegionRectanglesAreReadInPieces) {
    HPS hps = WinGetPS(client);
    RECTL rects[3] = {{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}};
    HRGN region = GpiCreateRegion(hps, 3, rects);
    RECTL out[2];
    // Starts at the second rectangle with room for two, so the ones at x = 20 and x = 40 come
    // back.
    RGNRECT control{2, 2, 0, RECTDIR_LFRT_TOPBOT};
    ASSERT_TRUE(GpiQueryRegionRects(hps, region, nullptr, &control, out));
    EXPECT_EQ(control.crcReturned, 2u);
    EXPECT_EQ(out[0].xLeft, 20);
    // Rectangles are numbered from 1, so a start of 0 is refused.
    RGNRECT badStart{0, 2, 0, RECTDIR_LFRT_TOPBOT};
    EXPECT_FALSE(GpiQueryRegionRects(hps, region, nullptr, &badStart, out));
    EXPECT_TRUE(GpiDestroyRegion(hps, region));
    EXPECT_FALSE(GpiQueryRegionRects(hps, region, nullptr, &control, out));
    WinReleasePS(hps);
}

}  // namespace
}  // namespace velmora::win::testing
