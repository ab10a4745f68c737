// The test driver's actions and read-backs, each run on the window's thread.
#include <velmora/win_driver.h>

#include "dialog.h"
#include "menu.h"
#include "modal.h"
#include "notebook.h"
#include "notebook_layout.h"
#include "resources.h"
#include "scroll_bar.h"
#include "spin_button.h"
#include "sys_values.h"
#include "thread_state.h"
#include "window_class.h"

namespace velmora::win::driver {
namespace {

// Compares the thread recorded for the window with the calling one. An unknown handle, or a record
// without a thread, counts as not ours.
bool OnOwnThread(HWND hwnd) {
    auto window = FindWindow(hwnd);
    return window && window->thread && window->thread->id == std::this_thread::get_id();
}

// Runs `act` on the window's thread and answers what it answered; false for
// an unknown window.
bool OnWindowThread(HWND hwnd, const std::function<bool()>& act) {
    if (!FindWindow(hwnd)) return false;
    // A call from the window's own thread runs directly, with no message involved.
    if (OnOwnThread(hwnd)) return act();
    bool result = false;
    // `run` and `result` live in this stack frame and travel as a bare pointer, so the message has
    // to be sent, not posted: WinSendMsg comes back only once the window's thread is done with
    // them. If the action never runs, `result` stays false.
    std::function<void()> run = [&] { result = act(); };
    WinSendMsg(hwnd, kRunOnWindowThread, MPFROMP(&run), RunOnWindowThreadKey());
    return result;
}

// Runs the messages the action caused when the window lives on this thread.
bool Settle(HWND hwnd, bool acted) {
    // Pump serves the calling thread's queue only. For a window of another thread nothing is
    // awaited here; a caller that needs the effects uses WaitForIdle.
    if (acted && OnOwnThread(hwnd)) Pump();
    return acted;
}

// Common path of the control actions: find the control, refuse it unless a user could reach it,
// act on its thread, then let the consequences run. A missing control has handle 0, which
// Reachable rejects.
bool ActOnControl(HWND dialog, ULONG id, const std::function<bool(HWND)>& act) {
    HWND control = WinWindowFromID(dialog, id);
    if (!Reachable(control)) return false;
    return Settle(control, OnWindowThread(control, [&] { return act(control); }));
}

// Input is posted rather than sent, so it queues behind earlier messages and keeps its order.
bool PostInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinPostMsg(hwnd, msg, mp1, mp2) != FALSE;
}

// Posts the whole gesture at one point before Settle dispatches any of it. One failed post makes
// the answer false but does not stop the later ones from being posted.
bool Mouse(HWND window, LONG x, LONG y, std::initializer_list<ULONG> messages) {
    if (!Reachable(window)) return false;
    bool posted = true;
    for (ULONG msg : messages) posted &= PostInput(window, msg, MPFROM2SHORT(x, y), 0);
    return Settle(window, posted);
}

// Posts a single WM_CHAR; no release message follows it.
bool Key(HWND window, USHORT flags, USHORT character, USHORT virtualKey) {
    if (!Reachable(window)) return false;
    return Settle(window, PostInput(window, WM_CHAR, MPFROM2SHORT(flags, 1),
                                    MPFROM2SHORT(character, virtualKey)));
}

}  // namespace

void SetDesktopSize(LONG width, LONG height) {
    // The qualification matters: an unqualified call would find this very function and recurse
    // without end.
    win::SetDesktopSize(width, height);
}

void SetLanguage(VELMORA_LANGUAGE language) {
    SetShownLanguage(language);
}

// The window itself has to be visible, and it and every parent below the desktop enabled. An
// enabled button in a disabled dialog is therefore out of reach, as it would be for a user.
bool Reachable(HWND window) {
    if (window == 0 || !WinIsWindowVisible(window)) return false;
    for (HWND hwnd = window; hwnd != 0 && hwnd != HWND_DESKTOP && hwnd != HWND_OBJECT;
         hwnd = WinQueryWindow(hwnd, QW_PARENT)) {
        if (!WinIsWindowEnabled(hwnd)) return false;
    }
    return true;
}

// Polls about once a millisecond. The condition is tested before the deadline, so a zero timeout
// still gets one test. It runs on the calling thread and has to do its own locking.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // A thread with a message queue has to keep dispatching while it waits, or its own windows
    // could never bring the condition about.
    bool hasQueue = CurrentThread()->hmq != 0;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Pump answers false when WM_QUIT is next. Nothing more will be dispatched then, so the
        // condition gets one last test instead of waiting out the timeout.
        if (hasQueue && !Pump()) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool WaitForIdle(HWND window, std::chrono::milliseconds timeout) {
    auto record = FindWindow(window);
    if (!record || !record->thread) return false;
    // The shared pointer keeps the thread's state alive while it is polled, even if the window
    // goes away meanwhile.
    std::shared_ptr<ThreadState> thread = record->thread;
    // A thread cannot see itself blocked waiting for messages, so for its own window idle means an
    // emptied queue. The answer is false if WM_QUIT turns up.
    if (thread == CurrentThread()) return Pump();
    return WaitUntil(
        [&] {
            // All three are read under one lock. The waiting flag alone is not enough: a message
            // may already have arrived for a thread that has not woken up yet.
            std::lock_guard lock(thread->mutex);
            return thread->waitingForMessages && thread->posted.empty() && thread->incoming.empty();
        },
        timeout);
}

bool Pump() {
    auto self = CurrentThread();
    QMSG message;
    // Looks before removing so that WM_QUIT stays in the queue, where the thread's own message
    // loop can still find it.
    while (WinPeekMsg(self->hab, &message, 0, 0, 0, PM_NOREMOVE)) {
        if (message.msg == WM_QUIT) return false;
        WinPeekMsg(self->hab, &message, 0, 0, 0, PM_REMOVE);
        WinDispatchMsg(self->hab, &message);
    }
    return true;
}

bool Click(HWND dialog, ULONG id) {
    return ActOnControl(dialog, id, [](HWND control) {
        if (!IsOfClass(control, WC_BUTTON)) return false;
        WinSendMsg(control, BM_CLICK, 0, 0);
        return true;
    });
}

bool ChooseComboEntry(HWND dialog, ULONG id, LONG index) {
    return ActOnControl(dialog, id, [&](HWND control) {
        // The combo box's answer decides, so a selection it turns down comes back as false.
        return IsOfClass(control, WC_COMBOBOX) &&
               WinSendMsg(control, LM_SELECTITEM, MPFROMSHORT(index), MPFROMLONG(TRUE)) != 0;
    });
}

// Replaces the whole text of the field; nothing is inserted at a cursor. Read-only fields are
// refused because a user could not type there either.
bool Type(HWND dialog, ULONG id, std::string_view text) {
    return ActOnControl(dialog, id, [&](HWND control) {
        if (!IsOfClass(control, WC_ENTRYFIELD) ||
            (WinQueryWindowULong(control, QWL_STYLE) & ES_READONLY)) {
            return false;
        }
        // A string_view need not end in a null character, which WinSetWindowText relies on.
        std::string copy(text);
        return WinSetWindowText(control, copy.c_str()) != FALSE;
    });
}

bool SetSpinValue(HWND dialog, ULONG id, LONG value) {
    return ActOnControl(dialog, id, [&](HWND control) {
        if (!IsOfClass(control, WC_SPINBUTTON)) return false;
        LONG upper = 0, lower = 0;
        // Asks for the limits at the time of the call, since the program may have moved them. With
        // limits 2 to 5, a value of 6 is refused and the control keeps its old value.
        WinSendMsg(control, SPBM_QUERYLIMITS, MPFROMP(&upper), MPFROMP(&lower));
        if (value < lower || value > upper) return false;  // the user cannot go there
        WinSendMsg(control, SPBM_SETCURRENTVALUE, MPFROMLONG(value), 0);
        return true;
    });
}

bool SpinUp(HWND dialog, ULONG id) {
    return ActOnControl(dialog, id, [](HWND control) {
        return IsOfClass(control, WC_SPINBUTTON) &&
               WinSendMsg(control, SPBM_SPINUP, MPFROMLONG(1), 0);
    });
}

bool SpinDown(HWND dialog, ULONG id) {
    return ActOnControl(dialog, id, [](HWND control) {
        return IsOfClass(control, WC_SPINBUTTON) &&
               WinSendMsg(control, SPBM_SPINDOWN, MPFROMLONG(1), 0);
    });
}

bool SelectPage(HWND notebook, ULONG pageId) {
    if (!Reachable(notebook) || !IsOfClass(notebook, WC_NOTEBOOK)) return false;
    return Settle(notebook, OnWindowThread(notebook, [&] {
                      return WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(pageId), 0) != 0;
                  }));
}

// KC_CHAR and KC_VIRTUALKEY tell the receiver which half of the second parameter to read. Each of
// the two functions adds its own flag, so callers pass only modifiers such as KC_SHIFT.
bool PressKey(HWND window, USHORT character, USHORT keyFlags) {
    return Key(window, keyFlags | KC_CHAR, character, 0);
}

bool PressVirtualKey(HWND window, USHORT virtualKey, USHORT keyFlags) {
    return Key(window, keyFlags | KC_VIRTUALKEY, 0, virtualKey);
}

bool ClickAt(HWND window, LONG x, LONG y) {
    return Mouse(window, x, y, {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK});
}

bool DoubleClickAt(HWND window, LONG x, LONG y) {
    // The double click message takes the place of the second press, so only a release follows it.
    return Mouse(window, x, y,
                 {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK, WM_BUTTON1DBLCLK, WM_BUTTON1UP});
}

// Posts one step of a gesture, so that a caller can look at the state between press and release.
// Messages other than these four are refused.
bool ButtonAt(HWND window, ULONG message, LONG x, LONG y) {
    switch (message) {
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1CLICK:
        case WM_BUTTON1DBLCLK:
            return Mouse(window, x, y, {message});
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
    HWND menu = WinWindowFromID(frame, FID_MENU);
    // Reachability is tested on the frame; the menu only has to exist.
    if (!Reachable(frame) || menu == 0) return false;
    return Settle(menu, OnWindowThread(menu, [&] { return win::ChooseMenuItem(menu, id); }));
}

// A popup is judged by its poppedUp flag instead of Reachable. The flag is read on the menu's
// thread, in the same step as the choice, so the menu cannot close in between.
bool ChoosePopupItem(HWND menu, ULONG id) {
    return Settle(menu, OnWindowThread(menu, [&] {
                      auto* data = ControlOf<MenuData>(menu);
                      return data && data->poppedUp && win::ChooseMenuItem(menu, id);
                  }));
}

// Notifies the owner as the scroll bar would, with the bar's id in the first parameter. The bar
// itself is not touched: its position changes only if the owner sets it.
bool Scroll(HWND scrollBar, USHORT command, SHORT sliderPosition) {
    if (!Reachable(scrollBar) || !IsOfClass(scrollBar, WC_SCROLLBAR)) return false;
    HWND owner = WinQueryWindow(scrollBar, QW_OWNER);
    USHORT id = WinQueryWindowUShort(scrollBar, QWS_ID);
    return Settle(owner, PostInput(owner, WM_VSCROLL, MPFROMSHORT(id),
                                   MPFROM2SHORT(sliderPosition, command)));
}

// Asks for the close through the queue. True means the request was posted, not that the frame is
// gone.
bool CloseFrame(HWND frame) {
    if (!Reachable(frame)) return false;
    return Settle(frame, PostInput(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                                   MPFROM2SHORT(CMDSRC_MENU, FALSE)));
}

std::string Text(HWND window) {
    return TextOf(window);
}
bool IsEnabled(HWND window) {
    return WinIsWindowEnabled(window) != FALSE;
}
bool IsVisible(HWND window) {
    return WinIsWindowVisible(window) != FALSE;
}
HWND Control(HWND dialog, ULONG id) {
    return WinWindowFromID(dialog, id);
}

// This and the read-backs below do without Reachable, so hidden and disabled windows can be
// inspected too. The local is filled by reference before OnWindowThread returns; for an unknown
// window it keeps its default.
USHORT CheckState(HWND dialog, ULONG id) {
    USHORT state = 0;
    HWND control = WinWindowFromID(dialog, id);
    OnWindowThread(control, [&] {
        state = static_cast<USHORT>(WinSendMsg(control, BM_QUERYCHECK, 0, 0));
        return true;
    });
    return state;
}

ComboState Combo(HWND dialog, ULONG id) {
    ComboState state;
    HWND control = WinWindowFromID(dialog, id);
    OnWindowThread(control, [&] {
        auto count = static_cast<SHORT>(WinSendMsg(control, LM_QUERYITEMCOUNT, 0, 0));
        for (SHORT i = 0; i < count; ++i) {
            auto length =
                static_cast<SHORT>(WinSendMsg(control, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(i), 0));
            // One more than the length leaves room for the terminating null, which the resize
            // below drops again: a text of 4 characters is read into 5 and cut back to 4.
            std::string text(length + 1, '\0');
            WinSendMsg(control, LM_QUERYITEMTEXT, MPFROM2SHORT(i, length + 1),
                       MPFROMP(text.data()));
            text.resize(length);
            state.entries.push_back(text);
        }
        // The cast to SHORT restores the sign of the 16-bit answer, so that "no selection" arrives
        // as a negative number.
        state.selection =
            static_cast<SHORT>(WinSendMsg(control, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
        return true;
    });
    return state;
}

SpinState Spin(HWND dialog, ULONG id) {
    SpinState state;
    HWND control = WinWindowFromID(dialog, id);
    OnWindowThread(control, [&] {
        auto* data = ControlOf<SpinButtonData>(control);
        if (data == nullptr) return false;
        state = {data->value, data->lower, data->upper, data->array, TextOf(control)};
        return true;
    });
    return state;
}

// Copies pages and layout in one step on the notebook's thread, so they belong to the same moment.
// The rectangles are computed afresh by LayOutNotebook at each call.
NotebookState Notebook(HWND notebook) {
    NotebookState state;
    OnWindowThread(notebook, [&] {
        auto* data = ControlOf<NotebookData>(notebook);
        if (data == nullptr) return false;
        for (const auto& page : data->pages) {
            state.pages.push_back(
                {page.id, page.style, page.window, page.tabText, page.statusText});
        }
        state.topPage = data->topPage;
        state.majorTab = data->majorTab;
        state.minorTab = data->minorTab;
        state.style = WinQueryWindowULong(notebook, QWL_STYLE);
        NotebookLayout layout = LayOutNotebook(notebook);
        state.pageRect = layout.page;
        state.majorTabs = layout.majorTabs;
        state.minorTabs = layout.minorTabs;
        state.statusLine = layout.statusLine;
        state.pageButtons = layout.pageButtons;
        return true;
    });
    return state;
}

namespace {

// Lists the tree depth first, each item directly before its submenu. A top item with two entries
// followed by another top item gives the levels 0, 1, 1, 0. The enabled flag is the item's own; a
// disabled parent does not change it.
void Flatten(const std::vector<MenuItem>& items, USHORT level, std::vector<MenuItemState>& out) {
    for (const MenuItem& item : items) {
        out.push_back({item.id, level, item.text, item.style, !(item.attributes & MIA_DISABLED),
                       (item.attributes & MIA_CHECKED) != 0});
        Flatten(item.submenu, level + 1, out);
    }
}

}  // namespace

MenuState Menu(HWND menu) {
    MenuState state;
    OnWindowThread(menu, [&] {
        auto* data = ControlOf<MenuData>(menu);
        if (data == nullptr) return false;
        Flatten(data->items, 0, state.items);
        state.poppedUp = data->poppedUp;
        state.popupPosition = data->popupPosition;
        return true;
    });
    return state;
}

ScrollBarState ScrollBar(HWND scrollBar) {
    ScrollBarState state;
    OnWindowThread(scrollBar, [&] {
        auto* data = ControlOf<ScrollBarData>(scrollBar);
        if (data == nullptr) return false;
        state = {data->position, data->first, data->last, data->visible, data->total};
        return true;
    });
    return state;
}

ULONG FrameFlags(HWND frame) {
    ULONG flags = 0;
    OnWindowThread(frame, [&] {
        auto* data = ControlOf<FrameData>(frame);
        flags = data ? data->createFlags : 0;
        return true;
    });
    return flags;
}

FrameIconId FrameIcon(HWND frame) {
    FrameIconId icon;
    OnWindowThread(frame, [&] {
        auto* data = ControlOf<FrameData>(frame);
        if (data != nullptr && data->hasIcon) icon = {true, data->iconModule, data->iconId};
        return true;
    });
    return icon;
}

}  // namespace velmora::win::driver
