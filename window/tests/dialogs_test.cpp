/*
 * Runs modal dialogs, message boxes and file dialogs without a user and checks their results,
 * along with template loading and string loading. Such a call doesn't return until its dialog has
 * ended, so a test queues the acts or answers with the driver first, then makes the call, then
 * looks at the result and at the driver's record of what was shown. Scripted answers are used up
 * in order; with none left, a dialog is cancelled by default and a message box gives its default
 * button.
 */
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "sample_ids.h"
#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

using namespace velmora::sample;

// What the last WM_INITDLG handed over, kept at file scope so that the dialog procedure can reach
// it.
PVOID createParams = nullptr;

MRESULT PlainDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The last argument of WinDlgBox or WinLoadDlg arrives in mp2 of WM_INITDLG.
    if (msg == WM_INITDLG) createParams = PVOIDFROMMP(mp2);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

using DialogsTest = WindowTest;

TEST_F(DialogsTest, ModalDialogAnswersWithHowItWasEnded) {
    struct Case {
        const char* how;
        std::function<void(HWND)> act;
        ULONG expected;
    };
    // Buttons end the dialog with their own id, Enter with that of the OK button, Esc and closing
    // the frame with DID_CANCEL, and WinDismissDlg with whatever number it is given.
    const Case cases[] = {
        {"OK", [](HWND d) { driver::Click(d, kOk); }, kOk},
        {"Cancel", [](HWND d) { driver::Click(d, kCancel); }, kCancel},
        {"Enter",
         [](HWND d) { driver::PressVirtualKey(WinWindowFromID(d, kTemplate), VK_ENTER, 0); }, kOk},
        {"Esc", [](HWND d) { driver::PressVirtualKey(d, VK_ESC, 0); }, DID_CANCEL},
        {"Close", [](HWND d) { driver::CloseFrame(d); }, DID_CANCEL},
        {"Dismiss", [](HWND d) { WinDismissDlg(d, 42); }, 42},
    };
    int marker = 0;
    for (const Case& c : cases) {
        driver::WhenDialogRuns(kFileSetting, c.act);
        // Reset for every case, or the pointer left by the case before would satisfy the check
        // below.
        createParams = nullptr;
        EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, PlainDialogProc, 0, kFileSetting, &marker),
                  c.expected)
            << c.how;
        EXPECT_EQ(createParams, &marker) << c.how;
    }
    auto runs = driver::DialogsRun();
    ASSERT_EQ(runs.size(), std::size(cases));
    EXPECT_TRUE(runs.back().scripted);
}

TEST_F(DialogsTest, ActsThatLeaveTheQueueEmptyAreFollowedByTheNextAct) {
    // A check box click is pumped by the driver itself, so the dialog's queue
    // is empty again when the act returns: the next act must still run.
    int checked = -1;
    // Three acts for one dialog run, taken one after another: the third reads the state the first
    // one left and then ends the dialog.
    driver::WhenDialogRuns(kFileSetting, [](HWND d) { driver::Click(d, kOverwrite); });
    driver::WhenDialogRuns(kFileSetting, [](HWND d) { driver::Type(d, kTemplate, "x%"); });
    driver::WhenDialogRuns(kFileSetting, [&](HWND d) {
        checked = driver::CheckState(d, kOverwrite);
        driver::Click(d, kOk);
    });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, PlainDialogProc, 0, kFileSetting, nullptr),
              ULONG{kOk});
    // It began as -1, so 1 shows both that the third act ran and that the box was checked.
    EXPECT_EQ(checked, 1);
    // With the acts used up, an idle dialog is cancelled rather than left waiting.
    driver::WhenDialogRuns(kFileSetting, [](HWND d) { driver::Click(d, kOverwrite); });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, PlainDialogProc, 0, kFileSetting, nullptr),
              ULONG{DID_CANCEL});
}

TEST_F(DialogsTest, UnscriptedModalDialogIsCancelledAndAMissingTemplateIsAnError) {
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, PlainDialogProc, 0, kFileSetting, nullptr),
              static_cast<ULONG>(DID_CANCEL));
    ASSERT_EQ(driver::DialogsRun().size(), 1u);
    EXPECT_FALSE(driver::DialogsRun()[0].scripted);
    // No template has the id 999, and the call reports that as DID_ERROR rather than as a cancel.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, PlainDialogProc, 0, 999, nullptr),
              static_cast<ULONG>(DID_ERROR));
}

TEST_F(DialogsTest, TemplateBecomesAFrameWithControlsInPels) {
    HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, PlainDialogProc, 0, kFileSetting, nullptr);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(driver::Text(WinWindowFromID(dialog, FID_TITLEBAR)), "File Setting");
    SWP swp;
    WinQueryWindowPos(WinWindowFromID(dialog, kTemplate), &swp);
    // The first point is the control's position and the second its size, both in dialog units as
    // the template gives them.
    POINTL expected[] = {{81, 110}, {52, 12}};
    // TRUE converts from dialog units to pels, in place. A unit is a quarter of a character's
    // width across and an eighth of its height up, so with 6 x 12 the size 52, 12 becomes 78, 18.
    WinMapDlgPoints(dialog, expected, 2, TRUE);
    EXPECT_EQ(swp.x, expected[0].x);
    EXPECT_EQ(swp.y, expected[0].y);
    EXPECT_EQ(swp.cx, expected[1].x);
    EXPECT_EQ(swp.cy, expected[1].y);
    // 81 * 3 / 2 is 121 in whole numbers; the half pel is dropped.
    EXPECT_EQ(swp.x, 81 * 3 / 2) << "the dialog font is 6 x 12 pels";
    EXPECT_EQ(driver::Text(WinWindowFromID(dialog, kOverwrite)), "ファイルの上書き(~V)");
    EXPECT_FALSE(driver::IsVisible(dialog)) << "loaded, not yet processed";
    WinDestroyWindow(dialog);
}

TEST_F(DialogsTest, OwnerTakesNoInputWhileItsModalDialogRuns) {
    HWND owner = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 0, 0, 10, 10, 0, HWND_TOP,
                                 1, nullptr, nullptr);
    // Starts as true so that the check fails if the act never runs.
    bool enabledDuring = true;
    // Registered with 0 instead of a template id, and it still runs for the kFileSetting dialog.
    driver::WhenDialogRuns(0, [&](HWND d) {
        enabledDuring = driver::IsEnabled(owner);
        driver::Click(d, kOk);
    });
    WinDlgBox(HWND_DESKTOP, owner, PlainDialogProc, 0, kFileSetting, nullptr);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(driver::IsEnabled(owner));
    WinDestroyWindow(owner);
}

TEST_F(DialogsTest, QuitDuringAModalDialogEndsItAndReachesTheOuterLoop) {
    // The act ends nothing itself; it just posts WM_QUIT to the thread's queue, where the dialog's
    // loop finds it.
    driver::WhenDialogRuns(0, [](HWND) { WinPostMsg(0, WM_QUIT, 0, 0); });
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, PlainDialogProc, 0, kFileSetting, nullptr),
              static_cast<ULONG>(DID_ERROR));
    QMSG message;
    // WinGetMsg answers FALSE for WM_QUIT, so the dialog's loop has left the message for the loop
    // outside it.
    EXPECT_FALSE(WinGetMsg(hab, &message, 0, 0, 0));
    EXPECT_EQ(message.msg, static_cast<ULONG>(WM_QUIT));
}

TEST_F(DialogsTest, ModalDialogOnAnotherThreadCanBeDrivenFromHere) {
    // By default an idle dialog without a script is cancelled, which could happen before this
    // thread gets to act on it.
    driver::SetUnscripted(driver::Unscripted::kWait);
    std::promise<HWND> loaded;
    std::promise<ULONG> result;
    std::thread other([&] {
        HAB own = WinInitialize(0);
        HMQ queue = WinCreateMsgQueue(own, 0);
        HWND dialog =
            WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, PlainDialogProc, 0, kFileSetting, nullptr);
        // Handed over before WinProcessDlg, which doesn't return until the dialog is ended from
        // the other side.
        loaded.set_value(dialog);
        result.set_value(WinProcessDlg(dialog));
        // Ending the dialog doesn't destroy it after WinLoadDlg. The thread that loaded it does
        // so, while its queue still exists.
        WinDestroyWindow(dialog);
        WinDestroyMsgQueue(queue);
        WinTerminate(own);
    });
    HWND dialog = loaded.get_future().get();
    auto answer = result.get_future();
    // The dialog shows itself when its loop starts; then the "user" acts.
    while (!driver::IsVisible(dialog)) std::this_thread::yield();
    EXPECT_TRUE(driver::Type(dialog, kTemplate, "img%%"));
    EXPECT_EQ(driver::Text(WinWindowFromID(dialog, kTemplate)), "img%%");
    EXPECT_TRUE(driver::Click(dialog, kOk));
    // Waits for the other thread's loop to end, so the result is there whatever the timing.
    EXPECT_EQ(answer.get(), kOk);
    other.join();
}

TEST_F(DialogsTest, MessageBoxesAnswerFromTheScriptAndAreRecorded) {
    driver::AnswerMessageBox(MBID_NO);
    driver::AnswerMessageBox(MBID_YES);  // not a button of MB_OK
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 5, "接続されていますか？", "Velmora for Halvex Tarq", 0,
                            MB_YESNO | MB_QUERY),
              static_cast<ULONG>(MBID_NO));
    // The MBID_YES queued above is used up here although the box has no such button, which is why
    // the third box counts as unscripted.
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 5, "text", "Velmora", 0, MB_OK | MB_WARNING),
              static_cast<ULONG>(MBID_ERROR));
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 5, "text", "Velmora", 0, MB_YESNO | MB_DEFBUTTON2),
              static_cast<ULONG>(MBID_NO))
        << "unscripted: the default button";
    auto shown = driver::MessageBoxesShown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "接続されていますか？");
    EXPECT_EQ(shown[0].caption, "Velmora for Halvex Tarq");
    // The style is recorded as passed: MB_YESNO is 0x04 and MB_QUERY 0x10.
    EXPECT_EQ(shown[0].style, 0x14u);
    EXPECT_EQ(shown[0].owner, 5u);
    EXPECT_TRUE(shown[0].scripted);
    EXPECT_FALSE(shown[2].scripted);
}

TEST_F(DialogsTest, MessageBoxRunsTheThreadsMessagesWhileItIsUp) {
    // Static so that the window procedure, a lambda without captures, can count in it. Set to 0
    // again below because a static is initialised just once, even if the test is repeated.
    static int seen = 0;
    seen = 0;
    WinRegisterClass(
        hab, "COUNTING",
        [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
            if (msg == WM_USER) ++seen;
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        },
        0, 0);
    HWND window = WinCreateWindow(HWND_OBJECT, "COUNTING", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1,
                                  nullptr, nullptr);
    // Posted rather than sent, so it waits in the queue until some loop dispatches it, and the
    // message box's is the first to run.
    WinPostMsg(window, WM_USER, 0, 0);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, window, "text", "Velmora", 0, MB_OK),
              static_cast<ULONG>(MBID_OK));
    EXPECT_EQ(seen, 1) << "the nested loop dispatched the waiting message";

    // A quit already waiting ends the box with MBID_ERROR instead of the button it would otherwise
    // give.
    WinPostMsg(0, WM_QUIT, 0, 0);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, window, "text", "Velmora", 0, MB_OK),
              static_cast<ULONG>(MBID_ERROR));
    QMSG message;
    EXPECT_FALSE(WinGetMsg(hab, &message, 0, 0, 0)) << "WM_QUIT is left for the outer loop";
    WinDestroyWindow(window);
}

TEST_F(DialogsTest, FileDialogReturnsTheScriptedFilesAsAList) {
    driver::AnswerFileDialog({true, {"/pictures/a.QPX", "/pictures/b.QPX", "/pictures/c.QPX"}});
    FILEDLG dialog;
    std::memset(&dialog, 0, sizeof dialog);
    dialog.cbSize = sizeof dialog;
    dialog.fl = 0x500;  // open, multiple selection
    std::strcpy(dialog.szFullFile, "C:/pictures/*.QPX");
    ASSERT_NE(WinFileDlg(HWND_DESKTOP, 1, &dialog), 0u);
    EXPECT_EQ(dialog.lReturn, DID_OK);
    ASSERT_EQ(dialog.ulFQFCount, 3u);
    EXPECT_STREQ(dialog.papszFQFilename[2], "/pictures/c.QPX");
    // With several files chosen the list holds them all, and szFullFile gets the first one.
    EXPECT_STREQ(dialog.szFullFile, "/pictures/a.QPX");
    // The list belongs to the caller, who gives it back with this call.
    EXPECT_TRUE(WinFreeFileDlgList(dialog.papszFQFilename));

    driver::AnswerFileDialog({true, {"/out/x.bmp", "/out/y.bmp"}});
    dialog.fl = FDS_SAVEAS_DIALOG;
    std::strcpy(dialog.szFullFile, "*.bmp");
    WinFileDlg(HWND_DESKTOP, 1, &dialog);
    EXPECT_EQ(dialog.ulFQFCount, 1u) << "one name without multiple selection";
    // The structure is used again and still held the freed list's pointer, so the call has to
    // overwrite it with null.
    EXPECT_EQ(dialog.papszFQFilename, nullptr);
    EXPECT_STREQ(dialog.szFullFile, "/out/x.bmp");

    WinFileDlg(HWND_DESKTOP, 1, &dialog);
    EXPECT_EQ(dialog.lReturn, DID_CANCEL) << "unscripted: cancelled";
    auto shown = driver::FileDialogsShown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].flags, 0x500u);
    // The name on entry, kept from before the result was written over szFullFile.
    EXPECT_EQ(shown[0].initialName, "C:/pictures/*.QPX");
    EXPECT_EQ(shown[1].initialName, "*.bmp");
}

TEST_F(DialogsTest, StringsLoadByIdAndTruncateBetweenCharacters) {
    char text[260];
    // Counted in bytes without the terminator: 2 for %d and 14 characters of 3 bytes in UTF-8, 2 +
    // 42 = 44.
    EXPECT_EQ(WinLoadString(hab, 0, kLoading, sizeof text, text), 44);
    EXPECT_STREQ(text, "%d枚目のイメージをロード中です");
    char small[5];
    // Of 5 bytes one is for the terminator. After %d two are left, and the next character needs
    // three, so it is dropped whole.
    EXPECT_EQ(WinLoadString(hab, 0, kLoading, sizeof small, small), 2) << "'%d' and no half 枚";
    // An unknown id gives length 0 and also empties the buffer, which still held the text loaded
    // above.
    EXPECT_EQ(WinLoadString(hab, 0, 77, sizeof text, text), 0);
    EXPECT_STREQ(text, "");
}

}  // namespace
}  // namespace velmora::win::testing
