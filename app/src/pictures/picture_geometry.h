// Sizes and places of a picture window's frame: the first size that fits the
// desktop and the zoom steps that keep the frame's centre. Pure arithmetic,
// so that the rules can be checked without windows.
#pragma once

#include <velmora/os_types.h>

namespace velmora::app {

// What a frame adds around its client: the borders on each side and the
// title bar (SV_CXBORDER, SV_CYBORDER, SV_CYTITLEBAR).
struct FrameDecor {
    LONG borderX = 0;
    LONG borderY = 0;
    LONG titleBar = 0;
};

struct FrameBox {
    LONG x = 0, y = 0, cx = 0, cy = 0;
};

// The smallest halving s (0..31) with which the picture and its frame fit
// the desktop; 31 when none does.
int FittingShift(ULONG width, ULONG height, LONG desktopWidth, LONG desktopHeight,
                 const FrameDecor& decor);

// The frame of a client of this size.
FrameBox FrameAroundClient(LONG clientWidth, LONG clientHeight, const FrameDecor& decor);

// The frame of the shown picture at its first size, centred on the desktop.
FrameBox FirstPictureFrame(ULONG width, ULONG height, LONG desktopWidth, LONG desktopHeight,
                           const FrameDecor& decor);

enum class Zoom { kDouble, kActual, kHalf };

// The picture's client at a zoom step.
void ZoomedClient(ULONG width, ULONG height, Zoom zoom, LONG& clientWidth, LONG& clientHeight);

// The frame after a zoom step: same centre as the old frame, then pushed back
// inside the desktop (never to a negative position).
FrameBox ZoomedFrame(const FrameBox& old, ULONG width, ULONG height, Zoom zoom, LONG desktopWidth,
                     LONG desktopHeight, const FrameDecor& decor);

}  // namespace velmora::app
