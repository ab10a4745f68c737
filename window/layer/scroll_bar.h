// Scroll bars: a position within a range and the size of the thumb; the
// owner moves the position in answer to the WM_VSCROLL it is sent.
#pragma once

#include <velmora/win.h>

#include "window_record.h"

namespace velmora::win {

struct ScrollBarData : ControlData {
    SHORT position = 0;
    SHORT first = 0;
    SHORT last = 0;
    SHORT visible = 0;
    SHORT total = 0;
};

}  // namespace velmora::win
