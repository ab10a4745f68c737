// Frame creation flags the window manager reads, seen on the X server: the
// icon resource as _NET_WM_ICON, a frame without a task-list entry kept out
// of the task bar.
#include <gtest/gtest.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>
#include <velmora/win_presenter.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// One test creates two frames that differ in their creation flags, then compares what xprop
// reports for each. The message loop runs in the presenter's callback while a second thread polls
// xprop by window title, so the frames go on being served during the wait. That thread ends the
// loop with WM_QUIT, and the frames are destroyed only after it has been joined. The tables here
// supply icon 5, which the frame with FCF_ICON takes.
const ULONG kColours[] = {0xFF2040C0u};
const PCSZ kRows16[] = {
    "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb",
};
// "b" is the only key into the colours, so this image has just its diagonal coloured.
const PCSZ kRows2[] = {"b.", ".b"};
const ICONIMAGE kImages[] = {{16, 16, "b", kColours, kRows16}, {2, 2, "b", kColours, kRows2}};
const ICONTABLE kIcons[] = {{5, VELMORA_ROWS(kImages)}};
const ICONSET kIconSet = {VELMORA_ROWS(kIcons)};

// What xprop says about the window with this title.
std::string WindowProperties(const std::string& title) {
    // The title sits in single quotes for the shell, so it must not hold one itself. Errors from
    // xprop are merged into the text and so show up in a failed check's message.
    std::string command = "xprop -name '" + title + "' _NET_WM_STATE _NET_WM_ICON 2>&1";
    std::string text;
    if (FILE* out = popen(command.c_str(), "r")) {
        std::array<char, 4096> chunk{};
        while (fgets(chunk.data(), chunk.size(), out) != nullptr) text += chunk.data();
        // If popen fails, the text stays empty, which the poll treats as not there yet.
        pclose(out);
    }
    return text;
}

// Polls until xprop's answer for the window holds `wanted` (at most 5 s);
// what it said last.
std::string WaitForProperty(const std::string& title, const std::string& wanted) {
    std::string text;
    for (int attempt = 0; attempt < 50; ++attempt) {
        text = WindowProperties(title);
        if (text.find(wanted) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return text;
}

TEST(XFrameHints, IconAndTaskListEntryReachTheWindowManager) {
    int argc = 1;
    char name[] = "window_x_tests";
    char* argv[] = {name, nullptr};
    int result = velmora::presenter::RunWithPresenter(argc, argv, [] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        // Both frames are given resource id 5 below, so the flags alone decide which one has an
        // icon and a task-list entry.
        ULONG listed = FCF_TITLEBAR | FCF_SYSMENU | FCF_TASKLIST | FCF_ICON;
        ULONG unlisted = FCF_TITLEBAR | FCF_SYSMENU;
        HWND frames[2] = {
            WinCreateStdWindow(HWND_DESKTOP, 0, &listed, nullptr, "Listed", 0, 0, 5, nullptr),
            WinCreateStdWindow(HWND_DESKTOP, 0, &unlisted, nullptr, "Unlisted", 0, 0, 5, nullptr)};
        for (int i = 0; i < 2; ++i) {
            // The frames start at x 100 and 400 and are 240 wide, so they do not overlap.
            WinSetWindowPos(frames[i], HWND_TOP, 100 + 300 * i, 300, 240, 180,
                            SWP_MOVE | SWP_SIZE | SWP_SHOW);
        }
        std::thread user([&] {
            std::string shown = WaitForProperty("Listed", "Icon (16 x 16)");
            EXPECT_NE(shown.find("Icon (16 x 16)"), std::string::npos) << shown;
            EXPECT_NE(shown.find("Icon (2 x 2)"), std::string::npos) << shown;
            // Absence is checked in the same answer that already held the icon, not in one taken
            // before the window existed.
            EXPECT_EQ(shown.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << shown;
            std::string hidden = WaitForProperty("Unlisted", "_NET_WM_STATE_SKIP_TASKBAR");
            EXPECT_NE(hidden.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << hidden;
            EXPECT_EQ(hidden.find("Icon ("), std::string::npos) << "no FCF_ICON, no icon";
            // The checks above are EXPECTs, so a failed one still gets here; without this post the
            // loop below would not end.
            WinPostQueueMsg(hmq, WM_QUIT, 0, 0);
        });
        QMSG message;
        while (WinGetMsg(hab, &message, 0, 0, 0)) WinDispatchMsg(hab, &message);
        // The thread uses hmq by reference, so it must finish before the queue is destroyed.
        user.join();
        for (HWND frame : frames) WinDestroyWindow(frame);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        return 0;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace

// The frames name their icon only by number; this ties the tables above to that number.
VELMORA_ICONS(kIconSet)
