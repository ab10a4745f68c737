// The thumbnail window's sheet: cells of (thumbnail + 20) pels in rows from
// the top, at most 8 and at least 1 to a row; where a cell sits, which
// thumbnail a point hits, and how the sheet scrolls.
#pragma once

#include <velmora/win_types.h>

namespace velmora::app {

inline constexpr LONG kCellMargin = 20;      // around each thumbnail, both ways
inline constexpr LONG kThumbnailInset = 10;  // from the cell's left and bottom edge
inline constexpr USHORT kMostColumns = 8;
inline constexpr LONG kScrollLine = 5;

// What the layout needs to know of the desktop and the frame's parts.
struct SheetDesktop {
    LONG width = 0, height = 0;
    LONG titleBar = 0, menu = 0, scrollBar = 0;
    LONG borderX = 0, borderY = 0;
};

struct ThumbnailSheet {
    USHORT columns = 1, rows = 0;
    LONG thumbWidth = 0, thumbHeight = 0;
    LONG sheetWidth = 0, sheetHeight = 0;
    LONG frameWidth = 0, frameHeight = 0;
    LONG visibleHeight = 0;
};

ThumbnailSheet LayOutThumbnailSheet(const SheetDesktop& desktop, USHORT thumbWidth,
                                    USHORT thumbHeight, ULONG pictures);

// Bottom-left corner of cell i in sheet coordinates (0 at the sheet's bottom).
POINTL CellOrigin(const ThumbnailSheet& sheet, ULONG i);

// Index of the cell whose thumbnail holds the sheet point, or -1.
LONG ThumbnailAt(const ThumbnailSheet& sheet, ULONG cells, LONG sheetX, LONG sheetY);

// Scroll position after a WM_VSCROLL command (SB_…), kept in 0..sheet - visible.
LONG ScrolledPosition(LONG position, USHORT command, LONG sliderPosition, LONG visibleHeight,
                      LONG sheetHeight);

}  // namespace velmora::app
