// The keyboard alone through the X server (xdotool under Xvfb), Qt and the
// presenter into the layer, on the sample's notebook and its modal
// settings dialog: Tab stops and radio groups, the notebook's tabs and
// page-turn buttons, its mnemonics and Ctrl+PgUp/PgDn, a mnemonic the shown
// page shares with a tab, Esc and Return in a dialog.
#include <gtest/gtest.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>
#include <velmora/win_presenter.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <thread>

#include "sample_app.h"
#include "sample_ids.h"

namespace {

namespace win = velmora::win;
namespace driver = velmora::win::driver;
using namespace velmora::sample;

bool Keys(const std::string& keys) {
    return std::system(("xdotool key " + keys).c_str()) == 0;
}

template <typename Read>
auto InGui(Read read) {
    decltype(read()) result{};
    QMetaObject::invokeMethod(
        qApp, [&] { result = read(); }, Qt::BlockingQueuedConnection);
    return result;
}

bool FocusIs(HWND hwnd) {
    return driver::WaitUntil([&] { return WinQueryFocus(HWND_DESKTOP) == hwnd; });
}

ULONG TopPage(const SampleApp& app) {
    return driver::Notebook(app.notebook).topPage;
}

ULONG PageId(const SampleApp& app, size_t index) {
    return driver::Notebook(app.notebook).pages.at(index).id;
}

void UseTheKeyboard(SampleApp& app) {
    ASSERT_TRUE(driver::WaitUntil([&] { return app.optionsPage != 0; })) << "the pages came";
    HWND page = app.cameraPage;
    auto control = [&](ULONG id) { return driver::Control(page, id); };
    WId window = 0;
    ASSERT_TRUE(driver::WaitUntil([&] {
        window = InGui([&] {
            QWidget* frame = QApplication::activeWindow();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && widget->windowTitle() == "Velmora") frame = widget;
            }
            return frame != nullptr ? frame->winId() : WId{0};
        });
        return window != 0 && WinQueryFocus(HWND_DESKTOP) == control(kStart);
    })) << "the main window is shown with the focus on Start";
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + std::to_string(window)).c_str()), 0);

    // Back over the port group (one stop) to the list; COM1 by the arrows.
    // One key at a time, each after the last one's move, as a person types.
    ASSERT_TRUE(Keys("shift+Tab"));
    EXPECT_TRUE(FocusIs(control(kCom1)));
    ASSERT_TRUE(Keys("shift+Tab"));
    EXPECT_TRUE(FocusIs(control(kCameraList)));
    ASSERT_TRUE(Keys("Tab"));
    EXPECT_TRUE(FocusIs(control(kCom1)));
    ASSERT_TRUE(Keys("Down"));
    EXPECT_TRUE(FocusIs(control(kCom1 + 1)));
    ASSERT_TRUE(Keys("Up"));
    EXPECT_TRUE(FocusIs(control(kCom1)));
    EXPECT_TRUE(driver::WaitUntil([&] { return driver::CheckState(page, kCom1) == 1; }));
    EXPECT_EQ(driver::CheckState(page, kCom1 + 1), 0) << "Down checked COM2, Up COM1 again";

    // Past End the notebook's tabs (the sample has no minor pages, so no
    // page-turn buttons), then the page again; the arrows turn the tabs.
    ASSERT_TRUE(Keys("Tab"));
    EXPECT_TRUE(FocusIs(control(kStart)));
    ASSERT_TRUE(Keys("Tab"));
    EXPECT_TRUE(FocusIs(control(kEnd)));
    ASSERT_TRUE(Keys("Tab"));
    EXPECT_TRUE(FocusIs(app.notebook)) << "the notebook's tabs are the stop after End";
    ASSERT_TRUE(driver::WaitUntil(
        [] { return InGui([] { return QApplication::focusWidget()->inherits("QTabBar"); }); }));
    ASSERT_TRUE(Keys("Tab"));
    EXPECT_TRUE(FocusIs(control(kCameraList))) << "from the tabs into the page";
    ASSERT_TRUE(Keys("shift+Tab"));
    EXPECT_TRUE(FocusIs(app.notebook));
    ASSERT_TRUE(driver::WaitUntil(
        [] { return InGui([] { return QApplication::focusWidget()->inherits("QTabBar"); }); }));
    ASSERT_TRUE(Keys("Right"));
    EXPECT_TRUE(driver::WaitUntil([&] { return TopPage(app) == PageId(app, 1); }))
        << "Right on the tabs turned to the next one";
    ASSERT_TRUE(Keys("ctrl+Prior"));
    EXPECT_TRUE(driver::WaitUntil([&] { return TopPage(app) == PageId(app, 0); }));
    ASSERT_TRUE(Keys("ctrl+Next"));
    EXPECT_TRUE(driver::WaitUntil([&] { return TopPage(app) == PageId(app, 1); }));

    // A mnemonic of the shown page's control wins over a tab's: Alt+C on
    // the options page checks "(~C)" and stays; from the camera page Alt+O
    // is the options tab, but on the options page the "(~O)" button.
    ASSERT_EQ(driver::CheckState(app.optionsPage, kSharedFormat), 1);
    ASSERT_TRUE(Keys("alt+o"));
    EXPECT_TRUE(
        driver::WaitUntil([&] { return driver::CheckState(app.optionsPage, kOwnFormat) == 1; }));
    ASSERT_TRUE(Keys("alt+c"));
    EXPECT_TRUE(
        driver::WaitUntil([&] { return driver::CheckState(app.optionsPage, kSharedFormat) == 1; }));
    EXPECT_EQ(TopPage(app), PageId(app, 1)) << "the camera tab's C did not turn the page";
    ASSERT_TRUE(Keys("ctrl+Prior"));
    ASSERT_TRUE(driver::WaitUntil([&] { return TopPage(app) == PageId(app, 0); }));
    ASSERT_TRUE(Keys("alt+o"));
    EXPECT_TRUE(driver::WaitUntil([&] { return TopPage(app) == PageId(app, 1); }))
        << "the camera page has no O: Alt+O is the options tab";
    ASSERT_TRUE(Keys("ctrl+Prior"));
    ASSERT_TRUE(driver::WaitUntil([&] { return TopPage(app) == PageId(app, 0); }));

    // The settings dialog (Ctrl+Insert): Esc cancels it, Return presses OK,
    // and the keyboard is back where it was.
    for (const char* key : {"Escape", "Return"}) {
        size_t before = driver::DialogsRun().size();
        HWND focus = WinQueryFocus(HWND_DESKTOP);
        ASSERT_TRUE(Keys("ctrl+Insert"));
        ASSERT_TRUE(driver::WaitUntil([] {
            return InGui([] {
                QWidget* active = QApplication::activeWindow();
                return active != nullptr && active->windowTitle() == "File Setting";
            });
        })) << "File Setting came and took the keyboard";
        ASSERT_TRUE(Keys(key));
        ASSERT_TRUE(driver::WaitUntil([&] { return driver::DialogsRun().size() > before; }))
            << key << " ended File Setting";
        EXPECT_EQ(driver::DialogsRun().back().result,
                  std::string(key) == "Escape" ? ULONG{DID_CANCEL} : ULONG{DID_OK});
        EXPECT_TRUE(FocusIs(focus)) << "the focus is back where it was after " << key;
    }
}

TEST(XKeyboard, TheSampleCanBeUsedWithTheKeyboardAlone) {
    int argc = 1;
    char name[] = "window_x_tests";
    char* argv[] = {name, nullptr};
    int result = velmora::presenter::RunWithPresenter(argc, argv, [] {
        SampleApp app;
        app.hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(app.hab, 0);
        if (!CreateMainWindow(app)) return 1;
        std::thread user([&app] {
            UseTheKeyboard(app);
            WinPostMsg(app.client, WM_QUIT, 0, 0);
        });
        QMSG message;
        while (WinGetMsg(app.hab, &message, 0, 0, 0)) WinDispatchMsg(app.hab, &message);
        user.join();
        WinDestroyWindow(app.frame);
        WinDestroyMsgQueue(hmq);
        WinTerminate(app.hab);
        return 0;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
