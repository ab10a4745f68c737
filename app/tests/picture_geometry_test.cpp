// The frame sizes of a shown picture: the first size that fits the desktop
// and the zoom steps around the frame's centre.
#include "pictures/picture_geometry.h"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

constexpr FrameDecor kDecor{1, 1, 20};

TEST(PictureGeometry, FirstSizeHalvesUntilThePictureFits) {
    struct Case {
        ULONG width, height;
        LONG desktopWidth, desktopHeight;
        int shift;
    } cases[] = {
        {756, 504, 640, 480, 1},    // too wide and too tall at full size
        {638, 458, 640, 480, 0},    // fits exactly with its borders and title
        {639, 458, 640, 480, 1},    // one pel too wide
        {638, 459, 640, 480, 1},    // one pel too tall
        {3000, 2000, 640, 480, 3},  // 375 x 250
        {100, 100, 1, 1, 31},       // nothing fits: the last halving
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FittingShift(c.width, c.height, c.desktopWidth, c.desktopHeight, kDecor), c.shift)
            << c.width << " x " << c.height;
    }
    FrameBox box = FirstPictureFrame(756, 504, 640, 480, kDecor);
    EXPECT_EQ(box.cx, 378 + 2);
    EXPECT_EQ(box.cy, 252 + 2 + 20);
    EXPECT_EQ(box.x, (640 - 380) / 2);
    EXPECT_EQ(box.y, (480 - 274) / 2);
}

TEST(PictureGeometry, ZoomStepsSizeTheClient) {
    LONG cx = 0, cy = 0;
    ZoomedClient(101, 51, Zoom::kHalf, cx, cy);
    EXPECT_EQ(cx, 50);
    EXPECT_EQ(cy, 25);
    ZoomedClient(101, 51, Zoom::kDouble, cx, cy);
    EXPECT_EQ(cx, 202);
    EXPECT_EQ(cy, 102);
    ZoomedClient(101, 51, Zoom::kActual, cx, cy);
    EXPECT_EQ(cx, 101);
    EXPECT_EQ(cy, 51);
}

TEST(PictureGeometry, ZoomKeepsTheCentreInsideTheDesktop) {
    const FrameBox old{100, 100, 202, 122};  // a 200 x 100 client
    FrameBox half = ZoomedFrame(old, 200, 100, Zoom::kHalf, 1024, 768, kDecor);
    EXPECT_EQ(half.cx, 102);
    EXPECT_EQ(half.cy, 72);
    EXPECT_EQ(half.x, 100 + 101 - 51);
    EXPECT_EQ(half.y, 100 + 61 - 36);

    // Doubling near the top right corner is pushed back in...
    const FrameBox corner{900, 700, 202, 122};
    FrameBox pushed = ZoomedFrame(corner, 200, 100, Zoom::kDouble, 1024, 768, kDecor);
    EXPECT_EQ(pushed.x, 1024 - pushed.cx);
    EXPECT_EQ(pushed.y, 768 - pushed.cy);
    // ...and a frame larger than the desktop starts at its origin.
    FrameBox huge = ZoomedFrame(old, 800, 600, Zoom::kDouble, 1024, 768, kDecor);
    EXPECT_EQ(huge.x, 0);
    EXPECT_EQ(huge.y, 0);
    EXPECT_EQ(huge.cx, 1602);
}

}  // namespace
}  // namespace velmora::app
