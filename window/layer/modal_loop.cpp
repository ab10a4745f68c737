#include "modal.h"
#include "thread_state.h"
#include "window_record.h"

namespace velmora::win {

HWND TopLevelOf(HWND owner) {
    auto lock = WindowLock();
    return TopLevelOfLocked(owner);
}

BlockedOwner::BlockedOwner(HWND owner) : frame_(TopLevelOf(owner)) {
    if (frame_ != 0 && WinIsWindowEnabled(frame_)) {
        WinEnableWindow(frame_, FALSE);
        disabled_ = true;
    }
}

BlockedOwner::~BlockedOwner() {
    if (disabled_ && WinIsWindow(0, frame_)) WinEnableWindow(frame_, TRUE);
}

MPARAM RunOnWindowThreadKey() {
    static const char key = 0;
    return MPFROMP(&key);
}

bool RunModalLoop(const std::function<bool()>& done, const std::function<bool()>& whenIdle) {
    HAB hab = CurrentThread()->hab;
    QMSG message;
    while (!done()) {
        // An act may leave the queue empty (the driver pumps its clicks
        // itself): look again rather than wait for a message that never comes.
        if (!WinPeekMsg(hab, &message, 0, 0, 0, PM_NOREMOVE) && whenIdle()) continue;
        if (done()) break;
        if (!WinGetMsg(hab, &message, 0, 0, 0)) {
            WinPostMsg(0, WM_QUIT, 0, 0);
            return false;
        }
        WinDispatchMsg(hab, &message);
    }
    return true;
}

}  // namespace velmora::win
