// Painting into a client's backing image: the update rectangle, fills,
// stroked paths, text placement and scrolling.
#include <velmora/win.h>

#include <cstring>

#include "canvas_fixture.h"

namespace velmora::win::testing {
namespace {

// Tests here install a paint callback through Painter(), show the client and then check paint
// counts, update rectangles or pels read back from the backing image. The callbacks capture locals
// by reference, so a test can change what the next paint does and see what the last one received.
// ShowClient has already painted once when it returns; later paints come from driver::Pump or
// WinUpdateWindow. Coordinates start at the bottom left, and a rectangle's right and top edges are
// exclusive.
constexpr uint32_t kWhite = 0xFFFFFF, kDarkBlue = 0x000080, kYellow = 0xFFFF00;

TEST_F(CanvasTest, ShowingPaintsAndInvalidatingRepaintsOnlyTheUpdate) {
    int paints = 0;
    Painter() = [&](HWND, HPS hps, const RECTL&) {
        ++paints;
        // Both paints fill the whole client, not just the update, so dark blue left after the
        // second one shows that the presentation space did the clipping.
        RECTL all{0, 0, 100, 80};
        WinFillRect(hps, &all, paints == 1 ? CLR_DARKBLUE : CLR_YELLOW);
    };
    ShowClient(10, 10, 100, 80);
    EXPECT_EQ(paints, 1) << "showing the window painted it once";
    EXPECT_EQ(Pel(50, 40), kDarkBlue);

    RECTL part{10, 20, 30, 40};
    WinInvalidateRect(client, &part, FALSE);
    WinInvalidateRect(client, &part, FALSE);  // still one WM_PAINT
    driver::Pump();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(Pel(10, 20), kYellow);
    EXPECT_EQ(Pel(29, 39), kYellow);
    EXPECT_EQ(Pel(30, 39), kDarkBlue) << "the right edge is exclusive";
    EXPECT_EQ(Pel(50, 40), kDarkBlue) << "painting is clipped to the update";
}

TEST_F(CanvasTest, UpdateWindowPaintsAtOnce) {
    int paints = 0;
    Painter() = [&](HWND, HPS, const RECTL&) { ++paints; };
    ShowClient(10, 10, 40, 40);
    // A null rectangle invalidates the whole client. The count is 1 after showing, so the update
    // makes it 2.
    WinInvalidateRect(client, nullptr, FALSE);
    WinUpdateWindow(client);
    EXPECT_EQ(paints, 2) << "without waiting for the queue";
    driver::Pump();
    EXPECT_EQ(paints, 2) << "the update was drawn: the posted WM_PAINT finds nothing new";
}

TEST_F(CanvasTest, StrokedPathUsesTheGeometricWidthAndRoundCorners) {
    Painter() = [](HWND, HPS hps, const RECTL& update) {
        WinFillRect(hps, &update, CLR_WHITE);
        // A width of 4 reaches 2 pels to either side of the line: the bottom edge at y = 20 inks
        // 18 and 22, while 16 and 24 stay clear.
        GpiSetLineWidthGeom(hps, 4);
        GpiSetLineEnd(hps, LINEEND_ROUND);
        GpiSetLineJoin(hps, LINEJOIN_ROUND);
        GpiSetColor(hps, CLR_DARKBLUE);
        // Between begin and end the box is only recorded; GpiStrokePath draws it, and that is
        // where the geometric width, ends and joins count.
        GpiBeginPath(hps, 1);
        POINTL from{20, 20}, to{60, 50};
        GpiMove(hps, &from);
        GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
        GpiEndPath(hps);
        GpiStrokePath(hps, 1, 0);
    };
    ShowClient(0, 0, 80, 70);
    EXPECT_EQ(Pel(40, 20), kDarkBlue) << "on the bottom edge";
    EXPECT_EQ(Pel(40, 18), kDarkBlue) << "half the width below it";
    EXPECT_EQ(Pel(40, 22), kDarkBlue) << "half the width above it";
    EXPECT_EQ(Pel(40, 24), kWhite);
    EXPECT_EQ(Pel(40, 16), kWhite);
    EXPECT_EQ(Pel(60, 35), kDarkBlue) << "the right edge";
    EXPECT_EQ(Pel(40, 35), kWhite) << "a stroke is not a fill";
    // The corner lies at (20, 20) and the round join has radius 2: (19, 19) is about 1.4 away and
    // inked, (18, 18) about 2.8 away and not.
    EXPECT_EQ(Pel(19, 19), kDarkBlue) << "within the round corner";
    EXPECT_EQ(Pel(18, 18), kWhite) << "beyond it";
    EXPECT_EQ(Pel(62, 52), kWhite) << "the corner's square tip is cut round";
}

TEST_F(CanvasTest, LinesOutsideAPathAreOnePelWide) {
    Painter() = [](HWND, HPS hps, const RECTL& update) {
        WinFillRect(hps, &update, CLR_WHITE);
        // This width must have no effect outside a path. If it did, the line at y = 10 would also
        // cover y = 11, which is checked to be white.
        GpiSetLineWidthGeom(hps, 6);
        POINTL from{5, 10}, to{35, 10};
        GpiMove(hps, &from);
        GpiLine(hps, &to);
    };
    ShowClient(0, 0, 40, 20);
    EXPECT_EQ(Pel(5, 10), 0u);
    EXPECT_EQ(Pel(35, 10), 0u) << "both end points drawn, in the default colour";
    EXPECT_EQ(Pel(20, 11), kWhite);
}

// The box of pels that differ from the background.
RECTL InkBox(const Pixels& image, uint32_t background) {
    // The box starts inside out, so the first differing pel sets all four sides. An image without
    // ink keeps xLeft greater than xRight, which callers can test for.
    RECTL box{image.width, image.height, -1, -1};
    for (LONG y = 0; y < image.height; ++y) {
        for (LONG x = 0; x < image.width; ++x) {
            // The mask drops the top byte, so only the colour is compared.
            if ((image.At(x, y) & 0xFFFFFF) == background) continue;
            box = {std::min(box.xLeft, x), std::min(box.yBottom, y), std::max(box.xRight, x + 1),
                   std::max(box.yTop, y + 1)};
        }
    }
    return box;
}

TEST_F(CanvasTest, TextIsCentredInItsRectangle) {
    const char* text = "3枚目のイメージ";
    LONG drawn = 0;
    Painter() = [&](HWND, HPS hps, const RECTL& update) {
        WinFillRect(hps, &update, CLR_DARKBLUE);
        RECTL area{0, 0, 300, 100};
        drawn =
            WinDrawText(hps, -1, text, &area, CLR_PALEGRAY, CLR_DARKBLUE, DT_CENTER | DT_VCENTER);
    };
    ShowClient(0, 0, 300, 100);
    // The result counts bytes, not characters: the eight characters take 22 bytes in UTF-8.
    ASSERT_EQ(drawn, static_cast<LONG>(std::strlen(text))) << "a font was found";
    RECTL ink = InkBox(BackingImage(client), kDarkBlue);
    ASSERT_LT(ink.xLeft, ink.xRight);
    EXPECT_GT(ink.xRight - ink.xLeft, 60) << "eight glyphs of about 13 pels";
    // The ink's middle is measured, not that of the glyph cells, so blank space around the outer
    // glyphs may shift it slightly; hence the tolerance.
    EXPECT_NEAR((ink.xLeft + ink.xRight) / 2.0, 150, 3);
    EXPECT_NEAR((ink.yBottom + ink.yTop) / 2.0, 50, 4);
}

// Japanese texts keep the Japanese font, whose Latin letters are all one
// width; English ones are proportional, so a narrow letter takes less room
// than a wide one and a word shows no gaps.
TEST_F(CanvasTest, EnglishTextIsProportionalAndJapaneseTextKeepsItsFont) {
    const char* text = "";
    Painter() = [&](HWND, HPS hps, const RECTL& update) {
        WinFillRect(hps, &update, CLR_DARKBLUE);
        RECTL area{0, 0, 300, 40};
        WinDrawText(hps, -1, text, &area, CLR_PALEGRAY, CLR_DARKBLUE, DT_LEFT | DT_VCENTER);
    };
    ShowClient(0, 0, 300, 40);
    auto inkWidth = [&](const char* drawn) {
        // The callback reads `text` by reference, so it must be set before the repaint is forced.
        // The fill in the callback wipes the previous word.
        text = drawn;
        WinInvalidateRect(client, nullptr, FALSE);
        WinUpdateWindow(client);
        RECTL ink = InkBox(BackingImage(client), kDarkBlue);
        return ink.xRight - ink.xLeft;
    };
    driver::SetLanguage(VELMORA_LANGUAGE_ENGLISH);
    // Both words have eight letters. In equal cells their ink widths are close, so twice the
    // narrow one exceeds the wide one; in a proportional face it falls short.
    EXPECT_LT(2 * inkWidth("iiiiiiii"), inkWidth("mmmmmmmm")) << "English";
    driver::SetLanguage(VELMORA_LANGUAGE_JAPANESE);
    EXPECT_GT(2 * inkWidth("iiiiiiii"), inkWidth("mmmmmmmm")) << "Japanese";
}

TEST_F(CanvasTest, ScrollingMovesThePictureAndInvalidatesWhatItUncovers) {
    int paints = 0;
    RECTL lastUpdate{};
    Painter() = [&](HWND, HPS hps, const RECTL& update) {
        ++paints;
        lastUpdate = update;
        RECTL lower{0, 0, 50, 10}, rest{0, 10, 50, 50};
        WinFillRect(hps, &lower, CLR_YELLOW);
        WinFillRect(hps, &rest, CLR_WHITE);
    };
    ShowClient(0, 0, 50, 50);
    RECTL uncovered;
    // The yellow band at 0 to 10 moves to 5 to 15, so y = 12 is yellow and y = 16 white. These
    // pels are read before the queue is pumped, so they show the moved picture, not a repaint.
    EXPECT_EQ(WinScrollWindow(client, 0, 5, nullptr, nullptr, 0, &uncovered, SW_INVALIDATERGN),
              RGN_RECT);
    EXPECT_EQ(Pel(10, 12), kYellow) << "the yellow band moved up by 5";
    EXPECT_EQ(Pel(10, 16), kWhite);
    EXPECT_EQ(uncovered.yBottom, 0);
    EXPECT_EQ(uncovered.yTop, 5);
    driver::Pump();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(lastUpdate.yTop, 5) << "only the uncovered band is repainted";
}

}  // namespace
}  // namespace velmora::win::testing
