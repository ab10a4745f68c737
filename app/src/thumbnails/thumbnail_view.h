// The thumbnail window's context and its cells: allocated at the window's
// first UM_INIT, zeroed at every later one, and kept in the thumbnail record.
#pragma once

#include <velmora/os_types.h>

#include "saving/file_settings.h"

namespace velmora::app {

// Bit of ThumbnailCell::flags.
inline constexpr USHORT kCellSelected = 0x0001;

struct ThumbnailCell {
    HBITMAP bitmap;  // 0 until fetched
    BYTE* image;     // 78-byte header and pixel data
    LONG x, y;       // sheet place of the cell's left and bottom edges
    USHORT flags;
};

struct ThumbnailFetch;

struct ThumbnailView {
    ThumbnailFetch* fetch;  // the thumbnail being fetched, 0 once all are there
    HINI settings;
    HDC device;
    HPS space;
    HMODULE module;
    HWND moduleDialog;
    HWND scrollBar;
    HWND fileDialog;  // the File Setting dialog while it is open
    LONG visibleHeight;
    LONG sheetWidth;
    LONG sheetHeight;
    LONG scrollPos;
    ULONG interface;
    void* context;
    ThumbnailCell* cells;
    ULONG cellCount;
    USHORT loaded;  // thumbnails fetched so far: the next fetch's index
    USHORT columns;
    USHORT rows;
    USHORT thumbWidth, thumbHeight, thumbBitCount;
    SHORT lastClicked;  // 0 until a thumbnail is clicked
    FileSettings settingsBlock;
    // Whether the next save step asks for the settings again (a step was
    // refused), and the picture whose log line is written (a retried step
    // must not write it twice).
    bool askSettingsAgain;
    SHORT loggedPicture;
    bool logFailureTold;  // this run said that velmora.log cannot be written
};

}  // namespace velmora::app
