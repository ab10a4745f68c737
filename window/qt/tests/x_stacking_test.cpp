// Two overlapping picture windows blitted by direct video, raised in turn
// by the program: the real screen (captured from the X server) shows the
// raised one whole over the other, with no hole where the layer clipped.
#include <gtest/gtest.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>
#include <velmora/win_presenter.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <string>
#include <thread>

#include "viewer_picture.h"

namespace {

namespace win = velmora::win;
using velmora::sample::ViewerPicture;

// One picture per client window, kept in its window word.
MRESULT PictureProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto* picture = static_cast<ViewerPicture*>(WinQueryWindowPtr(hwnd, QWL_USER));
    if (msg == WM_VRNENABLED && picture != nullptr) {
        velmora::sample::BlitViewerPicture(hwnd, *picture);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

QImage CaptureScreen() {
    std::string file = std::string(VELMORA_SCREENSHOTS) + "/stacking-xvfb.png";
    if (std::system(("import -window root " + file).c_str()) != 0) return {};
    return QImage(QString::fromStdString(file));
}

// The screen point (top-left origin) inside both windows, and which of the
// two pictures it shows: red grows to the right of a picture, green
// upwards, and the point lies far right in the lower window A, far left in B.
constexpr int kX = 280, kY = 768 - 340;

void RaiseInTurn(HWND frameA, HWND frameB) {
    for (HWND top : {frameA, frameB, frameA}) {
        WinSetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
        ASSERT_TRUE(win::driver::WaitForIdle(top));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));  // reaches the screen
        QImage screen = CaptureScreen();
        ASSERT_FALSE(screen.isNull()) << "import -window root";
        QColor pel = screen.pixelColor(kX, kY);
        SCOPED_TRACE(top == frameA ? "A raised" : "B raised");
        EXPECT_FALSE(pel.red() > 240 && pel.green() > 240 && pel.blue() > 240)
            << "a white hole where the layer clipped the lower window";
        if (top == frameA) {
            EXPECT_GT(pel.red(), pel.green() + 60) << "A's right side shows";
        } else {
            EXPECT_GT(pel.green(), pel.red() + 60) << "B's left side shows";
        }
    }
}

TEST(XStacking, OverlappingPicturesPaintAsTheyAreStacked) {
    int argc = 1;
    char name[] = "window_x_tests";
    char* argv[] = {name, nullptr};
    int result = velmora::presenter::RunWithPresenter(argc, argv, [] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "X_PICTURE", PictureProc, 0, 4);
        ViewerPicture pictures[2];
        HWND frames[2] = {0, 0};
        const POINTL at[2] = {{100, 300}, {220, 200}};
        for (int i = 0; i < 2; ++i) {
            ULONG flags = 0;
            HWND client = 0;
            frames[i] = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "X_PICTURE", "", WS_VISIBLE, 0,
                                           0, &client);
            EXPECT_TRUE(velmora::sample::MakeViewerPicture(pictures[i]));
            WinSetWindowPtr(client, QWL_USER, &pictures[i]);
            WinSetVisibleRegionNotify(client, TRUE);
            WinSetWindowPos(frames[i], HWND_TOP, at[i].x, at[i].y, 240, 180,
                            SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
        }
        std::thread user([&] {
            RaiseInTurn(frames[0], frames[1]);
            WinPostQueueMsg(hmq, WM_QUIT, 0, 0);
        });
        QMSG message;
        while (WinGetMsg(hab, &message, 0, 0, 0)) WinDispatchMsg(hab, &message);
        user.join();
        for (int i = 0; i < 2; ++i) {
            WinDestroyWindow(frames[i]);
            velmora::sample::FreeViewerPicture(pictures[i]);
        }
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        return 0;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
