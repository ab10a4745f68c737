// How the presenter contract's reads and acts reach a window's thread; the
// test driver's own acts go the same way.
#pragma once

#include <velmora/win.h>

#include <functional>
#include <initializer_list>

namespace velmora::win {

// Runs `act` on the window's thread and answers what it answered; false for
// an unknown window.
bool OnWindowThread(HWND hwnd, const std::function<bool()>& act);

// Processes every message waiting for the calling thread. False if WM_QUIT
// is waiting; it stays in the queue.
bool RunWaitingMessages();

// Runs `act` on the thread of a control a user could reach, then the
// messages it caused when that thread is the calling one.
bool ActOnControl(HWND control, const std::function<bool(HWND)>& act);

// Posts mouse messages at a point of a window a user could reach, in order.
bool PostMouse(HWND window, LONG x, LONG y, std::initializer_list<ULONG> messages);

}  // namespace velmora::win
