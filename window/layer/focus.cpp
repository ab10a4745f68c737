// The input focus and the active frame: one of each for the whole desktop.
#include "window_events.h"
#include "window_record.h"

using namespace velmora::win;

namespace {

struct FocusState {
    HWND focus = 0;
    HWND active = 0;
};

FocusState& Focus() {  // guarded by WindowLock()
    static FocusState state;
    return state;
}

bool IsWithinLocked(HWND hwnd, HWND ancestor) {
    for (Window* window = FindLocked(hwnd); window != nullptr;
         window = FindLocked(window->parent)) {
        if (window->handle == ancestor) return true;
    }
    return false;
}

// A window on this thread hears of the change at once; one on another thread
// when its thread next reads its queue, so that a busy thread cannot hold
// up the one that moves the focus.
void TellFocus(HWND hwnd, HWND other, BOOL gained) {
    auto window = FindWindow(hwnd);
    if (!window || !window->thread) return;
    if (window->thread->id == std::this_thread::get_id()) {
        WinSendMsg(hwnd, WM_SETFOCUS, MPFROMHWND(other), MPFROMLONG(gained));
    } else {
        WinPostMsg(hwnd, WM_SETFOCUS, MPFROMHWND(other), MPFROMLONG(gained));
    }
}

}  // namespace

namespace velmora::win {

void ForgetFocus(HWND destroyed) {
    auto lock = WindowLock();
    if (Focus().focus != 0 && IsWithinLocked(Focus().focus, destroyed)) Focus().focus = 0;
    if (Focus().active == destroyed) Focus().active = 0;
}

}  // namespace velmora::win

VELMORA_EXPORT BOOL WinFocusChange(HWND /*hwndDesktop*/, HWND hwndNewFocus, ULONG /*fl*/) {
    HWND old;
    {
        auto lock = WindowLock();
        if (hwndNewFocus <= HWND_OBJECT) hwndNewFocus = 0;
        if (hwndNewFocus != 0 && FindLocked(hwndNewFocus) == nullptr) return FALSE;
        old = Focus().focus;
        if (old == hwndNewFocus) return TRUE;
        Focus().focus = hwndNewFocus;
        if (hwndNewFocus != 0) Focus().active = TopLevelOfLocked(hwndNewFocus);
    }
    if (old != 0) TellFocus(old, hwndNewFocus, FALSE);
    if (hwndNewFocus != 0) TellFocus(hwndNewFocus, old, TRUE);
    return TRUE;
}

VELMORA_EXPORT BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus) {
    return WinFocusChange(hwndDesktop, hwndNewFocus, 0);
}

VELMORA_EXPORT HWND WinQueryFocus(HWND /*hwndDesktop*/) {
    auto lock = WindowLock();
    return Focus().focus;
}

VELMORA_EXPORT HWND WinQueryActiveWindow(HWND /*hwndDesktop*/) {
    auto lock = WindowLock();
    return Focus().active;
}
