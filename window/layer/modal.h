// Modal calls: the nested message loop, and the scripted answers that stand
// in for the user when no presenter shows the boxes.
#pragma once

#include <velmora/win.h>

#include <functional>

namespace velmora::win {

// Runs the calling thread's messages until `done` answers true. False when
// WM_QUIT arrived first; it stays in the queue for the outer loop.
// `whenIdle` runs each time the queue is empty and `done` is still false; it
// answers true when it acted (the loop then looks again at once), false when
// the loop should wait for the next message.
bool RunModalLoop(const std::function<bool()>& done, const std::function<bool()>& whenIdle);

// The top-level window (a child of the desktop) that holds `owner`, where a
// user would click; 0 for none.
HWND TopLevelOf(HWND owner);

// The owner's top-level window takes no input for the life of a modal call
// (message box, file dialog); it is enabled again after, unless it was
// disabled before.
class BlockedOwner {
  public:
    explicit BlockedOwner(HWND owner);
    ~BlockedOwner();
    BlockedOwner(const BlockedOwner&) = delete;
    BlockedOwner& operator=(const BlockedOwner&) = delete;
    HWND Frame() const { return frame_; }

  private:
    HWND frame_;
    bool disabled_ = false;
};

// A modal call waiting for the user shows the arrow, whatever pointer a
// long call around it set (the wait pointer); that one comes back after.
class ArrowForTheUser {
  public:
    ArrowForTheUser() : previous_(WinQueryPointer(HWND_DESKTOP)) {
        WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    }
    ~ArrowForTheUser() { WinSetPointer(HWND_DESKTOP, previous_); }
    ArrowForTheUser(const ArrowForTheUser&) = delete;
    ArrowForTheUser& operator=(const ArrowForTheUser&) = delete;

  private:
    HPOINTER previous_;
};

// Private message that runs a function (mp1) on a window's own thread; mp2
// must be RunOnWindowThreadKey(), so that no stray message can pass for it.
inline constexpr ULONG kRunOnWindowThread = 0x0FF0;
MPARAM RunOnWindowThreadKey();

}  // namespace velmora::win
