// Accelerator tables and the translation of keys into commands.
#pragma once

#include <velmora/win.h>

namespace velmora::win {

// Turns a WM_CHAR into the WM_COMMAND of an accelerator of the window's
// frame (or of the queue) when one matches; true if it did.
bool TranslateAccelerator(QMSG& message);

}  // namespace velmora::win
