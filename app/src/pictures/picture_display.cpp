#include "pictures/picture_display.h"

#include <velmora/dive.h>

#include <string>

#include "message_box.h"
#include "resources/resource_ids.h"

namespace velmora::app {

void PaintPictureProgress(HWND client, PictureRecord& record, const PictureView& view) {
    RECTL rect;
    HPS hps = WinBeginPaint(client, 0, nullptr);
    WinQueryWindowRect(client, &rect);
    if (view.progress != 0) {
        RECTL bar = rect;
        bar.xRight = view.progress * rect.xRight / 100;
        bar.yTop = rect.yTop / 8;
        WinFillRect(hps, &bar, CLR_YELLOW);
        record.flags |= kRecordProgressDrawn;
    } else {
        WinFillRect(hps, &rect, CLR_DARKBLUE);
        ULONG id = (record.flags & kRecordProgressDrawn) ? kExpandingPicture : kLoadingPicture;
        std::string text = FormatMessageText(LoadAppString(id), {record.first});
        WinDrawText(hps, -1, text.c_str(), &rect, CLR_PALEGRAY, CLR_DARKBLUE,
                    DT_CENTER | DT_VCENTER);
    }
    WinEndPaint(hps);
}

void BlitPicture(HWND client, const PictureRecord& record, const PictureView& view) {
    if ((record.flags & kRecordDiveBuffer) == 0) return;
    constexpr ULONG kMostRectangles = 32;
    HPS hps = WinGetPS(client);
    HRGN region = GpiCreateRegion(hps, 0, nullptr);
    RECTL rects[kMostRectangles];
    RGNRECT control{1, kMostRectangles, 0, RECTDIR_LFRT_TOPBOT};
    if (region != 0 && WinQueryVisibleRegion(client, region) != RGN_ERROR &&
        GpiQueryRegionRects(hps, region, nullptr, &control, rects)) {
        SWP swp;
        WinQueryWindowPos(client, &swp);
        POINTL origin{0, 0};
        WinMapWindowPoints(client, HWND_DESKTOP, &origin, 1);
        SETUP_BLITTER setup{};
        setup.ulStructLen = SETUP_BLITTER_SIZE32;
        setup.fInvert = TRUE;  // the rows are bottom-up
        setup.fccSrcColorFormat = view.fourcc;
        setup.ulSrcWidth = view.width;
        setup.ulSrcHeight = view.height;
        setup.ulDitherType = view.screenDepth == 8 ? 1 : 0;
        setup.fccDstColorFormat = FOURCC_SCRN;
        setup.ulDstWidth = static_cast<ULONG>(swp.cx);
        setup.ulDstHeight = static_cast<ULONG>(swp.cy);
        setup.lScreenPosX = origin.x;
        setup.lScreenPosY = origin.y;
        setup.ulNumDstRects = control.crcReturned;
        setup.pVisDstRects = rects;
        DiveSetupBlitter(view.dive, &setup);
        DiveBlitImage(view.dive, record.diveBuffer, DIVE_BUFFER_SCREEN);
    } else {
        DiveSetupBlitter(view.dive, nullptr);
    }
    if (region != 0) GpiDestroyRegion(hps, region);
    WinReleasePS(hps);
}

}  // namespace velmora::app
