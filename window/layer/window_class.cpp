#include "window_class.h"

#include <cstring>
#include <deque>
#include <mutex>

#include "thread_state.h"
#include "window_record.h"

namespace velmora::win {
namespace {

bool IsAtom(PCSZ name) {
    auto value = reinterpret_cast<uintptr_t>(name);
    return (value & ~uintptr_t{0xFFFF}) == 0xFFFF0000u;
}

ULONG AtomOf(PCSZ name) {
    return static_cast<ULONG>(reinterpret_cast<uintptr_t>(name));
}

struct ClassTable {
    std::mutex mutex;
    std::deque<WindowClass> classes;  // a deque keeps addresses stable

    ClassTable() {
        const struct {
            PCSZ atom;
            PFNWP proc;
        } builtIn[] = {
            {WC_FRAME, FrameProc},           {WC_BUTTON, ButtonProc},
            {WC_STATIC, StaticProc},         {WC_TITLEBAR, StaticProc},
            {WC_ENTRYFIELD, EntryFieldProc}, {WC_COMBOBOX, ComboBoxProc},
            {WC_SPINBUTTON, SpinButtonProc}, {WC_NOTEBOOK, NotebookProc},
            {WC_SCROLLBAR, ScrollBarProc},   {WC_MENU, MenuProc},
        };
        for (const auto& entry : builtIn) {
            // Every built-in window has the one word QWL_USER for its user.
            classes.push_back({"", AtomOf(entry.atom), entry.proc, CS_PUBLIC, 4});
        }
    }
};

ClassTable& Classes() {
    static ClassTable table;
    return table;
}

}  // namespace

const WindowClass* FindClass(PCSZ name) {
    if (name == nullptr) return nullptr;
    auto& table = Classes();
    std::lock_guard lock(table.mutex);
    for (const auto& entry : table.classes) {
        if (IsAtom(name) ? entry.atom == AtomOf(name) : entry.atom == 0 && entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

bool IsOfClass(HWND hwnd, PCSZ builtInClass) {
    auto window = FindWindow(hwnd);
    return window && window->windowClass && window->windowClass->atom == AtomOf(builtInClass);
}

}  // namespace velmora::win

using namespace velmora::win;

VELMORA_EXPORT BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                                     ULONG cbWindowData) {
    if (hab == 0 || pszClassName == nullptr || IsAtom(pszClassName) || *pszClassName == '\0') {
        SetLastError(1);
        return FALSE;
    }
    auto& table = Classes();
    std::lock_guard lock(table.mutex);
    for (auto& entry : table.classes) {
        if (entry.atom == 0 && entry.name == pszClassName) {
            // Registering again replaces the procedure, as each picture
            // window thread registers the same class.
            entry.proc = pfnWndProc;
            entry.style = flStyle;
            entry.cbWindowData = cbWindowData;
            return TRUE;
        }
    }
    table.classes.push_back({pszClassName, 0, pfnWndProc, flStyle, cbWindowData});
    return TRUE;
}
