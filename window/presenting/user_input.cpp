// The user's input as a presenter delivers it, and the paths by which it
// and the layer's reads reach a window's thread.
#include <velmora/win_presenter_contract.h>

#include <cstdlib>

#include "layer/menu.h"
#include "layer/modal.h"
#include "layer/sys_values.h"
#include "layer/thread_state.h"
#include "layer/window_class.h"
#include "layer/window_record.h"
#include "on_window_thread.h"

namespace velmora::win {
namespace {

bool OnOwnThread(HWND hwnd) {
    auto window = FindWindow(hwnd);
    return window && window->thread && window->thread->id == std::this_thread::get_id();
}

// Runs the messages the action caused when the window lives on this thread.
bool Settle(HWND hwnd, bool acted) {
    // Only a window of the calling thread needs this; another thread handles its messages in its
    // own loop. The answer stays that of the action, whatever the messages did.
    if (acted && OnOwnThread(hwnd)) RunWaitingMessages();
    return acted;
}

bool PostInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinPostMsg(hwnd, msg, mp1, mp2) != FALSE;
}

bool PostKey(HWND window, USHORT flags, USHORT character, USHORT virtualKey) {
    if (!presenting::Reachable(window)) return false;
    return Settle(window, PostInput(window, WM_CHAR, MPFROM2SHORT(flags, 1),
                                    MPFROM2SHORT(character, virtualKey)));
}

}  // namespace

bool OnWindowThread(HWND hwnd, const std::function<bool()>& act) {
    if (!FindWindow(hwnd)) return false;
    // On the window's own thread a direct call is enough; no message is involved.
    if (OnOwnThread(hwnd)) return act();
    bool result = false;
    // Capturing locals by reference works because WinSendMsg returns only after the message was
    // handled. CallWindowProc recognises the message and runs the function instead of the window's
    // procedure. If it never runs, the result stays false.
    std::function<void()> run = [&] { result = act(); };
    WinSendMsg(hwnd, kRunOnWindowThread, MPFROMP(&run), RunOnWindowThreadKey());
    return result;
}

bool RunWaitingMessages() {
    auto self = CurrentThread();
    QMSG message;
    // Looks before it takes, so that WM_QUIT is left for the program's own loop, which must see it
    // to end.
    while (WinPeekMsg(self->hab, &message, 0, 0, 0, PM_NOREMOVE)) {
        if (message.msg == WM_QUIT) return false;
        WinPeekMsg(self->hab, &message, 0, 0, 0, PM_REMOVE);
        WinDispatchMsg(self->hab, &message);
    }
    return true;
}

bool ActOnControl(HWND control, const std::function<bool(HWND)>& act) {
    // Checked before anything reaches the control, so a hidden or disabled one is left untouched.
    if (!presenting::Reachable(control)) return false;
    return Settle(control, OnWindowThread(control, [&] { return act(control); }));
}

bool PostMouse(HWND window, LONG x, LONG y, std::initializer_list<ULONG> messages) {
    if (!presenting::Reachable(window)) return false;
    bool posted = true;
    // A failed post does not stop the later ones; the result is true only if every message was
    // posted.
    for (ULONG msg : messages) posted &= PostInput(window, msg, MPFROM2SHORT(x, y), 0);
    return Settle(window, posted);
}

}  // namespace velmora::win

namespace velmora::win::presenting {

void SetDesktopSize(LONG width, LONG height) {
    // The qualifier matters: the bare name would find this function again and recurse without end.
    win::SetDesktopSize(width, height);
}

void SetSizeBorderDecoration(RECTL widths) {
    win::SetSizeBorderDecoration(widths);
}

bool Reachable(HWND window) {
    if (window == 0 || !WinIsWindowVisible(window)) return false;
    // Being enabled is checked for each ancestor up to the desktop: an enabled button in a
    // disabled frame, such as one behind a modal dialog, cannot be reached.
    for (HWND hwnd = window; hwnd != 0 && hwnd != HWND_DESKTOP && hwnd != HWND_OBJECT;
         hwnd = WinQueryWindow(hwnd, QW_PARENT)) {
        if (!WinIsWindowEnabled(hwnd)) return false;
    }
    return true;
}

bool Click(HWND button) {
    return ActOnControl(button, [](HWND control) {
        if (!IsOfClass(control, WC_BUTTON)) return false;
        // Sent rather than posted, so the button has handled the click before the waiting messages
        // are run.
        WinSendMsg(control, BM_CLICK, 0, 0);
        return true;
    });
}

bool ChooseComboEntry(HWND comboBox, LONG index) {
    return ActOnControl(comboBox, [&](HWND control) {
        return IsOfClass(control, WC_COMBOBOX) &&
               WinSendMsg(control, LM_SELECTITEM, MPFROMSHORT(index), MPFROMLONG(TRUE)) != 0;
    });
}

bool Type(HWND entryField, std::string_view text) {
    return ActOnControl(entryField, [&](HWND control) {
        if (!IsOfClass(control, WC_ENTRYFIELD) ||
            (WinQueryWindowULong(control, QWL_STYLE) & ES_READONLY)) {
            return false;
        }
        // A string_view need not end in a null character, which WinSetWindowText relies on. The
        // new text replaces the old one as a whole.
        std::string copy(text);
        return WinSetWindowText(control, copy.c_str()) != FALSE;
    });
}

bool SetSpinValue(HWND spinButton, LONG value) {
    return ActOnControl(spinButton, [&](HWND control) {
        if (!IsOfClass(control, WC_SPINBUTTON)) return false;
        LONG upper = 0, lower = 0;
        WinSendMsg(control, SPBM_QUERYLIMITS, MPFROMP(&upper), MPFROMP(&lower));
        // With limits 1 to 10, a value of 11 is refused and the button keeps its current value; it
        // is not clamped to 10.
        if (value < lower || value > upper) return false;  // the user cannot go there
        WinSendMsg(control, SPBM_SETCURRENTVALUE, MPFROMLONG(value), 0);
        return true;
    });
}

bool SelectPage(HWND notebook, ULONG pageId) {
    if (!Reachable(notebook) || !IsOfClass(notebook, WC_NOTEBOOK)) return false;
    return Settle(notebook, OnWindowThread(notebook, [&] {
                      return WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(pageId), 0) != 0;
                  }));
}

bool PressKey(HWND window, USHORT character, USHORT keyFlags) {
    // The flag says which half of the second parameter counts: here the character, with the
    // virtual key left 0. PressVirtualKey fills them the other way round.
    return PostKey(window, keyFlags | KC_CHAR, character, 0);
}

bool PressVirtualKey(HWND window, USHORT virtualKey, USHORT keyFlags) {
    return PostKey(window, keyFlags | KC_VIRTUALKEY, 0, virtualKey);
}

bool ButtonAt(HWND window, ULONG message, LONG x, LONG y) {
    // Only these button 1 messages pass, so this cannot be used to post an arbitrary message.
    switch (message) {
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1CLICK:
        case WM_BUTTON1DBLCLK:
            return PostMouse(window, x, y, {message});
        default:
            return false;
    }
}

bool ContextMenuAt(HWND window, LONG x, LONG y) {
    if (!Reachable(window)) return false;
    return Settle(window,
                  PostInput(window, WM_CONTEXTMENU, MPFROM2SHORT(x, y), MPFROM2SHORT(TRUE, 0)));
}

bool ChooseMenuItem(HWND frame, ULONG id) {
    // The menu is looked up in the frame by its fixed id, and it is the frame that must be
    // reachable.
    HWND menu = WinWindowFromID(frame, FID_MENU);
    if (!Reachable(frame) || menu == 0) return false;
    return Settle(menu, OnWindowThread(menu, [&] { return win::ChooseMenuItem(menu, id); }));
}

bool ChoosePopupItem(HWND menu, ULONG id) {
    // Reachable is not asked here; the menu must be popped up instead. That is read on the menu's
    // own thread, the only one that may touch control data.
    return Settle(menu, OnWindowThread(menu, [&] {
                      auto* data = ControlOf<MenuData>(menu);
                      return data && data->poppedUp && win::ChooseMenuItem(menu, id);
                  }));
}

bool Scroll(HWND scrollBar, USHORT command, SHORT sliderPosition) {
    if (!Reachable(scrollBar) || !IsOfClass(scrollBar, WC_SCROLLBAR)) return false;
    HWND owner = WinQueryWindow(scrollBar, QW_OWNER);
    USHORT id = WinQueryWindowUShort(scrollBar, QWS_ID);
    // The scroll bar itself gets nothing: its owner receives the command together with the bar's
    // id, so it is the owner's messages that are run afterwards.
    return Settle(owner, PostInput(owner, WM_VSCROLL, MPFROMSHORT(id),
                                   MPFROM2SHORT(sliderPosition, command)));
}

bool TurnWheel(HWND window, LONG notches) {
    // The scroll bar is a sibling of the window under the wheel, so it is found through the
    // parent.
    HWND frame = WinQueryWindow(window, QW_PARENT);
    HWND scrollBar = frame != 0 ? WinWindowFromID(frame, FID_VERTSCROLL) : 0;
    if (scrollBar == 0 || notches == 0) return false;
    USHORT command = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
    bool scrolled = true;
    // One line per notch: -3 posts SB_LINEDOWN three times. On the calling thread's own windows
    // each step is handled before the next is posted.
    for (LONG notch = 0; notch < std::abs(notches); ++notch) {
        scrolled &= Scroll(scrollBar, command);
    }
    return scrolled;
}

bool CloseFrame(HWND frame) {
    if (!Reachable(frame)) return false;
    // Goes in as a system command marked as chosen from a menu, so the frame's procedure decides
    // what closing means.
    return Settle(frame, PostInput(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                                   MPFROM2SHORT(CMDSRC_MENU, FALSE)));
}

}  // namespace velmora::win::presenting
