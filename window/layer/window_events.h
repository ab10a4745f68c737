// Notifications that follow changes of windows: visible-region changes and
// the presenter's view of the window tree.
#pragma once

#include <velmora/win.h>

namespace velmora::win {

// A window moved, changed size, was shown, hidden or raised: every window
// that asked for visible-region notification and may be affected is told.
void VisibleRegionsChanged(HWND changed);

// A window was shown or changed size: it and its visible client windows
// are invalidated, so that they paint.
void ExposeWindow(HWND hwnd);

// A bitmap was put on the clipboard: the desktop's clipboard gets it.
void PublishClipboardBitmap(HBITMAP bitmap);

// Focus bookkeeping when a window goes away.
void ForgetFocus(HWND destroyed);

}  // namespace velmora::win
