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
    DiveBlitToClient(view.dive, record.diveBuffer, client, view.fourcc, view.width, view.height,
                     view.screenDepth == 8 ? 1 : 0);
}

}  // namespace velmora::app
