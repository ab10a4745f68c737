// What a picture window draws: the transfer's progress while its picture
// loads, then the picture through direct video, scaled to the client and
// clipped to its visible region.
#pragma once

#include <velmora/win.h>

#include "app_state.h"
#include "pictures/picture_view.h"

namespace velmora::app {

// WM_PAINT while loading: the yellow bar at the bottom eighth, or at 0 % the
// dark blue field with the loading (or, after an earlier phase, the
// expanding) text. Marks the record once a bar has been drawn.
void PaintPictureProgress(HWND client, PictureRecord& record, const PictureView& view);

// WM_VRNENABLED: sets the blitter up for the client's visible rectangles and
// blits the record's DIVE buffer; blitting off when they cannot be read.
void BlitPicture(HWND client, const PictureRecord& record, const PictureView& view);

}  // namespace velmora::app
