// A module's dialog page added to velmora's notebook: inserted last as a
// major tab page that takes the notebook's page size.
#pragma once

#include <velmora/win.h>

#include <string>

namespace velmora {

// The page id (0 if the notebook refused the page).
ULONG InsertNotebookPage(HWND notebook, HWND page, const std::string& tabText);

// The page's context pointer (the dialog's creation parameter, kept in
// QWL_USER); null once the module has let go of it.
template <typename Context>
Context* PageContext(HWND page) {
    return static_cast<Context*>(WinQueryWindowPtr(page, QWL_USER));
}

// A page procedure's opening: WM_INITDLG keeps the creation parameter as the
// context; other messages reach `handle` with it (never null), or
// WinDefDlgProc once the module has let go of it.
template <typename Context>
MRESULT PageProcWithContext(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2,
                            MRESULT (*handle)(HWND, Context*, ULONG, MPARAM, MPARAM)) {
    if (msg == WM_INITDLG) {
        WinSetWindowPtr(page, QWL_USER, PVOIDFROMMP(mp2));
        return 0;
    }
    Context* c = PageContext<Context>(page);
    if (c == nullptr) return WinDefDlgProc(page, msg, mp1, mp2);
    return handle(page, c, msg, mp1, mp2);
}

// UM_SETFOCUS: the control mp1 names, or defaultId when it names none.
void FocusPageControl(HWND page, MPARAM mp1, ULONG defaultId);

}  // namespace velmora
