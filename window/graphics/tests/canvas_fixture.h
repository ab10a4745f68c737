// A frame with a client window whose painting a test chooses, and readers
// of the client's backing image.
#pragma once

#include <velmora/win_surface.h>

#include <functional>

#include "window_fixture.h"

namespace velmora::win::testing {

class CanvasTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        Painter() = nullptr;
        ASSERT_TRUE(WinRegisterClass(hab, "TEST_CANVAS", CanvasProc, 0, 4));
        ULONG flags = FCF_TITLEBAR;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TEST_CANVAS", "Canvas", WS_VISIBLE, 0,
                                   0, &client);
        ASSERT_NE(frame, 0u);
    }
    void TearDown() override {
        WinDestroyWindow(frame);
        Painter() = nullptr;
        WindowTest::TearDown();
    }

    // Places the frame so that the client is `width` x `height` at the
    // desktop position, shows it and runs the painting that follows.
    void ShowClient(LONG x, LONG y, LONG width, LONG height) {
        LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
        WinSetWindowPos(frame, HWND_TOP, x, y, width, height + title,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
        RECTL rect;
        WinQueryWindowRect(client, &rect);
        ASSERT_EQ(rect.xRight, width) << "a frame of title bar only leaves the client the rest";
        ASSERT_EQ(rect.yTop, height);
        driver::Pump();
    }

    uint32_t Pel(LONG x, LONG y) const { return BackingImage(client).At(x, y) & 0xFFFFFF; }

    static std::function<void(HWND, HPS, const RECTL&)>& Painter() {
        static std::function<void(HWND, HPS, const RECTL&)> painter;
        return painter;
    }

    static MRESULT CanvasProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        RECTL update;
        HPS hps = WinBeginPaint(hwnd, 0, &update);
        if (Painter()) Painter()(hwnd, hps, update);
        WinEndPaint(hps);
        return 0;
    }

    HWND frame = 0;
    HWND client = 0;
};

}  // namespace velmora::win::testing
