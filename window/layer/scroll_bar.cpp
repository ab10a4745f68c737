#include "scroll_bar.h"

#include <algorithm>

#include "window_class.h"

namespace velmora::win {

MRESULT ScrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        SetControlData(hwnd, std::make_unique<ScrollBarData>());
        return 0;
    }
    auto* data = ControlOf<ScrollBarData>(hwnd);
    if (data == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    auto clamped = [&](SHORT position) {
        return std::clamp(position, data->first, std::max(data->first, data->last));
    };
    switch (msg) {
        case SBM_SETSCROLLBAR:
            data->first = static_cast<SHORT>(SHORT1FROMMP(mp2));
            data->last = static_cast<SHORT>(SHORT2FROMMP(mp2));
            data->position = clamped(static_cast<SHORT>(SHORT1FROMMP(mp1)));
            return MRFROMLONG(TRUE);
        case SBM_SETPOS:
            data->position = clamped(static_cast<SHORT>(SHORT1FROMMP(mp1)));
            return MRFROMLONG(TRUE);
        case SBM_QUERYPOS:
            return MRFROMSHORT(data->position);
        case SBM_QUERYRANGE:
            return MRFROM2SHORT(data->first, data->last);
        case SBM_SETTHUMBSIZE:
            data->visible = static_cast<SHORT>(SHORT1FROMMP(mp1));
            data->total = static_cast<SHORT>(SHORT2FROMMP(mp1));
            return MRFROMLONG(TRUE);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace velmora::win
