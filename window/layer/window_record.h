// The record the window system keeps for every window, and the process-wide
// table of windows by handle.
#pragma once

#include <velmora/win.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "thread_state.h"

namespace velmora::win {

struct WindowClass;

// State of a built-in control, owned by its window; touched only on the
// window's own thread.
struct ControlData {
    virtual ~ControlData() = default;
};

struct Window {
    HWND handle = 0;
    const WindowClass* windowClass = nullptr;
    PFNWP proc = nullptr;
    std::shared_ptr<ThreadState> thread;  // null for the desktop and object windows
    HWND parent = 0;
    HWND owner = 0;
    ULONG id = 0;
    ULONG style = 0;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0;
    std::vector<HWND> children;  // z-order, topmost first
    unsigned long serial = 0;    // creation order, for dialog groups
    std::vector<uintptr_t> words;
    bool destroying = false;
    bool visibleRegionNotify = false;
    HACCEL accel = 0;
    std::unique_ptr<ControlData> control;
};

// All fields of a Window except `control` are guarded by WindowLock().
std::unique_lock<std::mutex> WindowLock();

// The window, or null for an unknown handle; call with the lock held.
Window* FindLocked(HWND hwnd);

// Handle of the window record; the lock must not be held.
std::shared_ptr<Window> FindWindow(HWND hwnd);

// Enters a new window into the table and gives it its handle.
HWND AddWindow(const std::shared_ptr<Window>& window);

// Removes a window from the table; its handle becomes invalid.
void RemoveWindow(HWND hwnd);

// The desktop's child that holds the window (itself for a frame); 0 for
// none. Call with the lock held.
HWND TopLevelOfLocked(HWND hwnd);

// Every window in the table; call with the lock held.
std::vector<HWND> AllWindowsLocked();

// Windows owned by a thread, children after their parents.
std::vector<HWND> WindowsOfThread(const ThreadState* thread);

// Calls the window procedure on the calling thread (0 for a stale handle).
MRESULT CallWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Control data of a built-in control, or null.
template <typename Data>
Data* ControlOf(HWND hwnd) {
    auto window = FindWindow(hwnd);
    return window ? dynamic_cast<Data*>(window->control.get()) : nullptr;
}

// The window's text (empty for an unknown handle).
std::string TextOf(HWND hwnd);

void SetControlData(HWND hwnd, std::unique_ptr<ControlData> data);

}  // namespace velmora::win
