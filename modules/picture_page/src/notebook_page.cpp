/*
 * Appends a window to a notebook control as a major page with its own tab, and puts the keyboard
 * focus on a control of such a page.
 */
#include "velmora/notebook_page.h"

namespace velmora {

ULONG InsertNotebookPage(HWND notebook, HWND page, const std::string& tabText) {
    const auto id = static_cast<ULONG>(
        WinSendMsg(notebook, BKM_INSERTPAGE, 0,
                   MPFROM2SHORT(BKA_MAJOR | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON, BKA_LAST)));
    // Id 0 means that the notebook refused the page, so there is nothing to attach the window or
    // tab text to.
    if (id == 0) return 0;
    WinSendMsg(notebook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(id), MPFROMHWND(page));
    WinSendMsg(notebook, BKM_SETTABTEXT, MPFROMLONG(id), MPFROMP(tabText.c_str()));
    return id;
}

void FocusPageControl(HWND page, MPARAM mp1, ULONG defaultId) {
    const ULONG id = SHORT1FROMMP(mp1) != 0 ? SHORT1FROMMP(mp1) : defaultId;
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(page, id));
}

}  // namespace velmora
