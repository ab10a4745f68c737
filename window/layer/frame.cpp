/*
 * Builds a standard window out of a frame and its child controls, arranges them inside the border
 * and forwards the frame's input to the client. WinCreateStdWindow attaches a FrameData to the
 * frame before it makes the children, and the layout reads the creation flags from there; a frame
 * without that data is left as it is. FrameProc repeats the layout on WM_SIZE. The children are
 * not stored but looked up by their FID_ ids each time, so one that is absent is skipped. Vertical
 * positions grow upwards from the bottom edge.
 */
#include "frame.h"

#include <algorithm>

#include "window_class.h"

namespace velmora::win {
namespace {

void Place(HWND frame, ULONG id, LONG x, LONG y, LONG cx, LONG cy) {
    // An absent control is no error, which lets LayoutFrame place every kind of control without
    // checking which ones exist.
    if (HWND part = WinWindowFromID(frame, id)) {
        // A frame smaller than its own border and bars gives negative sizes, which are raised to 0
        // here.
        WinSetWindowPos(part, 0, x, y, std::max<LONG>(cx, 0), std::max<LONG>(cy, 0),
                        SWP_MOVE | SWP_SIZE);
    }
}

// Width and height of the frame's border for its creation flags.
SIZEL FrameBorder(ULONG createFlags) {
    auto border = [](LONG x, LONG y) {
        return SIZEL{WinQuerySysValue(HWND_DESKTOP, x), WinQuerySysValue(HWND_DESKTOP, y)};
    };
    // The order matters when several border flags are set: the sizing border wins over the dialog
    // border, and that over the plain one.
    if (createFlags & FCF_SIZEBORDER) return border(SV_CXSIZEBORDER, SV_CYSIZEBORDER);
    if (createFlags & FCF_DLGBORDER) return border(SV_CXDLGFRAME, SV_CYDLGFRAME);
    if (createFlags & FCF_BORDER) return border(SV_CXBORDER, SV_CYBORDER);
    return SIZEL{0, 0};
}

}  // namespace

RECTL FrameInsets(const FrameData& data) {
    // Measured widths replace the system values entirely, title bar included.
    if (data.decoration) return *data.decoration;
    SIZEL border = FrameBorder(data.createFlags);
    LONG title =
        data.createFlags & FCF_TITLEBAR ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0;
    // The title bar adds to the top only: a border of 4 and a title bar of 20 give left 4, bottom
    // 4, right 4 and top 24.
    return RECTL{border.cx, border.cy, border.cx, border.cy + title};
}

void LayoutFrame(HWND frame) {
    auto* data = ControlOf<FrameData>(frame);
    RECTL rect;
    // A frame can be sized before its data is attached; there is nothing to lay out yet.
    if (data == nullptr || !WinQueryWindowRect(frame, &rect)) return;
    ULONG flags = data->createFlags;
    RECTL insets = FrameInsets(*data);
    // The title bar takes the top inset but for a border as wide as the bottom one.
    LONG title = flags & FCF_TITLEBAR ? std::max<LONG>(insets.yTop - insets.yBottom, 0) : 0;
    // Depends on the menu window, not on FCF_MENU, because WinLoadMenu can add a menu bar to a
    // frame created without one.
    LONG menu = WinWindowFromID(frame, FID_MENU) ? WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) : 0;
    LONG scroll = flags & FCF_VERTSCROLL ? WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL) : 0;
    // For example, a frame of 400 by 300 with insets 4, 4, 4 and 24, a menu of 20 and a scroll bar
    // of 16 has an inner width of 392 and a content top of 276. The title bar stands on 276, the
    // menu on 256, and the client is 376 wide and 276 - 20 - 4 = 252 high.
    LONG innerWidth = rect.xRight - insets.xLeft - insets.xRight;
    LONG contentTop = rect.yTop - insets.yTop;
    Place(frame, FID_TITLEBAR, insets.xLeft, contentTop, innerWidth, title);
    Place(frame, FID_MENU, insets.xLeft, contentTop - menu, innerWidth, menu);
    LONG clientHeight = contentTop - menu - insets.yBottom;
    Place(frame, FID_VERTSCROLL, rect.xRight - insets.xRight - scroll, insets.yBottom, scroll,
          clientHeight);
    Place(frame, FID_CLIENT, insets.xLeft, insets.yBottom, innerWidth - scroll, clientHeight);
}

MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_SIZE:
            LayoutFrame(hwnd);
            return 0;
        case WM_SETWINDOWPARAMS:
            // Default processing handles the frame's own text first; the title bar is a separate
            // window with its own text and must be given the same one. mp1 is read as a pointer to
            // that text.
            WinDefWindowProc(hwnd, msg, mp1, mp2);
            if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR)) {
                WinSetWindowText(title, reinterpret_cast<PCSZ>(mp1));
            }
            return MRFROMLONG(TRUE);
        case WM_COMMAND:
        case WM_VSCROLL:
        case WM_HSCROLL:
            // Menu, accelerator and scroll-bar input is meant for the client.
            if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) {
                return WinSendMsg(client, msg, mp1, mp2);
            }
            return 0;
        case WM_SYSCOMMAND:
            if (SHORT1FROMMP(mp1) == SC_CLOSE) {
                HWND client = WinWindowFromID(hwnd, FID_CLIENT);
                // Posted, not sent, so the system command returns before the close is handled.
                // Without a client the frame gets WM_CLOSE itself.
                WinPostMsg(client ? client : hwnd, WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_CLOSE:
            // The client decides whether to close; default processing applies only to a frame that
            // has none.
            if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) {
                return WinSendMsg(client, WM_CLOSE, mp1, mp2);
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace velmora::win

using namespace velmora::win;

VELMORA_EXPORT HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                       PCSZ pszClientClass, PCSZ pszTitle, ULONG styleClient,
                                       HMODULE hmod, ULONG idResources, PHWND phwndClient) {
    ULONG flags = pflCreateFlags ? *pflCreateFlags : 0;
    // Cleared first, so that every failing return leaves the caller with 0 and not an old handle.
    if (phwndClient) *phwndClient = 0;
    // The frame starts hidden and without size, whatever flStyle says, and is shown at the end
    // once all its parts are in place.
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, 0, 0, 0, 0,
                                 0, HWND_TOP, idResources, nullptr, nullptr);
    if (frame == 0) return 0;
    auto data = std::make_unique<FrameData>();
    data->createFlags = flags;
    // A missing icon does not make the creation fail, unlike a missing menu, accelerator table or
    // control.
    if ((flags & FCF_ICON) && WinQueryIconSizes(hmod, idResources, nullptr, 0) > 0) {
        data->hasIcon = true;
        data->iconModule = hmod;
        data->iconId = idResources;
    }
    // Must come before the menu is loaded, since WinLoadMenu lays out the frame and the layout
    // needs this data.
    SetControlData(frame, std::move(data));

    // Each requested control is still tried after one has failed, but the client is created only
    // if all of them succeeded.
    bool complete = true;
    if (flags & FCF_TITLEBAR) {
        complete &= WinCreateWindow(frame, WC_TITLEBAR, pszTitle, WS_VISIBLE, 0, 0, 0, 0, frame,
                                    HWND_TOP, FID_TITLEBAR, nullptr, nullptr) != 0;
    }
    if (flags & FCF_MENU) complete &= WinLoadMenu(frame, hmod, idResources) != 0;
    if (flags & FCF_VERTSCROLL) {
        complete &= WinCreateWindow(frame, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 0, 0, 0, 0,
                                    frame, HWND_TOP, FID_VERTSCROLL, nullptr, nullptr) != 0;
    }
    if (flags & FCF_ACCELTABLE) {
        HAB hab = WinQueryAnchorBlock(frame);
        HACCEL accel = WinLoadAccelTable(hab, hmod, idResources);
        complete &= accel != 0 && WinSetAccelTable(hab, accel, frame);
    }
    HWND client = 0;
    if (complete && pszClientClass != nullptr) {
        client = WinCreateWindow(frame, pszClientClass, "", styleClient, 0, 0, 0, 0, frame,
                                 HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        complete = client != 0;
    }
    if (!complete) {
        WinDestroyWindow(frame);
        return 0;
    }
    if (flags & FCF_SHELLPOSITION) {
        // The window takes three quarters of the screen, centred: on 1920 by 1080 it is placed at
        // 240, 135 with a size of 1440 by 810.
        LONG width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        LONG height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        WinSetWindowPos(frame, 0, width / 8, height / 8, width * 3 / 4, height * 3 / 4,
                        SWP_MOVE | SWP_SIZE);
    }
    LayoutFrame(frame);
    if (flStyle & WS_VISIBLE) WinShowWindow(frame, TRUE);
    if (phwndClient) *phwndClient = client;
    return frame;
}
