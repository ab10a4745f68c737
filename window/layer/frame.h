// Frame windows: the border, title bar, menu and scroll bar around a client.
#pragma once

#include <velmora/win.h>

#include <optional>

#include "window_record.h"

namespace velmora::win {

struct FrameData : ControlData {
    ULONG createFlags = 0;  // FCF_…
    // With FCF_ICON: the icon of the frame's resource id in its module.
    bool hasIcon = false;
    HMODULE iconModule = 0;
    ULONG iconId = 0;
    // The widths of the desktop's own decoration around the frame's content
    // (left, bottom, right, top), once a presenter has measured them; until
    // then the system values give the border and title bar.
    std::optional<RECTL> decoration;
};

// How far the frame's content lies inside its rectangle on each side.
RECTL FrameInsets(const FrameData& data);

// Places the frame controls and the client inside the frame's rectangle.
void LayoutFrame(HWND frame);

}  // namespace velmora::win
