// The wait pointer for the length of a synchronous call that can take longer
// than a moment (a camera module's InitCamera and TermCamera, seconds at
// line speed): the main thread handles no messages meanwhile, so nothing
// else tells the user that the program is at work. A box the call puts up
// shows the arrow while it waits for the user.
#pragma once

#include <velmora/win.h>

namespace velmora::app {

class WaitPointer {
  public:
    WaitPointer() : previous_(WinQueryPointer(HWND_DESKTOP)) {
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    }
    ~WaitPointer() { WinSetPointer(HWND_DESKTOP, previous_); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

  private:
    HPOINTER previous_;
};

}  // namespace velmora::app
