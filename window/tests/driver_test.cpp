// The driver's waiting across threads and its matched message-box answers.
#include <atomic>
#include <thread>

#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

using DriverTest = WindowTest;

// Atomic because the worker's window procedure counts on its own thread while the test reads the
// total.
std::atomic<int> seen{0};

// Each WM_USER takes at least two milliseconds, so twenty keep the worker busy for forty or more,
// and a wait that came back too early would find the count below 20.
MRESULT SlowCounter(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++seen;
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(DriverTest, WaitForIdleReturnsWhenTheWindowsThreadHasDoneItsMessages) {
    seen = 0;
    // Zero until the worker has created its window; WaitUntil polls it so that nothing is posted
    // to a null handle.
    std::atomic<HWND> window{0};
    std::thread worker([&] {
        HAB workerHab = WinInitialize(0);
        HMQ workerHmq = WinCreateMsgQueue(workerHab, 0);
        WinRegisterClass(workerHab, "SLOWCOUNTER", SlowCounter, 0, 0);
        window = WinCreateWindow(HWND_OBJECT, "SLOWCOUNTER", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1,
                                 nullptr, nullptr);
        QMSG message;
        while (WinGetMsg(workerHab, &message, 0, 0, 0)) WinDispatchMsg(workerHab, &message);
        // The worker undoes its own set-up in reverse: the window goes before the queue that
        // served it, and the anchor block last.
        WinDestroyWindow(window);
        WinDestroyMsgQueue(workerHmq);
        WinTerminate(workerHab);
    });
    ASSERT_TRUE(driver::WaitUntil([&] { return window != 0; }));
    for (int i = 0; i < 20; ++i) WinPostMsg(window, WM_USER, 0, 0);
    ASSERT_TRUE(driver::WaitForIdle(window));
    EXPECT_EQ(seen, 20) << "every message posted before the wait was processed";

    WinPostMsg(window, WM_USER, 0, 0);
    EXPECT_FALSE(driver::WaitForIdle(window, std::chrono::milliseconds(0)))
        << "no time to work through it";
    EXPECT_FALSE(driver::WaitUntil([] { return false; }, std::chrono::milliseconds(20)));
    EXPECT_FALSE(driver::WaitForIdle(12345)) << "no such window";
    // WM_QUIT ends the worker's loop. The join has to come before the test returns, since the
    // worker uses the local window by reference.
    WinPostMsg(window, WM_QUIT, 0, 0);
    worker.join();
}

TEST_F(DriverTest, MessageBoxAnswersGoToTheBoxesTheyMatch) {
    // The number is matched with the box's owner, the second argument of WinMessageBox, and the
    // text with a part of its message; 0 and "" leave that side open.
    driver::AnswerMessageBox({7, ""}, MBID_NO);
    driver::AnswerMessageBox({0, "接続"}, MBID_CANCEL);
    driver::AnswerMessageBox(MBID_RETRY);
    // The question comes first although its answer was given second.
    EXPECT_EQ(
        WinMessageBox(HWND_DESKTOP, 5, "カメラは接続されていますか？", "Velmora", 0, MB_OKCANCEL),
        ULONG{MBID_CANCEL});
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 7, "Overwrite?", "Velmora", 0, MB_YESNO), ULONG{MBID_NO});
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 9, "any", "Velmora", 0, MB_RETRYCANCEL),
              ULONG{MBID_RETRY})
        << "an answer without a match fits any box";
    // The second button of MB_YESNO is No, so this result equals the scripted one above. The
    // scripted flags checked below tell the two apart.
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 7, "Overwrite?", "Velmora", 0, MB_YESNO | MB_DEFBUTTON2),
              ULONG{MBID_NO})
        << "answers are used once; then the default button";
    auto shown = driver::MessageBoxesShown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown[0].scripted && shown[1].scripted && shown[2].scripted);
    EXPECT_FALSE(shown[3].scripted);
}

}  // namespace
}  // namespace velmora::win::testing
