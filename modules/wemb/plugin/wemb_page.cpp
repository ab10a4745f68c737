/*
 * Runs the module's notebook page: it fills the page at start, answers the host's queries and
 * passes the remaining messages on to shared handlers. Answers come from the context and from
 * constants, with no exchange on the serial port, so a query does not wait for a transfer in
 * progress. The count was read once by InitCamera, before the page existed.
 */
#include <velmora/access_module.h>

#include "velmora/module_page.h"
#include "velmora/notebook_page.h"
#include "velmora/page_text.h"
#include "velmora/picture_page.h"
#include "velmora/wemb_format.h"
#include "wemb_module.h"

namespace velmora::wemb {
namespace {

PicturePage Page(HWND page, const ModuleContext& c) {
    return PicturePage{PicturePageIds{kPageDialog}, page, c.mainClient, 0, c.Offered()};
}

// An unknown count offers no pictures and says so.
std::string CountText(const ModuleContext& c) {
    if (c.count < 0) return ModuleString(c.module, kCountUnknownText);
    return FormatMessageText(ModuleString(c.module, kCountText), {c.count});
}

ULONG Answer(const ModuleContext& c, MPARAM mp1, MPARAM mp2) {
    switch (AM_MP_LOW(mp1)) {
        case Q_COUNT:
            return static_cast<USHORT>(c.Offered());
        case Q_SIZE:
            // The kind is in the high half of mp2; the picture number is not looked at, as sizes
            // depend on the kind alone.
            switch (AM_MP_HIGH(mp2)) {
                case AM_KIND_PICTURE:
                    return (kWembPictureHeight << 16) | kWembPictureWidth;
                case AM_KIND_THUMBNAIL:
                    return (kWembThumbnailHeight << 16) | kWembThumbnailWidth;
                default:
                    return 0;
            }
        case Q_BITCOUNT:
            return 0x30018;
        case Q_FOURCC:
            return AM_FOURCC_BGR3;
        default:
            return CommonQueryAnswer(AM_MP_LOW(mp1)).value_or(0);
    }
}

MRESULT PageMessage(HWND page, ModuleContext* c, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case UM_INIT:
            PicturePageStart(Page(page, *c), CountText(*c));
            return 0;
        case UM_QUERY:
            return MRFROMLONG(Answer(*c, mp1, mp2));
        case UM_PICTUREINFO:
            return 0;
        default:
            // The order matters: the shared module handler sees a message first, then the picture
            // page, and the default dialog procedure gets only what both declined.
            if (ModulePageMessage({c->mainClient, c->transfers}, msg, mp1, mp2)) return 0;
            if (PicturePageMessage(Page(page, *c), msg, mp1)) return 0;
            return WinDefDlgProc(page, msg, mp1, mp2);
    }
}

}  // namespace

MRESULT PageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return PageProcWithContext<ModuleContext>(page, msg, mp1, mp2, PageMessage);
}

}  // namespace velmora::wemb
