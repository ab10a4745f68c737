// What the built-in controls share: telling their owner about a change.
#pragma once

#include <velmora/win.h>

namespace velmora::win {

// WM_CONTROL (id, code) to the control's owner, the control in mp2.
MRESULT NotifyOwner(HWND control, USHORT code);

}  // namespace velmora::win
