// The desktop's mouse pointer: one for the whole desktop, set by any
// thread. A presenter hears of each change at once, from the setting
// thread, since the thread that set it is usually busy until it sets it
// back (the wait pointer over a long call).
#include <velmora/win_presenter_contract.h>

#include <mutex>

namespace velmora::win {
namespace {

struct Pointer {
    std::mutex mutex;
    HPOINTER shown = SPTR_ARROW;
    std::function<void(HPOINTER)> changed;
};

Pointer& ThePointer() {
    static Pointer pointer;
    return pointer;
}

}  // namespace

void presenting::SetPointerListener(std::function<void(HPOINTER pointer)> changed) {
    std::lock_guard lock(ThePointer().mutex);
    ThePointer().changed = std::move(changed);
}

}  // namespace velmora::win

using namespace velmora::win;

// System pointers are known by their SPTR_ number, which is their handle.
VELMORA_EXPORT HPOINTER WinQuerySysPointer(HWND /*hwndDesktop*/, LONG lId, BOOL /*fCopy*/) {
    return lId >= SPTR_ARROW && lId <= SPTR_WAIT ? static_cast<HPOINTER>(lId) : 0;
}

VELMORA_EXPORT HPOINTER WinQueryPointer(HWND /*hwndDesktop*/) {
    std::lock_guard lock(ThePointer().mutex);
    return ThePointer().shown;
}

VELMORA_EXPORT BOOL WinSetPointer(HWND /*hwndDesktop*/, HPOINTER hptrNew) {
    if (hptrNew != 0 && WinQuerySysPointer(HWND_DESKTOP, static_cast<LONG>(hptrNew), FALSE) == 0) {
        return FALSE;
    }
    std::lock_guard lock(ThePointer().mutex);
    if (ThePointer().shown == hptrNew) return TRUE;
    ThePointer().shown = hptrNew;
    if (ThePointer().changed) ThePointer().changed(hptrNew);
    return TRUE;
}
