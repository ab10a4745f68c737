#include <string>
#include <vector>

#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

struct Event {
    HWND hwnd;
    ULONG msg;
    bool childAlive;  // for WM_DESTROY: the first child still exists
};
std::vector<Event> events;

MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_DESTROY || msg == WM_SIZE || msg == WM_MOVE || msg == WM_CREATE ||
        msg == WM_SETFOCUS) {
        HWND child = WinQueryWindow(hwnd, QW_TOP);
        events.push_back({hwnd, msg, child != 0 && WinIsWindow(0, child)});
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class WindowsTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        events.clear();
        WinRegisterClass(hab, "RECORDING", RecordingProc, CS_MOVENOTIFY | CS_SIZEREDRAW, 8);
    }

    HWND Frame(ULONG flags, HWND* client) {
        return WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "RECORDING", "Title",
                                  WS_VISIBLE, 0, 7, client);
    }

    size_t Count(HWND hwnd, ULONG msg) {
        size_t count = 0;
        for (const Event& event : events) count += event.hwnd == hwnd && event.msg == msg;
        return count;
    }
};

TEST_F(WindowsTest, DestroyingAFrameDestroysItsChildrenAfterTellingEach) {
    HWND client = 0;
    HWND frame = Frame(FCF_TITLEBAR | FCF_SIZEBORDER, &client);
    ASSERT_NE(frame, 0u);
    HWND child = WinCreateWindow(client, "RECORDING", "", WS_VISIBLE, 0, 0, 10, 10, client,
                                 HWND_TOP, 5, nullptr, nullptr);
    HWND grandchild = WinCreateWindow(child, "RECORDING", "", WS_VISIBLE, 0, 0, 5, 5, child,
                                      HWND_TOP, 6, nullptr, nullptr);
    events.clear();
    ASSERT_TRUE(WinDestroyWindow(frame));
    std::vector<HWND> destroyed;
    for (const Event& event : events) {
        if (event.msg != WM_DESTROY) continue;
        destroyed.push_back(event.hwnd);
        if (event.hwnd != grandchild) {
            EXPECT_TRUE(event.childAlive) << "a window hears WM_DESTROY before its children go";
        }
    }
    EXPECT_EQ(destroyed, (std::vector<HWND>{client, child, grandchild}));
    for (HWND hwnd : {frame, client, child, grandchild}) EXPECT_FALSE(WinIsWindow(hab, hwnd));
}

TEST_F(WindowsTest, FrameHasItsControlsByIdAndLaysThemOutAroundTheClient) {
    HWND client = 0;
    HWND frame = Frame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_VERTSCROLL, &client);
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    HWND scroll = WinWindowFromID(frame, FID_VERTSCROLL);
    ASSERT_NE(scroll, 0u);
    EXPECT_EQ(WinQueryWindow(scroll, QW_OWNER), frame);
    EXPECT_EQ(driver::Text(WinWindowFromID(frame, FID_TITLEBAR)), "Title");
    EXPECT_EQ(WinWindowFromID(frame, FID_MENU), 0u);

    ASSERT_TRUE(WinSetWindowPos(frame, 0, 100, 50, 300, 200, SWP_MOVE | SWP_SIZE));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(client, &swp));
    LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    LONG scrollWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    EXPECT_EQ(swp.x, border);
    EXPECT_EQ(swp.y, border);  // the origin is at the bottom left
    EXPECT_EQ(swp.cx, 300 - 2 * border - scrollWidth);
    EXPECT_EQ(swp.cy, 200 - 2 * border - title);
    EXPECT_GE(Count(client, WM_SIZE), 1u);
    EXPECT_GE(Count(client, WM_MOVE), 1u);  // CS_MOVENOTIFY: the frame moved it on the desktop

    POINTL point{0, 0};
    WinMapWindowPoints(client, HWND_DESKTOP, &point, 1);
    EXPECT_EQ(point.x, 100 + border);
    EXPECT_EQ(point.y, 50 + border);
    WinDestroyWindow(frame);
}

TEST_F(WindowsTest, WindowWordsHoldPointersAtEveryFourByteIndex) {
    HWND window = WinCreateWindow(HWND_OBJECT, "RECORDING", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 9,
                                  nullptr, nullptr);
    int first = 0, second = 0;
    EXPECT_TRUE(WinSetWindowPtr(window, 0, &first));
    EXPECT_TRUE(WinSetWindowPtr(window, 4, &second));
    EXPECT_EQ(WinQueryWindowPtr(window, 0), &first);
    EXPECT_EQ(WinQueryWindowPtr(window, 4), &second);
    EXPECT_FALSE(WinSetWindowPtr(window, 8, &first)) << "the class reserved 8 bytes";
    EXPECT_FALSE(WinSetWindowULong(window, 2, 1)) << "not a 4-byte index";
    EXPECT_TRUE(WinSetWindowUShort(window, 6, 0xBEEF));
    EXPECT_EQ(WinQueryWindowUShort(window, 6), 0xBEEF);
    EXPECT_EQ(WinQueryWindowUShort(window, QWS_ID), 9);
    WinDestroyWindow(window);
}

TEST_F(WindowsTest, TextIsUtf8AndCutOnlyBetweenCharacters) {
    HWND window = WinCreateWindow(HWND_OBJECT, "RECORDING", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1,
                                  nullptr, nullptr);
    WinSetWindowText(window, "No. 枚目");  // 4 + 3 + 3 bytes
    char buffer[8];
    EXPECT_EQ(WinQueryWindowText(window, sizeof buffer, buffer), 7);
    EXPECT_STREQ(buffer, "No. 枚");
    EXPECT_EQ(WinQueryWindowTextLength(window), 10);
    WinDestroyWindow(window);
}

TEST_F(WindowsTest, VisibleRegionNotificationFollowsChangesOfTheWindowAndOtherFrames) {
    HWND client = 0;
    HWND frame = Frame(FCF_TITLEBAR, &client);
    HWND otherClient = 0;
    HWND other = Frame(FCF_TITLEBAR, &otherClient);
    driver::Pump();
    auto countVrn = [&] {
        size_t count = 0;
        QMSG message;
        while (WinPeekMsg(hab, &message, client, WM_VRNENABLED, WM_VRNENABLED, PM_REMOVE)) ++count;
        return count;
    };
    WinSetWindowPos(frame, 0, 10, 10, 200, 200, SWP_MOVE | SWP_SIZE);
    EXPECT_EQ(countVrn(), 0u) << "no notification before it is asked for";
    WinSetVisibleRegionNotify(client, TRUE);
    WinSetWindowPos(frame, 0, 20, 20, 0, 0, SWP_MOVE);
    EXPECT_EQ(countVrn(), 1u);
    WinSetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);  // may now cover it
    EXPECT_EQ(countVrn(), 1u);
    WinSetVisibleRegionNotify(client, FALSE);
    WinSetWindowPos(frame, 0, 30, 30, 0, 0, SWP_MOVE);
    EXPECT_EQ(countVrn(), 0u);
    WinDestroyWindow(frame);
    WinDestroyWindow(other);
}

TEST_F(WindowsTest, FocusMovesWithSetFocusMessagesAndLeavesDestroyedWindows) {
    HWND first = WinCreateWindow(HWND_DESKTOP, "RECORDING", "", WS_VISIBLE, 0, 0, 1, 1, 0, HWND_TOP,
                                 1, nullptr, nullptr);
    HWND second = WinCreateWindow(HWND_DESKTOP, "RECORDING", "", WS_VISIBLE, 0, 0, 1, 1, 0,
                                  HWND_TOP, 2, nullptr, nullptr);
    events.clear();
    WinSetFocus(HWND_DESKTOP, first);
    WinFocusChange(HWND_DESKTOP, second, 0);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), second);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), second);
    EXPECT_EQ(Count(first, WM_SETFOCUS), 2u);  // gained, then lost
    EXPECT_EQ(Count(second, WM_SETFOCUS), 1u);
    WinDestroyWindow(second);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);
    WinDestroyWindow(first);
}

}  // namespace
}  // namespace velmora::win::testing
