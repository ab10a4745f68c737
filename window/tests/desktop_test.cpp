/*
 * Drives a standard window with simulated clicks and scroll commands and checks what its client
 * receives, then checks the desktop's system values and the clipboard's lock between threads.
 * Input goes in through the driver, reaches InputProc in the client, and is appended to a shared
 * list that the tests read back. The list is emptied in SetUp, and a test with several steps has
 * to empty it between them.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

struct Input {
    ULONG msg;
    MPARAM mp1, mp2;
};
// File scope because InputProc is a plain function without access to the fixture.
std::vector<Input> inputs;

MRESULT InputProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1CLICK:
        case WM_BUTTON1DBLCLK:
        case WM_CONTEXTMENU:
        case WM_VSCROLL:
            inputs.push_back({msg, mp1, mp2});
            // Recorded messages stop here, so default processing adds no effects of its own to
            // what a test sees.
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

class DesktopTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        inputs.clear();
        WinRegisterClass(hab, "INPUT", InputProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_VERTSCROLL;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "INPUT", "", WS_VISIBLE, 0, 1,
                                   &client);
        WinSetWindowPos(frame, 0, 0, 0, 300, 300, SWP_SIZE);
    }
    void TearDown() override {
        // The frame goes first, before the base fixture takes down what it was created on.
        WinDestroyWindow(frame);
        WindowTest::TearDown();
    }
    std::vector<ULONG> Messages() {
        std::vector<ULONG> messages;
        messages.reserve(inputs.size());
        for (const Input& input : inputs) messages.push_back(input.msg);
        return messages;
    }
    HWND frame = 0, client = 0;
};

TEST_F(DesktopTest, ClicksArriveAsTheHostSendsThemWithTheirPoint) {
    ASSERT_TRUE(driver::ClickAt(client, 30, 40));
    EXPECT_EQ(Messages(), (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK}));
    // The last message is the WM_BUTTON1CLICK; its mp1 packs x in the low half and y in the high
    // half.
    EXPECT_EQ(SHORT1FROMMP(inputs.back().mp1), 30);
    EXPECT_EQ(SHORT2FROMMP(inputs.back().mp1), 40);
    inputs.clear();
    // A double click brings one single click first, then the double click.
    ASSERT_TRUE(driver::DoubleClickAt(client, 1, 2));
    // The second press arrives as WM_BUTTON1DBLCLK in place of another WM_BUTTON1DOWN, and its
    // release brings no second click.
    EXPECT_EQ(Messages(), (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK,
                                              WM_BUTTON1DBLCLK, WM_BUTTON1UP}));
    inputs.clear();
    ASSERT_TRUE(driver::ContextMenuAt(client, 7, 8));
    EXPECT_EQ(Messages(), std::vector<ULONG>{WM_CONTEXTMENU});
}

TEST_F(DesktopTest, ScrollBarCommandsReachTheClientThroughTheFrame) {
    HWND bar = WinWindowFromID(frame, FID_VERTSCROLL);
    ASSERT_TRUE(driver::Scroll(bar, SB_LINEDOWN));
    ASSERT_TRUE(driver::Scroll(bar, SB_SLIDERTRACK, 57));
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(SHORT1FROMMP(inputs[0].mp1), FID_VERTSCROLL);
    EXPECT_EQ(SHORT2FROMMP(inputs[0].mp2), SB_LINEDOWN);
    // mp2 holds the command in its high half and the slider position, here 57, in its low half.
    EXPECT_EQ(SHORT2FROMMP(inputs[1].mp2), SB_SLIDERTRACK);
    EXPECT_EQ(SHORT1FROMMP(inputs[1].mp2), 57);
    WinEnableWindow(bar, FALSE);
    EXPECT_FALSE(driver::Scroll(bar, SB_LINEUP)) << "a disabled scroll bar takes no input";
}

TEST_F(DesktopTest, SystemValuesFollowTheDesktopSize) {
    driver::SetDesktopSize(640, 480);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 480);
    RECTL desktop;
    ASSERT_TRUE(WinQueryWindowRect(HWND_DESKTOP, &desktop));
    EXPECT_EQ(desktop.xRight, 640);
    for (LONG value : {SV_CXBORDER, SV_CYBORDER, SV_CYTITLEBAR, SV_CYMENU, SV_CXVSCROLL,
                       SV_CXSIZEBORDER, SV_CYSIZEBORDER}) {
        EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, value), 0) << value;
    }
}

TEST_F(DesktopTest, ClipboardIsOpenedByOneThreadAtATime) {
    ASSERT_TRUE(WinOpenClipbrd(hab));
    EXPECT_TRUE(WinEmptyClipbrd(hab));
    EXPECT_TRUE(WinSetClipbrdData(hab, 0x1234, CF_BITMAP, CFI_HANDLE));
    // Atomic because the other thread writes them while this one may be reading.
    std::atomic<bool> opened{false};
    std::atomic<ULONG> seen{0};
    std::thread other([&] {
        HAB own = WinInitialize(0);
        WinOpenClipbrd(own);  // waits for the close below
        opened = true;
        seen = WinQueryClipbrdData(own, CF_BITMAP);
        WinCloseClipbrd(own);
        WinTerminate(own);
    });
    // Gives the other thread time to reach its open call. If it is slower than that the check
    // still holds, since it can't get past the open before the close below.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(WinCloseClipbrd(hab));
    // Joined before the data is compared, so the other thread has finished its query.
    other.join();
    EXPECT_EQ(seen, 0x1234u);
    // This thread gave the clipboard up above, so setting data is refused.
    EXPECT_FALSE(WinSetClipbrdData(hab, 1, CF_TEXT, CFI_POINTER)) << "not open";
}

}  // namespace
}  // namespace velmora::win::testing
