/*
 * Runs the camera's notebook page: it shows the picture count, answers the host's queries and
 * opens the information box. PageProc leaves finding the context to a shared wrapper, which passes
 * it on to PageMessage. Messages that are not the module's own go to the shared module and picture
 * page handlers, and last to the default dialog procedure.
 */
#include <velmora/access_module.h>

#include "velmora/module_page.h"
#include "velmora/notebook_page.h"
#include "velmora/page_text.h"
#include "velmora/picture_page.h"
#include "zolk_context.h"

namespace velmora::zolk {
namespace {

constexpr ULONG kDefaultFocus = 271;

// Built anew for each use from the context, so it always carries the current count.
PicturePage Page(HWND page, const ModuleContext& c) {
    return PicturePage{PicturePageIds{kPageDialog}, page, c.mainClient, 0, c.cameraCount};
}

// Dialog 513 keeps its creation parameter and shows its template's texts.
MRESULT InformationProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) WinSetWindowPtr(dialog, QWL_USER, PVOIDFROMMP(mp2));
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

void ShowInformation(ModuleContext& c) {
    HWND dialog =
        WinLoadDlg(HWND_DESKTOP, c.notebook, InformationProc, c.module, kInformationDialog, &c);
    if (dialog == 0) return;
    // Posted before the modal loop starts, so the message is waiting when WinProcessDlg begins to
    // serve the queue.
    WinPostMsg(dialog, UM_INIT, 0, 0);
    WinProcessDlg(dialog);
    // WinProcessDlg returns once the dialog is dismissed, but the window still exists until it is
    // destroyed here.
    WinDestroyWindow(dialog);
}

// The low half of mp1 selects the question; the low half of mp2 is the picture number, and its
// high half is passed on for the size.
ULONG Answer(ModuleContext& c, MPARAM mp1, MPARAM mp2) {
    const LONG picture = AM_MP_LOW(mp2);
    const ULONG colourMode = c.sdk.imageProcessing.colorMode;
    switch (AM_MP_LOW(mp1)) {
        case Q_COUNT:
            return static_cast<USHORT>(c.cameraCount);
        case Q_SIZE:
            if (picture < 1 || picture > c.cameraCount) return 0;
            return SdkKnownSize(Sdk(), c.sdk, static_cast<ULONG>(picture), AM_MP_HIGH(mp2));
        case Q_BITCOUNT:
            return SdkBitCountAnswer(colourMode, 24);
        case Q_FOURCC:
            return SdkFourccAnswer(colourMode);
        default:
            return CommonQueryAnswer(AM_MP_LOW(mp1)).value_or(0);
    }
}

MRESULT PageMessage(HWND page, ModuleContext* c, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case UM_INIT:
            PicturePageStart(Page(page, *c), FormatMessageText(ModuleString(c->module, kCountText),
                                                               {c->cameraCount}));
            return 0;
        case UM_PICTUREINFO:
            ShowInformation(*c);
            return 0;
        case UM_SETFOCUS:
            FocusPageControl(page, mp1, kDefaultFocus);
            return 0;
        case UM_QUERY:
            return MRFROMLONG(Answer(*c, mp1, mp2));
        default:
            // The first handler to return true ends the message, so the order of these two calls
            // is their precedence.
            if (ModulePageMessage({c->mainClient, c->sdk.transfers}, msg, mp1, mp2)) return 0;
            if (PicturePageMessage(Page(page, *c), msg, mp1)) return 0;
            return WinDefDlgProc(page, msg, mp1, mp2);
    }
}

}  // namespace

MRESULT PageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return PageProcWithContext<ModuleContext>(page, msg, mp1, mp2, PageMessage);
}

}  // namespace velmora::zolk
