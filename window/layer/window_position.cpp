// Position, size, visibility and z-order, and who hears of their changes.
#include <algorithm>

#include "change_notice.h"
#include "window_class.h"
#include "window_events.h"
#include "window_record.h"

using namespace velmora::win;

namespace {

// Call with the lock held. A window counts as its own descendant, and a parent that is not in the
// table ends the walk with false.
bool IsDescendant(HWND hwnd, HWND ancestor) {
    for (Window* window = FindLocked(hwnd); window != nullptr;
         window = FindLocked(window->parent)) {
        if (window->handle == ancestor) return true;
    }
    return false;
}

// Windows that hear of a move through WM_MOVE: the moved window and its
// descendants whose class asks for it.
void CollectMoveListeners(HWND hwnd, std::vector<HWND>& listeners) {
    Window* window = FindLocked(hwnd);
    if (window == nullptr) return;
    if (window->windowClass && (window->windowClass->style & CS_MOVENOTIFY)) {
        listeners.push_back(hwnd);
    }
    for (HWND child : window->children) CollectMoveListeners(child, listeners);
}

void Reorder(Window& window, HWND hwndInsertBehind) {
    Window* parent = FindLocked(window.parent);
    if (parent == nullptr) return;
    auto& siblings = parent->children;
    // Taken out before the search: erasing would invalidate an iterator found earlier, and the
    // window can no longer be found as its own sibling.
    std::erase(siblings, window.handle);
    auto behind = std::find(siblings.begin(), siblings.end(), hwndInsertBehind);
    if (hwndInsertBehind == HWND_BOTTOM) {
        siblings.push_back(window.handle);
    } else if (hwndInsertBehind == HWND_TOP || behind == siblings.end()) {
        // A handle that is not among the siblings is treated like HWND_TOP.
        siblings.insert(siblings.begin(), window.handle);
    } else {
        // Moving A behind B in {A, B, C}: the erase leaves {B, C}, and inserting after B gives {B,
        // A, C}.
        siblings.insert(behind + 1, window.handle);
    }
}

}  // namespace

namespace velmora::win {

void VisibleRegionsChanged(HWND changed) {
    std::vector<HWND> listeners;
    {
        auto lock = WindowLock();
        Window* window = FindLocked(changed);
        // A change of the desktop or of one of its children may cover or uncover parts of any
        // other window, so every listener hears of it. A change deeper down reaches only listeners
        // at or below the changed window.
        bool global = changed == HWND_DESKTOP || (window && window->parent == HWND_DESKTOP);
        for (HWND candidate : AllWindowsLocked()) {
            Window* listener = FindLocked(candidate);
            if (listener && listener->visibleRegionNotify &&
                (global || IsDescendant(candidate, changed))) {
                listeners.push_back(candidate);
            }
        }
    }
    // Posted after the lock is released, and in this order, so a listener reads the end of its old
    // region before the start of the new one. The caller does not wait for either.
    for (HWND hwnd : listeners) {
        WinPostMsg(hwnd, WM_VRNDISABLED, 0, 0);
        WinPostMsg(hwnd, WM_VRNENABLED, MPFROMLONG(TRUE), 0);
    }
}

}  // namespace velmora::win

VELMORA_EXPORT BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx,
                                    LONG cy, ULONG fl) {
    LONG oldCx, oldCy, newCx, newCy;
    bool moved = false, sized = false, shown = false, hidden = false, raised = false;
    std::vector<HWND> moveListeners;
    HWND activate = 0;
    {
        auto lock = WindowLock();
        Window* window = FindLocked(hwnd);
        // HWND_OBJECT has a record too, so finding one is not enough; the handle itself must lie
        // above it.
        if (window == nullptr || hwnd <= HWND_OBJECT) return FALSE;
        oldCx = window->cx;
        oldCy = window->cy;
        if ((fl & SWP_MOVE) && (x != window->x || y != window->y)) {
            window->x = x;
            window->y = y;
            moved = true;
        }
        // Negative sizes are raised to 0 before the comparison, so asking for a width of -5 when
        // it is already 0 changes nothing and sends no WM_SIZE.
        if ((fl & SWP_SIZE) &&
            (std::max<LONG>(cx, 0) != window->cx || std::max<LONG>(cy, 0) != window->cy)) {
            window->cx = std::max<LONG>(cx, 0);
            window->cy = std::max<LONG>(cy, 0);
            sized = true;
        }
        if ((fl & SWP_SHOW) && !(window->style & WS_VISIBLE)) {
            window->style |= WS_VISIBLE;
            shown = true;
        }
        if ((fl & SWP_HIDE) && (window->style & WS_VISIBLE)) {
            window->style &= ~WS_VISIBLE;
            hidden = true;
        }
        if (fl & SWP_ZORDER) {
            Reorder(*window, hwndInsertBehind);
            raised = true;
        }
        // Minimized and maximized exclude each other, so setting one clears the other. These flags
        // change only style bits; a new size must come with SWP_SIZE.
        if (fl & SWP_MINIMIZE) window->style = (window->style | WS_MINIMIZED) & ~WS_MAXIMIZED;
        if (fl & SWP_MAXIMIZE) window->style = (window->style | WS_MAXIMIZED) & ~WS_MINIMIZED;
        if (fl & SWP_RESTORE) window->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
        if (fl & SWP_ACTIVATE) activate = TopLevelOfLocked(hwnd);
        // Descendants keep their coordinates when an ancestor moves, yet their place on the
        // desktop changes, so those that asked are told as well.
        if (moved) CollectMoveListeners(hwnd, moveListeners);
        newCx = window->cx;
        newCy = window->cy;
    }
    // From here on the lock is free. Window procedures call back into functions that take it, and
    // the mutex is not recursive, so sending with it held would deadlock. What the messages need
    // was copied above for the same reason.
    if (sized) {
        WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(newCx, newCy));
    }
    for (HWND listener : moveListeners) WinSendMsg(listener, WM_MOVE, 0, 0);
    if (shown || hidden) WinSendMsg(hwnd, WM_SHOW, MPFROMLONG(shown ? TRUE : FALSE), 0);
    if (activate != 0) {
        HWND focus = WinQueryFocus(HWND_DESKTOP);
        bool focusInside = false;
        {
            auto lock = WindowLock();
            // Focus that is already somewhere inside the top-level window stays where it is, so
            // activating a dialog does not take it away from the dialog's entry field.
            focusInside = focus != 0 && IsDescendant(focus, activate);
        }
        if (!focusInside) WinSetFocus(HWND_DESKTOP, activate);
    }
    if (moved || sized || shown || hidden || raised) VisibleRegionsChanged(hwnd);
    // A window that only moved or changed its z-order is not invalidated here; its listeners still
    // get the region notice.
    if (sized || shown) ExposeWindow(hwnd);
    NoteChange();
    return TRUE;
}

VELMORA_EXPORT BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr || pswp == nullptr) return FALSE;
    ULONG state = window->style & WS_VISIBLE ? SWP_SHOW : SWP_HIDE;
    if (window->style & WS_MINIMIZED) state |= SWP_MINIMIZE;
    if (window->style & WS_MAXIMIZED) state |= SWP_MAXIMIZE;
    *pswp = SWP{state, window->cy, window->cx, window->y, window->x, 0, hwnd, 0, 0};
    return TRUE;
}

VELMORA_EXPORT BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr || prcl == nullptr) return FALSE;
    *prcl = RECTL{0, 0, window->cx, window->cy};
    return TRUE;
}

VELMORA_EXPORT BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
    auto lock = WindowLock();
    // Adds up the positions from the window to the desktop: a control at (10, 20) in a frame at
    // (100, 50) has its origin at (110, 70). The desktop adds nothing, and an unknown handle
    // answers false.
    auto originOnDesktop = [](HWND hwnd, POINTL& origin) {
        origin = {0, 0};
        for (Window* window = FindLocked(hwnd); window != nullptr && window->handle != HWND_DESKTOP;
             window = FindLocked(window->parent)) {
            origin.x += window->x;
            origin.y += window->y;
        }
        return FindLocked(hwnd) != nullptr;
    };
    POINTL from, to;
    // Both origins are known before a point is touched, so a failure leaves the caller's array
    // unchanged.
    if (prgptl == nullptr || !originOnDesktop(hwndFrom, from) || !originOnDesktop(hwndTo, to)) {
        return FALSE;
    }
    for (LONG i = 0; i < cwpt; ++i) {
        // With the origin above, point (5, 5) of the control becomes (115, 75) on the desktop.
        prgptl[i].x += from.x - to.x;
        prgptl[i].y += from.y - to.y;
    }
    return TRUE;
}

VELMORA_EXPORT BOOL WinSetVisibleRegionNotify(HWND hwnd, BOOL fEnable) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr || hwnd <= HWND_OBJECT) return FALSE;
    window->visibleRegionNotify = fEnable != FALSE;
    return TRUE;
}
