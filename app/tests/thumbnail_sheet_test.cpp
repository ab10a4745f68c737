// The thumbnail sheet's layout, cell places, hits and scrolling.
#include "thumbnails/thumbnail_sheet.h"

#include <gtest/gtest.h>
#include <velmora/win_messages.h>

namespace velmora::app {
namespace {

// The fixed measures add 16 + 2 * 4 = 24 pels to a frame's width and 20 + 20 + 2 * 4 = 48 to its
// height; the sums in the cases below are built from these.
SheetDesktop Desktop(LONG width, LONG height) {
    SheetDesktop desktop;
    desktop.width = width;
    desktop.height = height;
    desktop.titleBar = 20;
    desktop.menu = 20;
    desktop.scrollBar = 16;
    desktop.borderX = desktop.borderY = 4;
    return desktop;
}

struct LayoutCase {
    const char* what;
    LONG desktopWidth, desktopHeight;
    USHORT thumbWidth, thumbHeight;
    ULONG pictures;
    USHORT columns, rows;
    LONG frameWidth, frameHeight, visibleHeight;
};

TEST(ThumbnailSheet, LaysOutColumnsRowsAndFrame) {
    // A cell is the thumbnail plus 20 pels each way, here 116 x 84. On 720 pels, 720 - 24 = 696
    // holds exactly six cells, and 20 pictures then need four rows. On 100 pels one column
    // remains, though its frame is wider than the desktop.
    const LayoutCase cases[] = {
        // 1000 pels of room hold 8 cells of 116.
        {"at most eight columns", 1024, 768, 96, 64, 20, 8, 3, 16 + 928 + 8, 48 + 252, 252},
        {"one short row", 1024, 768, 96, 64, 5, 5, 1, 16 + 580 + 8, 48 + 84, 84},
        {"room for six", 720, 768, 96, 64, 20, 6, 4, 16 + 696 + 8, 48 + 336, 336},
        {"narrower than a cell", 100, 768, 96, 64, 3, 1, 3, 16 + 116 + 8, 48 + 252, 252},
        {"taller than the desktop", 1024, 200, 96, 64, 40, 8, 5, 16 + 928 + 8, 200, 152},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ThumbnailSheet sheet = LayOutThumbnailSheet(Desktop(c.desktopWidth, c.desktopHeight),
                                                    c.thumbWidth, c.thumbHeight, c.pictures);
        EXPECT_EQ(sheet.columns, c.columns);
        EXPECT_EQ(sheet.rows, c.rows);
        EXPECT_EQ(sheet.sheetWidth, c.columns * (c.thumbWidth + 20));
        // The sheet keeps its full height when the frame is cut to the desktop: five rows make 420
        // pels, of which 152 are visible and the rest is reached by scrolling.
        EXPECT_EQ(sheet.sheetHeight, c.rows * (c.thumbHeight + 20));
        EXPECT_EQ(sheet.frameWidth, c.frameWidth);
        EXPECT_EQ(sheet.frameHeight, c.frameHeight);
        EXPECT_EQ(sheet.visibleHeight, c.visibleHeight);
    }
}

TEST(ThumbnailSheet, CellsFillRowsFromTheTopAndHitOnlyOnTheirThumbnail) {
    // 7 cells of 116 x 84 in rows of 3: the first row is the sheet's top.
    ThumbnailSheet sheet = LayOutThumbnailSheet(Desktop(16 + 3 * 116 + 8, 768), 96, 64, 7);
    // The places below hold only for three by three cells, so the test stops here if the layout
    // differs.
    ASSERT_EQ(sheet.columns, 3);
    ASSERT_EQ(sheet.rows, 3);
    EXPECT_EQ(CellOrigin(sheet, 0).x, 0);
    // y counts upwards from the sheet's bottom, so the top row of three starts at 2 * 84 = 168 and
    // the last row at 0.
    EXPECT_EQ(CellOrigin(sheet, 0).y, 168);
    EXPECT_EQ(CellOrigin(sheet, 5).x, 232);
    EXPECT_EQ(CellOrigin(sheet, 5).y, 84);
    EXPECT_EQ(CellOrigin(sheet, 6).y, 0);

    EXPECT_EQ(ThumbnailAt(sheet, 7, 0, 168), 0);
    // The last pel inside: 96 x 64 from (0, 168) ends at x 95 and y 168 + 63 = 231.
    EXPECT_EQ(ThumbnailAt(sheet, 7, 95, 231), 0);
    EXPECT_EQ(ThumbnailAt(sheet, 7, 96, 168), -1);  // the margin right of the thumbnail
    EXPECT_EQ(ThumbnailAt(sheet, 7, 0, 232), -1);   // the margin above it
    EXPECT_EQ(ThumbnailAt(sheet, 7, 240, 100), 5);
    EXPECT_EQ(ThumbnailAt(sheet, 7, 120, 10), -1);  // where an eighth cell would be
}

// Positions stay between 0 and sheet - visible, here 200: a line moves 5 pels, so 198 + 5 stops at
// 200, and a page moves the visible height. SB_SLIDERPOSITION leaves the position alone, and a
// sheet smaller than the window stays at 0.
TEST(ThumbnailSheet, ScrollsWithinTheSheet) {
    struct {
        LONG from;
        USHORT command;
        LONG slider, visible, sheet, to;
    } const cases[] = {
        {0, SB_LINEUP, 0, 100, 300, 0},
        {0, SB_LINEDOWN, 0, 100, 300, 5},
        {198, SB_LINEDOWN, 0, 100, 300, 200},
        {150, SB_PAGEUP, 0, 100, 300, 50},
        {50, SB_PAGEUP, 0, 100, 300, 0},
        {150, SB_PAGEDOWN, 0, 100, 300, 200},
        {0, SB_SLIDERTRACK, 120, 100, 300, 120},
        {0, SB_SLIDERTRACK, 900, 100, 300, 200},
        {30, SB_SLIDERPOSITION, 90, 100, 300, 30},
        {0, SB_PAGEDOWN, 0, 300, 200, 0},
    };
    // These cases have no name, so a failure prints the start and the command to identify its row.
    for (const auto& c : cases) {
        EXPECT_EQ(ScrolledPosition(c.from, c.command, c.slider, c.visible, c.sheet), c.to)
            << "from " << c.from << " command " << c.command;
    }
}

}  // namespace
}  // namespace velmora::app
