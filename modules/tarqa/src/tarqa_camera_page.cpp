/*
 * Fits the module's context to the shared picture page. UM_INIT and UM_SETFOCUS are handled here,
 * everything else is offered to PicturePageMessage, and what that refuses goes to the default
 * dialog procedure.
 */
#include <velmora/access_module.h>

#include "tarqa_context.h"
#include "tarqa_pages.h"
#include "velmora/notebook_page.h"
#include "velmora/page_text.h"
#include "velmora/picture_page.h"

namespace velmora::tarqa {
namespace {

// This is kCameraPageDialog + 14, the RangeThumbnails() button, and must move with that id.
constexpr ULONG kDefaultFocus = 399;

// Built anew from the context when needed, so a changed count or window handle takes effect at the
// next message. The file page is the lock target.
PicturePage Page(HWND page, const ModuleContext& c) {
    return PicturePage{PicturePageIds{kCameraPageDialog}, page, c.mainClient, c.filePage,
                       c.cameraCount};
}

MRESULT CameraPageMessage(HWND page, ModuleContext* c, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case UM_INIT:
            PicturePageStart(Page(page, *c), FormatMessageText(ModuleString(c->module, kCountText),
                                                               {c->cameraCount}));
            return 0;
        case UM_SETFOCUS:
            FocusPageControl(page, mp1, kDefaultFocus);
            return 0;
        default:
            if (PicturePageMessage(Page(page, *c), msg, mp1)) return 0;
            return WinDefDlgProc(page, msg, mp1, mp2);
    }
}

}  // namespace

MRESULT CameraPageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return PageProcWithContext<ModuleContext>(page, msg, mp1, mp2, CameraPageMessage);
}

}  // namespace velmora::tarqa
