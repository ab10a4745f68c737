// The pop-up menu's commands of a shown picture: zoom, copy to the
// clipboard and saving the picture block as a BMP file.
#pragma once

#include <velmora/win.h>

#include "app_state.h"
#include "pictures/picture_geometry.h"
#include "pictures/picture_view.h"

namespace velmora::app {

// What the picture window's frame (a sizing border and a title bar) adds
// around its client, so that the client gets exactly the picture's size.
FrameDecor PictureFrameDecor();

// Resizes the frame to the zoom step, keeping its centre on the desktop.
void ZoomPicture(HWND frame, const PictureView& view, Zoom zoom);

// The picture as a bitmap on the clipboard; message 4118 when the
// presentation space, the bitmap or the clipboard cannot be had.
void CopyPicture(HWND client, HWND frame, const PictureRecord& record);

// Writes the record's block to the file in the form the Options page
// chooses (asked of the notify window now). True when written.
bool WritePicture(const PictureRecord& record, const char* fileName);

// Save: the file dialog, then the file under the name as typed; message
// 4109 with the name when it cannot be written.
void SavePictureAs(HWND client, HWND frame, const PictureRecord& record);

}  // namespace velmora::app
