#include "pictures/picture_geometry.h"

namespace velmora::app {

int FittingShift(ULONG width, ULONG height, LONG desktopWidth, LONG desktopHeight,
                 const FrameDecor& decor) {
    constexpr int kLargestShift = 31;
    for (int s = 0; s < kLargestShift; ++s) {
        LONG cx = static_cast<LONG>(width >> s) + 2 * decor.borderX;
        LONG cy = static_cast<LONG>(height >> s) + 2 * decor.borderY + decor.titleBar;
        if (cx <= desktopWidth && cy <= desktopHeight) return s;
    }
    return kLargestShift;
}

FrameBox FrameAroundClient(LONG clientWidth, LONG clientHeight, const FrameDecor& decor) {
    return {0, 0, clientWidth + 2 * decor.borderX,
            clientHeight + 2 * decor.borderY + decor.titleBar};
}

FrameBox FirstPictureFrame(ULONG width, ULONG height, LONG desktopWidth, LONG desktopHeight,
                           const FrameDecor& decor) {
    int s = FittingShift(width, height, desktopWidth, desktopHeight, decor);
    FrameBox box =
        FrameAroundClient(static_cast<LONG>(width >> s), static_cast<LONG>(height >> s), decor);
    box.x = (desktopWidth - box.cx) / 2;
    box.y = (desktopHeight - box.cy) / 2;
    return box;
}

void ZoomedClient(ULONG width, ULONG height, Zoom zoom, LONG& clientWidth, LONG& clientHeight) {
    switch (zoom) {
        case Zoom::kDouble:
            clientWidth = static_cast<LONG>(width * 2);
            clientHeight = static_cast<LONG>(height * 2);
            break;
        case Zoom::kActual:
            clientWidth = static_cast<LONG>(width);
            clientHeight = static_cast<LONG>(height);
            break;
        case Zoom::kHalf:
            clientWidth = static_cast<LONG>(width >> 1);
            clientHeight = static_cast<LONG>(height >> 1);
            break;
    }
}

FrameBox ZoomedFrame(const FrameBox& old, ULONG width, ULONG height, Zoom zoom, LONG desktopWidth,
                     LONG desktopHeight, const FrameDecor& decor) {
    LONG clientWidth = 0, clientHeight = 0;
    ZoomedClient(width, height, zoom, clientWidth, clientHeight);
    FrameBox box = FrameAroundClient(clientWidth, clientHeight, decor);
    box.x = old.x + old.cx / 2 - box.cx / 2;
    box.y = old.y + old.cy / 2 - box.cy / 2;
    if (box.x + box.cx > desktopWidth) box.x = desktopWidth - box.cx;
    if (box.y + box.cy > desktopHeight) box.y = desktopHeight - box.cy;
    if (box.x < 0) box.x = 0;
    if (box.y < 0) box.y = 0;
    return box;
}

}  // namespace velmora::app
