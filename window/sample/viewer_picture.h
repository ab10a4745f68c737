// The viewer's picture, drawn as the picture window draws one: painted
// progress while it loads, then a picture block shown by direct video,
// scaled to the client and clipped to its visible region.
#pragma once

#include <velmora/dive.h>
#include <velmora/win.h>

namespace velmora::sample {

struct ViewerPicture {
    HDIVE dive = 0;
    ULONG buffer = 0;  // 0 until the picture is there
    ULONG width = 0, height = 0;
};

// A 160 x 120 picture of 24 bits, rows bottom-up, in a DIVE buffer.
bool MakeViewerPicture(ViewerPicture& picture);
void FreeViewerPicture(ViewerPicture& picture);

// WM_PAINT while loading: the progress bar, or the loading text at 0 %.
void PaintViewerProgress(HWND client, USHORT progress, USHORT picture);

// WM_VRNENABLED: blits the picture into the client's visible region.
void BlitViewerPicture(HWND client, const ViewerPicture& picture);

}  // namespace velmora::sample
