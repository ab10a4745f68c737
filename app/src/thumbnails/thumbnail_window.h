// The thumbnail window: the sheet of thumbnails of a range of pictures, the
// selection, and the view and save runs over them. Its client stands in for
// the main client towards the picture windows it opens.
#pragma once

#include <velmora/win.h>

#include "app_state.h"
#include "thumbnails/thumbnail_sheet.h"
#include "thumbnails/thumbnail_view.h"

namespace velmora::app {

inline constexpr char kThumbnailClass[] = "KX_THUMBPICT";
// Frame creation flags: title bar, system menu, size border, minimise
// button, task list, menu bar, vertical scroll bar, accelerator table.
inline constexpr ULONG kThumbnailFrameFlags = 0x885F;

// Window words of the client: the thumbnail record, then the application.
inline constexpr LONG kThumbnailRecordWord = 0;
inline constexpr LONG kThumbnailAppWord = 4;
inline constexpr ULONG kThumbnailWindowWords = 8;

MRESULT ThumbnailClientProc(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2);

// At velmora's end, before the module goes: closes the thumbnail window
// (answering what it sends meanwhile) and frees its view.
void ReleaseThumbnailRecord(AppState& app);

// Shared by the window's files.
PictureRecord* ThumbnailRecordOf(HWND client);
ThumbnailView* ThumbnailViewOf(HWND client);
AppState* ThumbnailAppOf(HWND client);
void EnableThumbnailMenuItem(HWND client, ULONG id, bool enabled);
ThumbnailSheet SheetOf(const ThumbnailView& view);

}  // namespace velmora::app
