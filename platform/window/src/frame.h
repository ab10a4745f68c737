// Frame windows: the border, title bar, menu and scroll bar around a client.
#pragma once

#include <velmora/win.h>

#include "window_record.h"

namespace velmora::win {

struct FrameData : ControlData {
    ULONG createFlags = 0;  // FCF_…
};

// Places the frame controls and the client inside the frame's rectangle.
void LayoutFrame(HWND frame);

}  // namespace velmora::win
