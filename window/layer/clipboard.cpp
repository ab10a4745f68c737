// The clipboard's data: one entry per format, opened by one thread at a
// time. The presenter connects it to the desktop's clipboard.
#include <condition_variable>
#include <map>
#include <mutex>

#include "thread_state.h"
#include "window_events.h"

namespace {

struct ClipboardEntry {
    ULONG data = 0;
    ULONG formatInfo = 0;
};

struct Clipboard {
    std::mutex mutex;
    std::condition_variable released;
    HAB openedBy = 0;
    std::map<ULONG, ClipboardEntry> entries;
};

Clipboard& TheClipboard() {
    static Clipboard clipboard;
    return clipboard;
}

}  // namespace

VELMORA_EXPORT BOOL WinOpenClipbrd(HAB hab) {
    if (hab == 0) return FALSE;
    auto& clipboard = TheClipboard();
    std::unique_lock lock(clipboard.mutex);
    if (clipboard.openedBy == hab) return TRUE;
    // Another thread has it open: wait until it closes, as the host does.
    clipboard.released.wait(lock, [&] { return clipboard.openedBy == 0; });
    clipboard.openedBy = hab;
    return TRUE;
}

VELMORA_EXPORT BOOL WinEmptyClipbrd(HAB hab) {
    auto& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (hab == 0 || clipboard.openedBy != hab) return FALSE;
    // The clipboard owns a bitmap put on it until it is emptied.
    auto bitmap = clipboard.entries.find(CF_BITMAP);
    if (bitmap != clipboard.entries.end()) GpiDeleteBitmap(bitmap->second.data);
    clipboard.entries.clear();
    return TRUE;
}

VELMORA_EXPORT BOOL WinSetClipbrdData(HAB hab, ULONG ulData, ULONG fmt, ULONG rgfFmtInfo) {
    auto& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (hab == 0 || clipboard.openedBy != hab || fmt == 0) return FALSE;
    clipboard.entries[fmt] = {ulData, rgfFmtInfo};
    return TRUE;
}

VELMORA_EXPORT ULONG WinQueryClipbrdData(HAB hab, ULONG fmt) {
    auto& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (hab == 0 || clipboard.openedBy != hab) return 0;
    auto found = clipboard.entries.find(fmt);
    return found == clipboard.entries.end() ? 0 : found->second.data;
}

VELMORA_EXPORT BOOL WinCloseClipbrd(HAB hab) {
    auto& clipboard = TheClipboard();
    HBITMAP bitmap = 0;
    {
        std::lock_guard lock(clipboard.mutex);
        if (hab == 0 || clipboard.openedBy != hab) return FALSE;
        clipboard.openedBy = 0;
        auto entry = clipboard.entries.find(CF_BITMAP);
        if (entry != clipboard.entries.end()) bitmap = entry->second.data;
    }
    if (bitmap != 0) velmora::win::PublishClipboardBitmap(bitmap);
    clipboard.released.notify_all();
    return TRUE;
}
