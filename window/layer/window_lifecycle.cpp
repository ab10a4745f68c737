// Creating and destroying windows.
#include "thread_state.h"
#include "window_class.h"
#include "window_events.h"
#include "window_record.h"

using namespace velmora::win;

namespace {

// The desktop and object windows have no thread, so the answer for them is false and
// WinDestroyWindow refuses them.
bool OnOwnThread(const Window& window) {
    return window.thread && window.thread->id == std::this_thread::get_id();
}

// WM_DESTROY reaches a window while its children still exist (a page may
// read its controls then); the children follow, each in the same way.
void SendDestroy(HWND hwnd, std::vector<HWND>& destroyed) {
    std::vector<HWND> children;
    {
        auto lock = WindowLock();
        Window* window = FindLocked(hwnd);
        if (window == nullptr || window->destroying) return;
        // Set under the lock before a message goes out: a handler that destroys the same window
        // again gets TRUE at once and causes no second WM_DESTROY.
        window->destroying = true;
        window->style &= ~WS_VISIBLE;
        // A copy, bottommost child first, because handlers may change the list meanwhile. A child
        // that a handler has already destroyed is no longer found and is passed over.
        children.assign(window->children.rbegin(), window->children.rend());
    }
    ForgetFocus(hwnd);
    WinSendMsg(hwnd, WM_DESTROY, 0, 0);
    destroyed.push_back(hwnd);
    for (HWND child : children) SendDestroy(child, destroyed);
}

}  // namespace

VELMORA_EXPORT HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle,
                                    LONG x, LONG y, LONG cx, LONG cy, HWND hwndOwner,
                                    HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                                    PVOID pPresParams) {
    auto self = CurrentThread();
    const WindowClass* windowClass = FindClass(pszClass);
    if (self->hmq == 0 || windowClass == nullptr || !FindWindow(hwndParent)) {
        SetLastError(1);
        return 0;
    }
    auto window = std::make_shared<Window>();
    window->windowClass = windowClass;
    window->proc = windowClass->proc;
    window->thread = self;
    window->parent = hwndParent;
    window->owner = hwndOwner;
    window->id = id;
    window->style = flStyle;
    window->text = pszName != nullptr ? pszName : "";
    window->x = x;
    window->y = y;
    window->cx = cx;
    window->cy = cy;
    // Extra bytes are rounded up to slots of four: 5 bytes give (5 + 3) / 4 = 2 slots, all zero.
    window->words.assign((windowClass->cbWindowData + 3) / 4, 0);
    // The window must be in the table before WM_CREATE, since messages find its procedure by
    // handle.
    HWND hwnd = AddWindow(window);
    {
        auto lock = WindowLock();
        if (Window* parent = FindLocked(hwndParent)) {
            if (hwndInsertBehind == HWND_BOTTOM) {
                parent->children.push_back(hwnd);
            } else {
                parent->children.insert(parent->children.begin(), hwnd);
            }
        }
    }
    CREATESTRUCT create{pPresParams, pCtlData, id,      hwndInsertBehind, hwndOwner, cy,        cx,
                        y,           x,        flStyle, pszName,          pszClass,  hwndParent};
    // A nonzero answer refuses the creation; the window is then destroyed in the usual way,
    // WM_DESTROY included.
    if (WinSendMsg(hwnd, WM_CREATE, MPFROMP(pCtlData), MPFROMP(&create)) != 0) {
        WinDestroyWindow(hwnd);
        SetLastError(1);
        return 0;
    }
    if (flStyle & WS_VISIBLE) {
        VisibleRegionsChanged(hwnd);
        ExposeWindow(hwnd);
    }
    return hwnd;
}

VELMORA_EXPORT BOOL WinDestroyWindow(HWND hwnd) {
    auto window = FindWindow(hwnd);
    if (!window || !OnOwnThread(*window)) return FALSE;
    if (window->destroying) return TRUE;
    // Asked first, because SendDestroy clears WS_VISIBLE.
    bool wasVisible = WinIsWindowVisible(hwnd);
    std::vector<HWND> destroyed;
    SendDestroy(hwnd, destroyed);
    // Parents come before their children in the list, so the backward walk removes children first:
    // A with child B is listed A, B and removed B, A.
    for (auto it = destroyed.rbegin(); it != destroyed.rend(); ++it) RemoveWindow(*it);
    if (wasVisible) VisibleRegionsChanged(HWND_DESKTOP);
    return TRUE;
}
