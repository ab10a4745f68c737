/*
 * Turns key messages into commands by looking them up in accelerator tables. Loading copies a
 * resource's keys into a process-wide map and hands out a handle, which is then attached to a
 * window or to the calling thread's queue. TranslateAccelerator tries the tables of the message's
 * window and its ancestors, nearest first, then the queue's, and the first match rewrites the
 * message in place. The map has its own mutex, while the handle held by a window is guarded by the
 * window lock.
 */
#include "accelerators.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "menu.h"
#include "resources.h"
#include "thread_state.h"
#include "window_record.h"

namespace velmora::win {
namespace {

struct AccelTables {
    std::mutex mutex;
    std::unordered_map<HACCEL, std::vector<ACCEL>> tables;
    HACCEL next = 0x1000;
};

AccelTables& Tables() {
    static AccelTables tables;
    return tables;
}

// Returns a copy, so matching runs without the table mutex and a table destroyed meanwhile does no
// harm. An unknown or destroyed handle gives an empty list, which matches nothing.
std::vector<ACCEL> KeysOf(HACCEL haccel) {
    std::lock_guard lock(Tables().mutex);
    auto found = Tables().tables.find(haccel);
    return found == Tables().tables.end() ? std::vector<ACCEL>{} : found->second;
}

// A character accelerator ignores Shift unless it names it, since Shift is
// what makes the character; virtual keys compare all three modifiers.
bool KeyMatches(const ACCEL& accel, USHORT keyFlags, USHORT character, USHORT virtualKey) {
    USHORT wanted = (accel.fs & AF_SHIFT ? KC_SHIFT : 0) | (accel.fs & AF_CONTROL ? KC_CTRL : 0) |
                    (accel.fs & AF_ALT ? KC_ALT : 0);
    // Shift enters the mask only when it has to be compared. For a character row with no
    // modifiers, Shift plus the key passes (masked flags 0, wanted 0), but Ctrl plus the key
    // fails.
    USHORT mask =
        KC_CTRL | KC_ALT | ((accel.fs & AF_VIRTUALKEY) || (accel.fs & AF_SHIFT) ? KC_SHIFT : 0);
    if ((keyFlags & mask) != wanted) return false;
    if (accel.fs & AF_VIRTUALKEY) return (keyFlags & KC_VIRTUALKEY) && virtualKey == accel.key;
    return (keyFlags & KC_CHAR) && character == accel.key;
}

bool Translate(HWND frame, HACCEL haccel, QMSG& message) {
    USHORT flags = SHORT1FROMMP(message.mp1);
    if (message.msg != WM_CHAR || (flags & KC_KEYUP) || haccel == 0) return false;
    for (const ACCEL& accel : KeysOf(haccel)) {
        if (!KeyMatches(accel, flags, SHORT1FROMMP(message.mp2), SHORT2FROMMP(message.mp2))) {
            continue;
        }
        HWND menu = frame ? WinWindowFromID(frame, FID_MENU) : 0;
        if (menu != 0 && !MenuCommandEnabled(menu, accel.cmd)) {
            // The key is still used up: returning true keeps outer tables from being tried.
            message.msg = WM_NULL;  // the command's menu item is disabled
            return true;
        }
        // With the queue's table there is no frame, so the command stays with the window that had
        // the key, and no menu is asked.
        message.hwnd = frame ? frame : message.hwnd;
        message.msg = WM_COMMAND;
        message.mp1 = MPFROMSHORT(accel.cmd);
        message.mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
        return true;
    }
    return false;
}

}  // namespace

bool TranslateAccelerator(QMSG& message) {
    if (message.msg != WM_CHAR) return false;
    std::vector<std::pair<HWND, HACCEL>> candidates;
    {
        // Only handles are gathered under the window lock; it is released before Translate calls
        // the window and menu functions.
        auto lock = WindowLock();
        for (Window* window = FindLocked(message.hwnd); window != nullptr;
             window = FindLocked(window->parent)) {
            if (window->accel != 0) candidates.emplace_back(window->handle, window->accel);
        }
    }
    for (auto& [frame, haccel] : candidates) {
        if (Translate(frame, haccel, message)) return true;
    }
    return Translate(0, CurrentThread()->queueAccel, message);
}

}  // namespace velmora::win

using namespace velmora::win;

VELMORA_EXPORT HACCEL WinLoadAccelTable(HAB /*hab*/, HMODULE hmod, ULONG idAccelTable) {
    const ACCELTABLEROW* row = FindAccelResource(hmod, idAccelTable);
    if (row == nullptr) {
        SetLastError(1);
        return 0;
    }
    std::lock_guard lock(Tables().mutex);
    // Each load makes a new table, even for the same id: the first gets 0x1000, the next 0x1001.
    HACCEL haccel = Tables().next++;
    Tables().tables[haccel].assign(row->keys, row->keys + row->cKeys);
    return haccel;
}

VELMORA_EXPORT BOOL WinSetAccelTable(HAB /*hab*/, HACCEL haccel, HWND hwndFrame) {
    // Handle 0 detaches the current table, so it skips the existence check.
    if (haccel != 0) {
        std::lock_guard lock(Tables().mutex);
        if (Tables().tables.count(haccel) == 0) return FALSE;
    }
    if (hwndFrame == 0) {
        CurrentThread()->queueAccel = haccel;
        return TRUE;
    }
    auto lock = WindowLock();
    Window* window = FindLocked(hwndFrame);
    if (window == nullptr) return FALSE;
    window->accel = haccel;
    return TRUE;
}

VELMORA_EXPORT HACCEL WinQueryAccelTable(HAB /*hab*/, HWND hwndFrame) {
    if (hwndFrame == 0) return CurrentThread()->queueAccel;
    auto lock = WindowLock();
    Window* window = FindLocked(hwndFrame);
    return window ? window->accel : 0;
}

// Windows and queues that still hold the handle are not touched; their lookups then find no keys.
VELMORA_EXPORT BOOL WinDestroyAccelTable(HACCEL haccel) {
    std::lock_guard lock(Tables().mutex);
    return Tables().tables.erase(haccel) > 0 ? TRUE : FALSE;
}

VELMORA_EXPORT BOOL WinTranslateAccel(HAB /*hab*/, HWND hwnd, HACCEL haccel, PQMSG pqmsg) {
    return pqmsg != nullptr && Translate(hwnd, haccel, *pqmsg) ? TRUE : FALSE;
}
