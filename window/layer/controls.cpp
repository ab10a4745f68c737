/*
 * Tells the owner by a sent message, so its handler finishes before the control goes on.
 */
#include "controls.h"

namespace velmora::win {

MRESULT NotifyOwner(HWND control, USHORT code) {
    HWND owner = WinQueryWindow(control, QW_OWNER);
    USHORT id = WinQueryWindowUShort(control, QWS_ID);
    return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(control));
}

}  // namespace velmora::win
