// Relations, ids, texts, styles, window words and enabled/visible state.
#include <cstring>
#include <string>

#include "change_notice.h"
#include "text.h"
#include "window_class.h"
#include "window_record.h"

using namespace velmora::win;

namespace {

// Window words are 4-byte indexes into pointer-wide slots.
uintptr_t* WordSlot(Window& window, LONG index, LONG width) {
    if (index < 0 || index % width != 0) return nullptr;
    size_t slot = static_cast<size_t>(index) / 4;
    return slot < window.words.size() ? &window.words[slot] : nullptr;
}

HWND Neighbour(const std::vector<HWND>& siblings, HWND hwnd, int step) {
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i] != hwnd) continue;
        long next = static_cast<long>(i) + step;
        return next >= 0 && next < static_cast<long>(siblings.size()) ? siblings[next] : 0;
    }
    return 0;
}

}  // namespace

VELMORA_EXPORT BOOL WinIsWindow(HAB /*hab*/, HWND hwnd) {
    return FindWindow(hwnd) ? TRUE : FALSE;
}

VELMORA_EXPORT HAB WinQueryAnchorBlock(HWND hwnd) {
    auto window = FindWindow(hwnd);
    return window && window->thread ? window->thread->hab : 0;
}

VELMORA_EXPORT HWND WinQueryDesktopWindow(HAB /*hab*/, HDC /*hdc*/) {
    return HWND_DESKTOP;
}

VELMORA_EXPORT HWND WinQueryWindow(HWND hwnd, LONG cmd) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr) return 0;
    Window* parent = FindLocked(window->parent);
    switch (cmd) {
        case QW_PARENT:
            return window->parent;
        case QW_OWNER:
        case QW_FRAMEOWNER:
            return window->owner;
        case QW_TOP:
            return window->children.empty() ? 0 : window->children.front();
        case QW_BOTTOM:
            return window->children.empty() ? 0 : window->children.back();
        case QW_NEXT:
            return parent ? Neighbour(parent->children, hwnd, 1) : 0;
        case QW_PREV:
            return parent ? Neighbour(parent->children, hwnd, -1) : 0;
        default:
            return 0;
    }
}

VELMORA_EXPORT HWND WinWindowFromID(HWND hwndParent, ULONG id) {
    auto lock = WindowLock();
    Window* parent = FindLocked(hwndParent);
    if (parent == nullptr) return 0;
    for (HWND child : parent->children) {
        Window* window = FindLocked(child);
        if (window != nullptr && window->id == id && !window->destroying) return child;
    }
    return 0;
}

VELMORA_EXPORT BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL /*fRedraw*/) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    Window* newParent = FindLocked(hwndNewParent);
    if (window == nullptr || newParent == nullptr || hwnd <= HWND_OBJECT) return FALSE;
    if (Window* oldParent = FindLocked(window->parent)) std::erase(oldParent->children, hwnd);
    newParent->children.insert(newParent->children.begin(), hwnd);
    window->parent = hwndNewParent;
    return TRUE;
}

VELMORA_EXPORT BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr || hwnd <= HWND_OBJECT) return FALSE;
    window->owner = hwndNewOwner;
    return TRUE;
}

VELMORA_EXPORT PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr || pfnwp == nullptr || hwnd <= HWND_OBJECT) return nullptr;
    PFNWP old = window->proc;
    window->proc = pfnwp;
    return old;
}

VELMORA_EXPORT BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    if (!FindWindow(hwnd)) return FALSE;
    WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(pszText != nullptr ? pszText : ""), 0);
    return TRUE;
}

VELMORA_EXPORT LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr) {
        CopyText("", cchBufferMax, pchBuffer);
        return 0;
    }
    return CopyText(window->text, cchBufferMax, pchBuffer);
}

VELMORA_EXPORT LONG WinQueryWindowTextLength(HWND hwnd) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    return window ? static_cast<LONG>(window->text.size()) : 0;
}

VELMORA_EXPORT LONG WinQueryClassName(HWND hwnd, LONG cchMax, PSZ pch) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr || window->windowClass == nullptr) return 0;
    std::string name = window->windowClass->atom != 0
                           ? "#" + std::to_string(window->windowClass->atom & 0xFFFF)
                           : window->windowClass->name;
    return CopyText(name, cchMax, pch);
}

VELMORA_EXPORT BOOL WinIsWindowVisible(HWND hwnd) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr) return FALSE;
    for (; window != nullptr && window->handle != HWND_DESKTOP;
         window = FindLocked(window->parent)) {
        if ((window->style & WS_VISIBLE) == 0) return FALSE;
    }
    return TRUE;
}

VELMORA_EXPORT BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
    return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

VELMORA_EXPORT BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    bool changed;
    {
        auto lock = WindowLock();
        Window* window = FindLocked(hwnd);
        if (window == nullptr || hwnd <= HWND_OBJECT) return FALSE;
        ULONG style = fEnable ? window->style & ~WS_DISABLED : window->style | WS_DISABLED;
        changed = style != window->style;
        window->style = style;
    }
    if (changed) WinSendMsg(hwnd, WM_ENABLE, MPFROMLONG(fEnable ? TRUE : FALSE), 0);
    return TRUE;
}

VELMORA_EXPORT BOOL WinIsWindowEnabled(HWND hwnd) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

VELMORA_EXPORT BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    uintptr_t* slot = window ? WordSlot(*window, index, 4) : nullptr;
    if (slot == nullptr) return FALSE;
    *slot = reinterpret_cast<uintptr_t>(p);
    return TRUE;
}

VELMORA_EXPORT PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    uintptr_t* slot = window ? WordSlot(*window, index, 4) : nullptr;
    return slot ? reinterpret_cast<PVOID>(*slot) : nullptr;
}

VELMORA_EXPORT BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr) return FALSE;
    if (index == QWL_STYLE) {
        window->style = ul;
        lock.unlock();
        NoteChange();
        return TRUE;
    }
    uintptr_t* slot = WordSlot(*window, index, 4);
    if (slot == nullptr) return FALSE;
    *slot = ul;
    return TRUE;
}

VELMORA_EXPORT ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr) return 0;
    if (index == QWL_STYLE) return window->style;
    uintptr_t* slot = WordSlot(*window, index, 4);
    return slot ? static_cast<ULONG>(*slot) : 0;
}

VELMORA_EXPORT BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr) return FALSE;
    if (index == QWS_ID) {
        window->id = us;
        lock.unlock();
        NoteChange();
        return TRUE;
    }
    uintptr_t* slot = WordSlot(*window, index - index % 4, 4);
    if (slot == nullptr || index % 2 != 0) return FALSE;
    int shift = (index % 4) * 8;
    *slot = (*slot & ~(uintptr_t{0xFFFF} << shift)) | (uintptr_t{us} << shift);
    return TRUE;
}

VELMORA_EXPORT USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr) return 0;
    if (index == QWS_ID) return static_cast<USHORT>(window->id);
    uintptr_t* slot = WordSlot(*window, index - index % 4, 4);
    if (slot == nullptr || index % 2 != 0) return 0;
    return static_cast<USHORT>(*slot >> ((index % 4) * 8));
}
