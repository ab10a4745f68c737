// Statics, group boxes and title bars: a text and nothing else to do.
#include "window_class.h"

namespace velmora::win {

MRESULT StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace velmora::win
