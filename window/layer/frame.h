// Frame windows: the border, title bar, menu and scroll bar around a client.
#pragma once

#include <velmora/win.h>

#include "window_record.h"

namespace velmora::win {

struct FrameData : ControlData {
    ULONG createFlags = 0;  // FCF_…
    // With FCF_ICON: the icon of the frame's resource id in its module.
    bool hasIcon = false;
    HMODULE iconModule = 0;
    ULONG iconId = 0;
};

// Places the frame controls and the client inside the frame's rectangle.
void LayoutFrame(HWND frame);

}  // namespace velmora::win
