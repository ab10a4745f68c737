// A picture blitted over a whole client window through the public calls,
// so that every program paints its pictures the same way.
#include <velmora/dive.h>
#include <velmora/win.h>

// The blitter is clipped to the parts of the window that are visible now: their rectangles are
// read from a region into `rects`, described to DIVE in one setup, and only then is the buffer
// blitted.
ULONG DiveBlitToClient(HDIVE hDiveInst, ULONG ulBufferNumber, HWND hwndClient,
                       FOURCC fccSrcColorFormat, ULONG ulSrcWidth, ULONG ulSrcHeight,
                       ULONG ulDitherType) {
    constexpr ULONG kMostRectangles = 32;
    HPS hps = WinGetPS(hwndClient);
    HRGN region = GpiCreateRegion(hps, 0, nullptr);
    RECTL rects[kMostRectangles];
    RGNRECT control{1, kMostRectangles, 0, RECTDIR_LFRT_TOPBOT};
    ULONG result = DIVE_SUCCESS;
    if (region != 0 && WinQueryVisibleRegion(hwndClient, region) != RGN_ERROR &&
        GpiQueryRegionRects(hps, region, nullptr, &control, rects)) {
        SWP swp;
        WinQueryWindowPos(hwndClient, &swp);
        // The client's own corner (0, 0), mapped to the desktop, gives the screen position of the
        // picture. Together with the window's size as destination size this stretches the source
        // over the whole client.
        POINTL origin{0, 0};
        WinMapWindowPoints(hwndClient, HWND_DESKTOP, &origin, 1);
        SETUP_BLITTER setup{};
        setup.ulStructLen = sizeof setup;
        setup.fInvert = TRUE;
        setup.fccSrcColorFormat = fccSrcColorFormat;
        setup.ulSrcWidth = ulSrcWidth;
        setup.ulSrcHeight = ulSrcHeight;
        setup.ulDitherType = ulDitherType;
        setup.fccDstColorFormat = FOURCC_SCRN;
        setup.ulDstWidth = static_cast<ULONG>(swp.cx);
        setup.ulDstHeight = static_cast<ULONG>(swp.cy);
        setup.lScreenPosX = origin.x;
        setup.lScreenPosY = origin.y;
        setup.ulNumDstRects = control.crcReturned;
        setup.pVisDstRects = rects;
        result = DiveSetupBlitter(hDiveInst, &setup);
        // Blits only with an accepted setup; otherwise the setup's own error code is what the
        // caller gets.
        if (result == DIVE_SUCCESS)
            result = DiveBlitImage(hDiveInst, ulBufferNumber, DIVE_BUFFER_SCREEN);
    } else {
        DiveSetupBlitter(hDiveInst, nullptr);
    }
    // The region goes before the presentation space, because destroying it still needs `hps`.
    if (region != 0) GpiDestroyRegion(hps, region);
    WinReleasePS(hps);
    return result;
}
