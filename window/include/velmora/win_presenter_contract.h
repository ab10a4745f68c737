// The presenter's contract with the window layer: what a presenter may read
// of the layer's windows to show them, and the user's input it hands back.
// The layer's state stays authoritative; a presenter shows it and reports
// what the user did, never changing a control itself. Beside this header the
// contract has the drawn pels, the change listener and the clipboard
// (win_surface.h) and the modal boxes (win_modal_presenter.h), both
// included here; the window tree's geometry, styles, classes, focus and
// active frame a presenter reads with the program's own Win… queries, and a
// frame the user moves, sizes or raises it sets with WinSetWindowPos.
//
// Every read and every act runs on the window's own thread (directly when
// that is the calling thread, else by a sent message), so a presenter may
// call them from a thread of its own. Reads of a window that is gone give
// the empty state.
#pragma once

#include <velmora/win.h>
#include <velmora/win_modal_presenter.h>
#include <velmora/win_surface.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#pragma GCC visibility push(default)

namespace velmora::win::presenting {

// The screen the layer's desktop stands for, in pels (SV_CXSCREEN,
// SV_CYSCREEN); 1024 x 768 until a presenter (or a test) sets it.
void SetDesktopSize(LONG width, LONG height);

// The desktop's decoration of a frame with a size border and a title bar
// (widths of the left, bottom, right and top sides) as the system values of
// the border (SV_CXSIZEBORDER, SV_CYSIZEBORDER: the bottom) and the title bar
// (SV_CYTITLEBAR: the rest of the top), so that a program that sizes such a
// frame for its client (a picture window) gets that client exactly.
void SetSizeBorderDecoration(RECTL widths);

// What a modal dialog (WinProcessDlg, WinDlgBox) that no test scripted does
// once its queue is idle: it is cancelled (kAnswer, headless and for
// screenshots), or it stays open for a user to answer (kWait).
enum class Unscripted { kAnswer, kWait };
void SetUnscripted(Unscripted behaviour);

// The desktop's pointer (WinSetPointer): `changed` runs on the thread that
// set it, at once, whenever it changes; that thread may be busy until it
// sets it back, so a presenter shows it without waiting for it. An empty
// function stops the calls.
void SetPointerListener(std::function<void(HPOINTER pointer)> changed);

// ---- What a presenter reads of a window ----

// The window's text in UTF-8: a frame's title, a control's label or
// contents; "~" marks a mnemonic.
std::string Text(HWND window);

// A check box's or radio button's check state (BM_QUERYCHECK): 1 checked.
USHORT CheckState(HWND button);

// A drop-down list's entries and the selected one (LIT_NONE for none).
struct ComboState {
    std::vector<std::string> entries;
    LONG selection = LIT_NONE;
};
ComboState Combo(HWND comboBox);

// A spin button's value within its limits; with an array, the value is an
// index into it. `shown` is the text the field shows.
struct SpinState {
    LONG value = 0;
    LONG lower = 0;
    LONG upper = 0;
    std::vector<std::string> array;
    std::string shown;
};
SpinState Spin(HWND spinButton);

// A notebook's pages in order (BKA_MAJOR, BKA_MINOR in `style`) and where
// its parts lie, in the notebook's own coordinates; an empty rectangle for
// a part not shown. The presenter draws the tabs there and places the page
// windows, which are the layer's own, inside `pageRect`.
struct PageState {
    ULONG id = 0;
    USHORT style = 0;
    HWND window = 0;
    std::string tabText;
    std::string statusText;
};
struct NotebookState {
    std::vector<PageState> pages;
    ULONG topPage = 0;
    SIZEL majorTab = {0, 0};
    SIZEL minorTab = {0, 0};
    ULONG style = 0;  // BKS_…
    RECTL pageRect = {0, 0, 0, 0};
    RECTL majorTabs = {0, 0, 0, 0};
    RECTL minorTabs = {0, 0, 0, 0};
    RECTL statusLine = {0, 0, 0, 0};
    bool pageButtons = false;
};
NotebookState Notebook(HWND notebook);

// A menu bar or pop-up menu: its items flattened in resource order, a
// submenu's items following it one level deeper; a pop-up menu tells
// whether it is open and where (desktop coordinates).
struct MenuItemState {
    ULONG id = 0;
    USHORT level = 0;
    std::string text;
    ULONG style = 0;      // MIS_…
    bool enabled = true;  // the item's own attribute
    bool checked = false;
};
struct MenuState {
    std::vector<MenuItemState> items;
    bool poppedUp = false;
    POINTL popupPosition = {0, 0};
};
MenuState Menu(HWND menu);

struct ScrollBarState {
    SHORT position = 0, first = 0, last = 0, visible = 0, total = 0;
};
ScrollBarState ScrollBar(HWND scrollBar);

// The creation flags (FCF_…) of a frame or dialog, which become its
// window's decorations: title bar, system menu, minimise and maximise
// buttons, size border, task-list entry.
ULONG FrameFlags(HWND frame);

// The icon a frame shows (FCF_ICON and an icon of its resource id): the
// module and id to query with WinQueryIconSizes and WinQueryIconPels;
// `found` false for none.
struct FrameIconId {
    bool found = false;
    HMODULE hmod = 0;
    ULONG id = 0;
};
FrameIconId FrameIcon(HWND frame);

// How far a frame's content lies inside its rectangle (widths of the left,
// bottom, right and top sides): the desktop's decoration once
// SetFrameDecoration gave it, else the layer's own border and title bar.
RECTL FrameInsets(HWND frame);

// The decoration the desktop draws around a frame's window, as its window
// manager measures it (widths of the left, bottom, right and top sides).
// The frame keeps its rectangle, which is then where the whole window
// stands with its decoration, and lays out its content inside these
// widths. False for a window that is not a frame.
bool SetFrameDecoration(HWND frame, RECTL widths);

// ---- The user's input a presenter delivers ----
//
// Each answers false, doing nothing, for a window a user could not reach
// (see Reachable) or of the wrong kind, as the user could not do it either.
// Keys and the mouse arrive as posted messages, as from the host's input
// queue; a control is acted on through its own messages (BM_CLICK, …).

// Whether a user could reach the window: it and every window it lies in
// are visible and enabled (a frame whose modal box or dialog is up is
// disabled).
bool Reachable(HWND window);

bool Click(HWND button);  // push button, check box or radio button
bool ChooseComboEntry(HWND comboBox, LONG index);
bool Type(HWND entryField, std::string_view text);  // replaces the text; not when read-only
bool SetSpinValue(HWND spinButton, LONG value);  // a number, or an array index, within the limits
bool SelectPage(HWND notebook, ULONG pageId);

// WM_CHAR to the window, accelerators included; `keyFlags` KC_CTRL,
// KC_SHIFT, KC_ALT.
bool PressKey(HWND window, USHORT character, USHORT keyFlags);
bool PressVirtualKey(HWND window, USHORT virtualKey, USHORT keyFlags);

// One mouse message (WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK,
// WM_BUTTON1DBLCLK) at a point of the window (origin bottom left), passed
// on as it happens; the host's order is down, up, click, and a double click
// adds double click and up.
bool ButtonAt(HWND window, ULONG message, LONG x, LONG y);
bool ContextMenuAt(HWND window, LONG x, LONG y);

bool ChooseMenuItem(HWND frame, ULONG id);  // from the frame's menu bar
bool ChoosePopupItem(HWND menu, ULONG id);  // from an open pop-up menu
// WM_VSCROLL to the scroll bar's owner: SB_LINEUP, SB_PAGEDOWN, …, or
// SB_SLIDERTRACK with the slider's position.
bool Scroll(HWND scrollBar, USHORT command, SHORT sliderPosition = 0);
// The mouse wheel turned over a window by `notches` (positive away from the
// user): each notch one line step of the vertical scroll bar of the
// window's frame (SB_LINEUP away, SB_LINEDOWN towards the user), as any
// scrolled window takes it. False if that frame has no vertical scroll bar.
bool TurnWheel(HWND window, LONG notches);
bool CloseFrame(HWND frame);  // the system menu's Close

}  // namespace velmora::win::presenting

#pragma GCC visibility pop
