// What a presenter tells the layer of the desktop it shows the frames on:
// the decoration its window manager draws around a frame, the pointer, the
// mouse wheel.
#include <velmora/win_presenter_contract.h>

#include <vector>

#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

// File scope because a window procedure gets no pointer to the test object; SetUp empties it so
// one test's commands don't count in the next.
std::vector<USHORT> scrolled;  // WM_VSCROLL commands the client heard

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // A WM_VSCROLL carries its command in the high half of mp2. The message is noted and still
    // goes on to the default procedure.
    if (msg == WM_VSCROLL) scrolled.push_back(SHORT2FROMMP(mp2));
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class DesktopFramesTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        scrolled.clear();
        WinRegisterClass(hab, "DECORATED", ClientProc, 0, 4);
    }

    // Creates the frame hidden, since its own style is 0, then places and shows it in one call.
    // The caller gets the frame back and the client through the pointer.
    HWND Frame(ULONG flags, HWND* client) {
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "DECORATED", "Title", WS_VISIBLE,
                                        0, 7, client);
        // The tests compute their expected values from this rectangle: lower left corner at 100,
        // 200, then 400 wide and 300 high.
        WinSetWindowPos(frame, 0, 100, 200, 400, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        return frame;
    }

    // A child's position is relative to its parent, so a client's x and y are directly the left
    // and bottom widths of the frame's decoration.
    static SWP Place(HWND hwnd) {
        SWP place{};
        WinQueryWindowPos(hwnd, &place);
        return place;
    }
};

TEST_F(DesktopFramesTest, TheContentLiesInsideTheMeasuredDecorationAndTheFrameKeepsItsPlace) {
    HWND client = 0;
    HWND frame = Frame(FCF_TITLEBAR | FCF_SIZEBORDER | FCF_VERTSCROLL, &client);
    // The RECTL holds four widths, not two corners: left, bottom, right, top.
    RECTL own = driver::FrameInsets(frame);
    EXPECT_EQ((std::vector<LONG>{own.xLeft, own.yBottom, own.xRight, own.yTop}),
              (std::vector<LONG>{4, 4, 4, 26}))
        << "the layer's own border and title bar until a presenter measures the desktop's";

    // A window manager's decoration need not be the same on every side.
    ASSERT_TRUE(driver::SetFrameDecoration(frame, RECTL{1, 5, 2, 20}));
    RECTL insets = driver::FrameInsets(frame);
    EXPECT_EQ((std::vector<LONG>{insets.xLeft, insets.yBottom, insets.xRight, insets.yTop}),
              (std::vector<LONG>{1, 5, 2, 20}));
    SWP whole = Place(frame);
    EXPECT_EQ((std::vector<LONG>{whole.x, whole.y, whole.cx, whole.cy}),
              (std::vector<LONG>{100, 200, 400, 300}))
        << "the frame's rectangle is the whole window, decoration and all";
    // Width 400 - 1 - 2 - 16 = 381, where 16 is the scroll bar, and height 300 - 5 - 20 = 275.
    SWP content = Place(client);
    EXPECT_EQ((std::vector<LONG>{content.x, content.y, content.cx, content.cy}),
              (std::vector<LONG>{1, 5, 400 - 1 - 2 - 16, 300 - 5 - 20}))
        << "the client fills the frame inside the decoration, beside its scroll bar";
    SWP bar = Place(WinWindowFromID(frame, FID_VERTSCROLL));
    // The bar ends at 398, against the right decoration of 2, so the client gives up the bar's
    // width and not the decoration.
    EXPECT_EQ(bar.x + bar.cx, 400 - 2);

    // Resized later, it keeps laying out with the desktop's widths.
    WinSetWindowPos(frame, 0, 0, 0, 500, 350, SWP_SIZE);
    content = Place(client);
    EXPECT_EQ((std::vector<LONG>{content.cx, content.cy}),
              (std::vector<LONG>{500 - 1 - 2 - 16, 350 - 5 - 20}));
}

TEST_F(DesktopFramesTest, ADialogGrowsUpwardsUntilItsTopControlStandsBelowATallerTitleBar) {
    HWND client = 0;
    HWND frame = Frame(FCF_TITLEBAR | FCF_DLGBORDER, &client);
    // Without the client the static control below is what decides how much room the title bar has.
    WinDestroyWindow(client);
    // A control whose top is 10 pels under the frame's top edge.
    HWND top = WinCreateWindow(frame, WC_STATIC, "", WS_VISIBLE, 10, 250, 100, 40, frame, HWND_TOP,
                               100, nullptr, nullptr);
    ASSERT_NE(top, 0u);
    ASSERT_TRUE(driver::SetFrameDecoration(frame, RECTL{1, 1, 1, 24}));
    // The control's top is at 250 + 40 = 290. A top decoration of 24 needs a height of 314, and
    // the frame has 300.
    SWP whole = Place(frame);
    EXPECT_EQ((std::vector<LONG>{whole.x, whole.y, whole.cx, whole.cy}),
              (std::vector<LONG>{100, 200, 400, 290 + 24}))
        << "14 pels taller, its lower left corner where it was";
    SWP control = Place(top);
    EXPECT_EQ(control.y, 250) << "controls keep their place from the frame's foot";

    // Room enough: the frame keeps its size.
    ASSERT_TRUE(driver::SetFrameDecoration(frame, RECTL{1, 1, 1, 20}));
    // 290 + 20 = 310 would do now, but the frame stays at 314: a smaller decoration doesn't shrink
    // it.
    EXPECT_EQ(Place(frame).cy, 290 + 24);
}

TEST_F(DesktopFramesTest, TheSystemValuesOfASizeBorderFollowTheDesktopsDecoration) {
    driver::SetSizeBorderDecoration(RECTL{1, 5, 1, 20});
    // The three values are read while the narrow decoration is set, and kept in locals because it
    // is put back before the checks.
    LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    LONG foot = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    // A frame sized for its client from the system values, as a program does.
    HWND client = 0;
    HWND frame = Frame(FCF_TITLEBAR | FCF_SIZEBORDER, &client);
    // 320 + 2 * 1 = 322 wide and 240 + 2 * 5 + 15 = 265 high. Less 1 and 1 across, and 5 and 20
    // up, that leaves 320 by 240.
    WinSetWindowPos(frame, 0, 0, 0, 320 + 2 * border, 240 + 2 * foot + title, SWP_SIZE);
    SWP content = Place(client);
    driver::SetSizeBorderDecoration(RECTL{4, 4, 4, 26});  // the layer's own again
    // The title value is 15, not 20: a program adds the foot's 5 twice, so the top width has to
    // come out as 5 + 15.
    EXPECT_EQ((std::vector<LONG>{border, foot, title}), (std::vector<LONG>{1, 5, 15}));
    EXPECT_EQ((std::vector<LONG>{content.x, content.y, content.cx, content.cy}),
              (std::vector<LONG>{1, 5, 320, 240}))
        << "the client gets exactly the size the program sized the frame for";
}

TEST_F(DesktopFramesTest, OnlyAFrameTakesADecoration) {
    HWND client = 0;
    Frame(FCF_TITLEBAR, &client);
    // The client is a real window but no frame; the handle after it belongs to no window. Both are
    // refused with FALSE.
    EXPECT_FALSE(driver::SetFrameDecoration(client, RECTL{1, 1, 1, 20}));
    EXPECT_FALSE(driver::SetFrameDecoration(0xDEAD, RECTL{1, 1, 1, 20}));
}

TEST_F(DesktopFramesTest, AWheelNotchIsALineStepOfTheFramesScrollBar) {
    HWND client = 0;
    Frame(FCF_TITLEBAR | FCF_SIZEBORDER | FCF_VERTSCROLL, &client);
    struct Turn {
        LONG notches;
        std::vector<USHORT> commands;
    };
    // Positive notches scroll up and negative ones down, one command per notch: -3 gives three
    // SB_LINEDOWN.
    for (const Turn& turn :
         {Turn{1, {SB_LINEUP}}, Turn{-3, {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN}}}) {
        SCOPED_TRACE(turn.notches);
        scrolled.clear();
        // The wheel is turned over the client, yet the step is that of the scroll bar beside it in
        // the frame.
        ASSERT_TRUE(driver::TurnWheel(client, turn.notches));
        // The commands may still be on their way when TurnWheel returns, so messages are run until
        // the expected number has come.
        ASSERT_TRUE(RunUntil([&] { return scrolled.size() == turn.commands.size(); }));
        EXPECT_EQ(scrolled, turn.commands);
    }
    HWND plain = 0;
    Frame(FCF_TITLEBAR, &plain);
    EXPECT_FALSE(driver::TurnWheel(plain, 1)) << "nothing to scroll without a scroll bar";
}

TEST_F(DesktopFramesTest, ThePointerReachesThePresenterAtOnceAndABoxShowsTheArrow) {
    std::vector<HPOINTER> shown;
    // The listener holds a reference to the local vector, so it must be taken off before the test
    // returns.
    driver::SetPointerListener([&](HPOINTER pointer) { shown.push_back(pointer); });
    HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
    ASSERT_NE(wait, 0u);
    ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, wait));
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
    // The refused handle must not reach the listener either: the list compared at the end has no
    // entry for it.
    EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, 0x4711)) << "not a pointer";
    // A box the long call puts up waits for the user with the arrow.
    driver::AnswerMessageBox(MBID_OK);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Connected?", "Velmora", 0, MB_OK);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait) << "the call's pointer comes back after";
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    driver::SetPointerListener(nullptr);
    // In order: the wait pointer set above, the arrow as the box goes up, the wait pointer as it
    // closes, and the arrow set last.
    EXPECT_EQ(shown, (std::vector<HPOINTER>{wait, SPTR_ARROW, wait, SPTR_ARROW}));
}

}  // namespace
}  // namespace velmora::win::testing
