// What a window does with a message its procedure leaves alone.
#include "window_record.h"

using namespace velmora::win;

VELMORA_EXPORT MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CLOSE: {
            auto window = FindWindow(hwnd);
            if (window && window->thread) {
                PostToThread(*window->thread, QMSG{0, WM_QUIT, 0, 0, 0, {0, 0}, 0});
            }
            return 0;
        }
        case WM_SETWINDOWPARAMS: {
            auto lock = WindowLock();
            if (Window* window = FindLocked(hwnd)) {
                window->text = reinterpret_cast<PCSZ>(mp1);
            }
            return MRFROMLONG(TRUE);
        }
        case WM_CHAR: {
            // Keys nobody handled go to the owner, so a dialog sees the
            // Enter and Esc pressed on its controls.
            HWND owner = WinQueryWindow(hwnd, QW_OWNER);
            return owner > HWND_OBJECT ? WinSendMsg(owner, msg, mp1, mp2) : 0;
        }
        default:
            return 0;
    }
}
