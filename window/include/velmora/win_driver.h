// The test driver: lets a test act as the user on the headless window
// system, answers modal boxes from a script, and reads every control back.
// It builds on the presenter's contract (win_presenter_contract.h): the
// same reads and the same input, here also by dialog and control id as a
// program names its controls, and the means of a test besides: waiting,
// scripts for the modal calls and what they showed, a language. Everything
// runs on the window's own thread, so a test may drive windows of any
// thread. Actions answer false, doing nothing, when the control is missing,
// hidden or disabled, as a user could not reach it either.
#pragma once

#include <velmora/ui_language.h>
#include <velmora/win.h>
#include <velmora/win_presenter_contract.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The driver is C++ and exported as a whole from the shared library.
#pragma GCC visibility push(default)

namespace velmora::win::driver {

using presenting::SetDesktopSize;
using presenting::SetFrameDecoration;
using presenting::SetPointerListener;
using presenting::SetSizeBorderDecoration;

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

// The actions below refuse windows a user could not reach.
using presenting::Reachable;

// Acting as the user, on a dialog's control by its id.
bool Click(HWND dialog, ULONG id);  // push button, check box or radio button
bool ChooseComboEntry(HWND dialog, ULONG id, LONG index);
bool Type(HWND dialog, ULONG id, std::string_view text);  // replaces an entry field's text
bool SetSpinValue(HWND dialog, ULONG id, LONG value);     // a number, or an array index
bool SpinUp(HWND dialog, ULONG id);
bool SpinDown(HWND dialog, ULONG id);
// On a window, as a presenter passes on a user's input.
using presenting::ButtonAt;
using presenting::ChooseMenuItem;
using presenting::ChoosePopupItem;
using presenting::CloseFrame;
using presenting::ContextMenuAt;
using presenting::PressKey;
using presenting::PressVirtualKey;
using presenting::Scroll;
using presenting::SelectPage;
using presenting::TurnWheel;
bool ClickAt(HWND window, LONG x, LONG y);        // down, up, click
bool DoubleClickAt(HWND window, LONG x, LONG y);  // down, up, click, double click, up

// Reading back: the presenter's reads, and by dialog and id.
using presenting::ComboState;
using presenting::FrameFlags;
using presenting::FrameIcon;
using presenting::FrameIconId;
using presenting::FrameInsets;
using presenting::Menu;
using presenting::MenuItemState;
using presenting::MenuState;
using presenting::Notebook;
using presenting::NotebookState;
using presenting::PageState;
using presenting::ScrollBar;
using presenting::ScrollBarState;
using presenting::SpinState;
using presenting::Text;
bool IsEnabled(HWND window);
bool IsVisible(HWND window);
HWND Control(HWND dialog, ULONG id);
USHORT CheckState(HWND dialog, ULONG id);
ComboState Combo(HWND dialog, ULONG id);
SpinState Spin(HWND dialog, ULONG id);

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
// its default button, the file dialog is cancelled, and a dialog is
// cancelled (kAnswer) or waits for another thread to act (kWait).
using presenting::SetUnscripted;
using presenting::Unscripted;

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
