// The test driver: lets a test act as the user on the headless window
// system, answers modal boxes from a script, and reads every control back.
// Actions run on the window's own thread (directly when that is the calling
// thread, else by a sent message), so a test may drive windows of any
// thread. Actions answer false, doing nothing, when the control is missing,
// hidden or disabled, as a user could not reach it either.
#pragma once

#include <velmora/ui_language.h>
#include <velmora/win.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The driver is C++ and exported as a whole from the shared library.
#pragma GCC visibility push(default)

namespace velmora::win::driver {

void SetDesktopSize(LONG width, LONG height);

// Resources loaded from now on are shown in this language, whatever the
// locale; Reset() returns to the locale's choice.
void SetLanguage(VELMORA_LANGUAGE language);

// Processes every message waiting for the calling thread. False if WM_QUIT
// is waiting; it stays in the queue.
bool Pump();

// Waits until `condition` holds, running the calling thread's messages
// meanwhile when it has a queue; false when `timeout` passed first. The
// condition runs on the calling thread and may read any thread's windows.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Waits until the thread of `window` has processed every message sent or
// posted to it and waits in WinGetMsg for more; false for an unknown window
// or after `timeout`.
bool WaitForIdle(HWND window, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Whether a user could click the window: it and every window it lies in are
// visible and enabled (a frame whose modal box or dialog is up is disabled).
// The actions below refuse windows a user could not reach.
bool Reachable(HWND window);

// Acting as the user.
bool Click(HWND dialog, ULONG id);  // push button, check box or radio button
bool ChooseComboEntry(HWND dialog, ULONG id, LONG index);
bool Type(HWND dialog, ULONG id, std::string_view text);  // replaces an entry field's text
bool SetSpinValue(HWND dialog, ULONG id, LONG value);     // a number, or an array index
bool SpinUp(HWND dialog, ULONG id);
bool SpinDown(HWND dialog, ULONG id);
bool SelectPage(HWND notebook, ULONG pageId);
bool PressKey(HWND window, USHORT character, USHORT keyFlags);  // KC_CTRL, KC_SHIFT, KC_ALT
bool PressVirtualKey(HWND window, USHORT virtualKey, USHORT keyFlags);
bool ClickAt(HWND window, LONG x, LONG y);
bool DoubleClickAt(HWND window, LONG x, LONG y);  // down, up, click, double click, up
// One mouse message (WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK,
// WM_BUTTON1DBLCLK), for a presenter that passes on a user's buttons as
// they happen.
bool ButtonAt(HWND window, ULONG message, LONG x, LONG y);
bool ContextMenuAt(HWND window, LONG x, LONG y);
bool ChooseMenuItem(HWND frame, ULONG id);  // from the frame's menu bar
bool ChoosePopupItem(HWND menu, ULONG id);  // from an open pop-up menu
bool Scroll(HWND scrollBar, USHORT command, SHORT sliderPosition = 0);
bool CloseFrame(HWND frame);  // the system menu's Close

// Reading back.
std::string Text(HWND window);
bool IsEnabled(HWND window);
bool IsVisible(HWND window);
HWND Control(HWND dialog, ULONG id);
USHORT CheckState(HWND dialog, ULONG id);

struct ComboState {
    std::vector<std::string> entries;
    LONG selection = LIT_NONE;
};
ComboState Combo(HWND dialog, ULONG id);

struct SpinState {
    LONG value = 0;
    LONG lower = 0;
    LONG upper = 0;
    std::vector<std::string> array;
    std::string shown;
};
SpinState Spin(HWND dialog, ULONG id);

struct PageState {
    ULONG id = 0;
    USHORT style = 0;
    HWND window = 0;
    std::string tabText;
    std::string statusText;
};
// Where the notebook's parts lie, in the notebook's own coordinates; an
// empty rectangle for a part not shown.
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

struct MenuItemState {
    ULONG id = 0;
    USHORT level = 0;
    std::string text;
    ULONG style = 0;
    bool enabled = true;  // the item's own attribute
    bool checked = false;
};
struct MenuState {
    std::vector<MenuItemState> items;  // in resource order, with levels
    bool poppedUp = false;
    POINTL popupPosition = {0, 0};  // desktop coordinates
};
MenuState Menu(HWND menu);

struct ScrollBarState {
    SHORT position = 0, first = 0, last = 0, visible = 0, total = 0;
};
ScrollBarState ScrollBar(HWND scrollBar);

// Frame creation flags of a frame or dialog.
ULONG FrameFlags(HWND frame);

// The icon a frame shows (FCF_ICON and an icon of its resource id): the
// module and id to query with WinQueryIconPels; `found` false for none.
struct FrameIconId {
    bool found = false;
    HMODULE hmod = 0;
    ULONG id = 0;
};
FrameIconId FrameIcon(HWND frame);

// Scripted answers of modal calls, used in the order given.
void AnswerMessageBox(ULONG answer);  // MBID_…, for the next box whatever it is

// An answer for the next box that fits: of this owner (0: any) and with
// `text` within its text (empty: any). A box takes the first answer given
// that fits it, so answers for different boxes may be given in any order.
struct MessageBoxMatch {
    HWND owner = 0;
    std::string text;
};
void AnswerMessageBox(const MessageBoxMatch& match, ULONG answer);

// Answers the next file dialog or directory chooser (in `files`, one folder).
struct FileDialogAnswer {
    bool ok = true;
    std::vector<std::string> files;
};
void AnswerFileDialog(FileDialogAnswer answer);

// Runs when the next modal dialog (WinDlgBox, WinProcessDlg) with this
// template id (0 = any) has processed its waiting messages. An act that
// leaves the dialog open is followed, at the next idle moment, by the next
// act or by the unscripted behaviour.
void WhenDialogRuns(ULONG dialogId, std::function<void(HWND dialog)> act);

// What a modal call without a scripted answer does: the message box takes
// its default button, the file dialog and a dialog are cancelled (kAnswer),
// or the call waits for another thread to act (kWait, dialogs only).
enum class Unscripted { kAnswer, kWait };
void SetUnscripted(Unscripted behaviour);

// What the modal calls showed.
struct ShownMessageBox {
    HWND parent = 0, owner = 0;
    std::string text, caption;
    ULONG id = 0, style = 0, answer = 0;
    bool scripted = false;
};
std::vector<ShownMessageBox> MessageBoxesShown();

struct ShownFileDialog {
    ULONG flags = 0;
    std::string title, initialName;
    LONG x = 0, y = 0;
    bool scripted = false;
    bool directory = false;  // WinDirDlg
};
std::vector<ShownFileDialog> FileDialogsShown();

struct ShownDialog {
    ULONG dialogId = 0;
    ULONG result = 0;
    bool scripted = false;
};
std::vector<ShownDialog> DialogsRun();

// Forgets scripts and records, and the language a test chose.
void Reset();

}  // namespace velmora::win::driver

#pragma GCC visibility pop
