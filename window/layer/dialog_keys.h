// The keyboard in a dialog: Tab and Shift+Tab from tab stop to tab stop,
// one stop per group of radio buttons, and the arrows within a group.
#pragma once

#include <velmora/win.h>

namespace velmora::win {

// The tab stop after (`forward`) or before `from` in template order, or the
// first (last) one when `from` is 0; 0 past the end. A group of radio
// buttons is one stop: its checked button, else the one with WS_TABSTOP.
HWND DialogTabStop(HWND dialog, HWND from, bool forward);

// Tab, Shift+Tab and the arrows pressed in `dialog`; false for other keys.
bool MoveByKey(HWND dialog, USHORT virtualKey, USHORT flags);

}  // namespace velmora::win
