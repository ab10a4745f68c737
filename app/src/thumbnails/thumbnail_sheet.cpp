/*
 * Grid arithmetic for equal cells, without window calls or state of its own. LayOutThumbnailSheet
 * fixes columns, rows and pel sizes; CellOrigin and ThumbnailAt both work from that result, so a
 * hit test agrees with where the cells were placed. Row 0 is the top row while y grows upward,
 * hence rows are counted down from the last.
 */
#include "thumbnails/thumbnail_sheet.h"

#include <velmora/win_messages.h>

#include <algorithm>

namespace velmora::app {

ThumbnailSheet LayOutThumbnailSheet(const SheetDesktop& desktop, USHORT thumbWidth,
                                    USHORT thumbHeight, ULONG pictures) {
    ThumbnailSheet sheet;
    sheet.thumbWidth = thumbWidth;
    sheet.thumbHeight = thumbHeight;
    LONG cellWidth = thumbWidth + kCellMargin;
    LONG cellHeight = thumbHeight + kCellMargin;
    LONG room = desktop.width - desktop.scrollBar - 2 * desktop.borderX;
    // With 1000 pels of room and cells of 120, 1000 / 120 gives 8 columns; three pictures make it
    // 3. Capping the ULONG count before the cast keeps a huge count from turning negative.
    LONG columns = std::min<LONG>({room / cellWidth, kMostColumns,
                                   static_cast<LONG>(std::min<ULONG>(pictures, kMostColumns))});
    // A desktop narrower than one cell still shows one column.
    sheet.columns = static_cast<USHORT>(std::max<LONG>(columns, 1));
    sheet.sheetWidth = sheet.columns * cellWidth;
    sheet.frameWidth = desktop.scrollBar + sheet.sheetWidth + 2 * desktop.borderX;
    // Rounds up: 10 pictures in 4 columns take (10 + 3) / 4 = 3 rows.
    sheet.rows = static_cast<USHORT>((pictures + sheet.columns - 1) / sheet.columns);
    sheet.sheetHeight = sheet.rows * cellHeight;
    LONG chrome = desktop.titleBar + desktop.menu + 2 * desktop.borderY;
    sheet.frameHeight = std::min(chrome + sheet.sheetHeight, desktop.height);
    sheet.visibleHeight = sheet.frameHeight - chrome;
    return sheet;
}

POINTL CellOrigin(const ThumbnailSheet& sheet, ULONG i) {
    LONG column = static_cast<LONG>(i % sheet.columns);
    LONG row = static_cast<LONG>(i / sheet.columns);
    return {column * (sheet.thumbWidth + kCellMargin),
            (sheet.rows - row - 1) * (sheet.thumbHeight + kCellMargin)};
}

// The margins belong to no cell. Cell origins carry no inset, so the caller must take
// kThumbnailInset off the point first.
LONG ThumbnailAt(const ThumbnailSheet& sheet, ULONG cells, LONG sheetX, LONG sheetY) {
    for (ULONG i = 0; i < cells; ++i) {
        POINTL origin = CellOrigin(sheet, i);
        if (origin.x <= sheetX && sheetX < origin.x + sheet.thumbWidth && origin.y <= sheetY &&
            sheetY < origin.y + sheet.thumbHeight) {
            return static_cast<LONG>(i);
        }
    }
    return -1;
}

LONG ScrolledPosition(LONG position, USHORT command, LONG sliderPosition, LONG visibleHeight,
                      LONG sheetHeight) {
    LONG last = std::max<LONG>(sheetHeight - visibleHeight, 0);
    switch (command) {
        case SB_LINEUP:
            position -= kScrollLine;
            break;
        case SB_LINEDOWN:
            position += kScrollLine;
            break;
        case SB_PAGEUP:
            position -= visibleHeight;
            break;
        case SB_PAGEDOWN:
            position += visibleHeight;
            break;
        case SB_SLIDERTRACK:
            position = sliderPosition;
            break;
        default:
            // Other commands return here, past the clamp.
            return position;
    }
    return std::clamp<LONG>(position, 0, last);
}

}  // namespace velmora::app
