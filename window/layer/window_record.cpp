/*
 * Keeps one table from handles to window records behind a single mutex, and runs window procedures
 * with what it finds there. Functions whose names end in Locked need the caller to hold
 * WindowLock(); the others take it themselves and would deadlock if it were already held. A
 * pointer from FindLocked is good only under the lock, while the shared pointer from FindWindow
 * keeps its record alive even after RemoveWindow. Adding, removing and dispatching report through
 * NoteChange once the lock is free.
 */
#include "window_record.h"

#include <algorithm>
#include <unordered_map>

#include "change_notice.h"
#include "modal.h"
#include "sys_values.h"

namespace velmora::win {
namespace {

struct WindowTable {
    std::mutex mutex;
    std::unordered_map<HWND, std::shared_ptr<Window>> windows;
    HWND nextHandle = 0x80000001u;
    unsigned long nextSerial = 1;

    WindowTable() {
        for (HWND special : {HWND_DESKTOP, HWND_OBJECT}) {
            auto window = std::make_shared<Window>();
            window->handle = special;
            window->style = WS_VISIBLE;
            windows[special] = window;
        }
    }
};

WindowTable& Table() {
    static WindowTable table;
    return table;
}

}  // namespace

std::unique_lock<std::mutex> WindowLock() {
    return std::unique_lock(Table().mutex);
}

Window* FindLocked(HWND hwnd) {
    auto found = Table().windows.find(hwnd);
    if (found == Table().windows.end()) return nullptr;
    Window* window = found->second.get();
    // The desktop's size is refreshed at each lookup, so its record needs no update when the size
    // changes.
    if (hwnd == HWND_DESKTOP) {
        window->cx = DesktopWidth();
        window->cy = DesktopHeight();
    }
    return window;
}

std::shared_ptr<Window> FindWindow(HWND hwnd) {
    auto lock = WindowLock();
    return FindLocked(hwnd) ? Table().windows[hwnd] : nullptr;
}

HWND AddWindow(const std::shared_ptr<Window>& window) {
    auto lock = WindowLock();
    auto& table = Table();
    // Passes over handles still in use and, should the counter wrap, the low values below 0x100.
    while (table.windows.count(table.nextHandle) != 0 || table.nextHandle < 0x100) {
        ++table.nextHandle;
    }
    window->handle = table.nextHandle++;
    window->serial = table.nextSerial++;
    table.windows[window->handle] = window;
    lock.unlock();
    NoteChange();
    return window->handle;
}

void RemoveWindow(HWND hwnd) {
    std::shared_ptr<Window> removed;  // released after the lock
    auto lock = WindowLock();
    auto found = Table().windows.find(hwnd);
    if (found == Table().windows.end()) return;
    removed = found->second;
    Table().windows.erase(found);
    if (Window* parent = FindLocked(removed->parent)) {
        std::erase(parent->children, hwnd);
    }
    lock.unlock();
    NoteChange();
}

HWND TopLevelOfLocked(HWND hwnd) {
    for (Window* window = FindLocked(hwnd); window != nullptr;
         window = FindLocked(window->parent)) {
        if (window->parent == HWND_DESKTOP) return window->handle;
    }
    return 0;
}

std::vector<HWND> AllWindowsLocked() {
    std::vector<HWND> handles;
    for (const auto& entry : Table().windows) handles.push_back(entry.first);
    return handles;
}

std::vector<HWND> WindowsOfThread(const ThreadState* thread) {
    auto lock = WindowLock();
    // The table has no order of its own, so the serial supplies it: a parent must exist before its
    // child is created and therefore sorts first.
    std::vector<std::pair<unsigned long, HWND>> found;
    for (const auto& [hwnd, window] : Table().windows) {
        if (window->thread.get() == thread) found.emplace_back(window->serial, hwnd);
    }
    std::sort(found.begin(), found.end());
    std::vector<HWND> handles;
    handles.reserve(found.size());
    for (const auto& entry : found) handles.push_back(entry.second);
    return handles;
}

MRESULT CallWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Here mp1 is the address of a function object, so message and key must both match before it
    // is called.
    if (msg == kRunOnWindowThread && mp2 == RunOnWindowThreadKey()) {
        (*reinterpret_cast<const std::function<void()>*>(mp1))();
        NoteChange();
        return 0;
    }
    PFNWP proc = nullptr;
    {
        auto lock = WindowLock();
        if (Window* window = FindLocked(hwnd)) proc = window->proc;
    }
    // Called without the lock, because the procedure will look up windows itself.
    MRESULT result = proc ? proc(hwnd, msg, mp1, mp2) : 0;
    NoteChange();
    return result;
}

std::string TextOf(HWND hwnd) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    return window ? window->text : std::string();
}

void SetControlData(HWND hwnd, std::unique_ptr<ControlData> data) {
    auto lock = WindowLock();
    if (Window* window = FindLocked(hwnd)) window->control = std::move(data);
}

}  // namespace velmora::win
