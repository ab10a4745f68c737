// A user's keys and mouse buttons through the X server (xdotool under
// Xvfb), Qt and the presenter into the layer: every accelerator of the
// picture and thumbnail windows' tables, and a double click as the host
// orders it.
#include <gtest/gtest.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>
#include <velmora/win_presenter.h>

#include <QApplication>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace win = velmora::win;

// Not 3 or 513: the sample's resources, linked for the stacking test, use those.
constexpr ULONG kFrameId = 3003;

// The keys of the thumbnail window's table 3 and the picture window's 513.
const ACCEL kKeys[] = {
    {AF_CHAR | AF_CONTROL, 'S', 772},
    {AF_CHAR | AF_CONTROL, 's', 772},
    {AF_CHAR | AF_CONTROL, 'V', 775},
    {AF_CHAR | AF_CONTROL, 'v', 775},
    {AF_CHAR | AF_CONTROL, '/', 777},
    {AF_CHAR | AF_CONTROL, '\\', 778},
    {AF_CHAR | AF_CONTROL, 'C', 779},
    {AF_CHAR | AF_CONTROL, 'c', 779},
    {AF_CHAR | AF_CONTROL, '2', 517},
    {AF_CHAR | AF_CONTROL, '1', 518},
    {AF_CHAR | AF_CONTROL, 'H', 519},
    {AF_CHAR | AF_CONTROL, 'h', 519},
    {AF_VIRTUALKEY | AF_CONTROL, VK_INSERT, 521},
    {AF_CHAR | AF_CONTROL, 'I', 520},
    {AF_CHAR | AF_CONTROL, 'i', 520},
};
// The table's id is the frame's id, which is how FCF_ACCELTABLE finds it for the window created
// below.
const ACCELTABLEROW kTables[] = {{kFrameId, VELMORA_ROWS(kKeys)}};
const RESOURCESET kResources = {nullptr, 0, nullptr, 0, VELMORA_ROWS(kTables), nullptr, 0};

// Guards both lists: the window procedure fills them while the test's own thread reads them.
std::mutex seenMutex;
std::vector<ULONG> commands;
std::vector<ULONG> buttons;

// Notes command ids and button 1 messages in order of arrival. Button messages are answered TRUE
// and not passed on to the default procedure.
MRESULT Recording(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    std::lock_guard lock(seenMutex);
    switch (msg) {
        case WM_COMMAND:
            commands.push_back(SHORT1FROMMP(mp1));
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1CLICK:
        case WM_BUTTON1DBLCLK:
            buttons.push_back(msg);
            return MRFROMLONG(TRUE);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Runs `read` on the thread that owns qApp and waits for its result, since widgets may be touched
// only there. The wait is what keeps the captured references valid. Calling it from the GUI thread
// itself would deadlock.
template <typename Read>
auto InGui(Read read) {
    decltype(read()) result{};
    QMetaObject::invokeMethod(
        qApp, [&] { result = read(); }, Qt::BlockingQueuedConnection);
    return result;
}

bool Xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

// Takes the list by reference so that the copying happens under the lock; callers then compare a
// list that can no longer change.
template <typename Seen>
std::vector<ULONG> Copy(const Seen& seen) {
    std::lock_guard lock(seenMutex);
    return seen;
}

// Runs on the second thread. A failed ASSERT returns from here early, and the caller still posts
// WM_QUIT.
void UseTheKeyboardAndMouse(HWND client) {
    WId window = 0;
    ASSERT_TRUE(win::driver::WaitUntil([&] {
        window = InGui([&] {
            // The client's widget is found by its object name, the handle in hexadecimal: handle
            // 0x1a would be "hwnd-1a".
            QString name = QString("hwnd-%1").arg(client, 0, 16);
            for (QWidget* widget : QApplication::allWidgets()) {
                if (widget->objectName() == name && widget->isVisible()) {
                    widget->setFocus();
                    // xdotool needs an X window to focus, so the id is the top-level window's,
                    // while the Qt focus was set on the client inside it.
                    return widget->window()->winId();
                }
            }
            return WId{0};
        });
        return window != 0;
    })) << "the client is shown";
    std::string id = std::to_string(window);
    // --sync waits for the focus change, so the keys that follow do not go to another window.
    ASSERT_TRUE(Xdotool("windowfocus --sync " + id));

    ASSERT_TRUE(
        Xdotool("key --delay 20 ctrl+s ctrl+shift+s ctrl+v ctrl+slash ctrl+backslash "
                "ctrl+c ctrl+2 ctrl+1 ctrl+h ctrl+Insert ctrl+i"));
    // Eleven keystrokes give eleven commands. 772 comes twice because Ctrl+S and Ctrl+Shift+S
    // match the table's separate 's' and 'S' rows.
    const std::vector<ULONG> expected{772, 772, 775, 777, 778, 779, 517, 518, 519, 521, 520};
    // Waiting for "at least" this many ends on a surplus too; the exact comparison after it then
    // reports that.
    EXPECT_TRUE(win::driver::WaitUntil([&] { return Copy(commands).size() >= expected.size(); }));
    EXPECT_EQ(Copy(commands), expected);

    ASSERT_TRUE(Xdotool("mousemove --window " + id + " 60 60 click --repeat 2 --delay 80 1"));
    // The second press arrives as DBLCLK in place of DOWN, and its release brings no second CLICK,
    // hence five messages rather than six.
    const std::vector<ULONG> doubleClick{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK,
                                         WM_BUTTON1DBLCLK, WM_BUTTON1UP};
    EXPECT_TRUE(win::driver::WaitUntil([&] { return Copy(buttons).size() >= 5; }));
    EXPECT_EQ(Copy(buttons), doubleClick) << "one click and one double click";
}

TEST(XInput, AcceleratorKeysAndADoubleClickArriveAsTheHostSendsThem) {
    // Registered before the frame is created, because creation with FCF_ACCELTABLE needs the
    // table.
    ASSERT_TRUE(WinRegisterResources(&kResources));
    int argc = 1;
    char name[] = "window_x_tests";
    char* argv[] = {name, nullptr};
    int result = velmora::presenter::RunWithPresenter(argc, argv, [] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "X_INPUT", Recording, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_ACCELTABLE;
        HWND client = 0;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "X_INPUT", "Keys",
                                        WS_VISIBLE, 0, kFrameId, &client);
        WinSetWindowPos(frame, HWND_TOP, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        std::thread user([client] {
            UseTheKeyboardAndMouse(client);
            // Posted whether or not the checks passed, as this is what ends the loop below.
            WinPostMsg(client, WM_QUIT, 0, 0);
        });
        QMSG message;
        while (WinGetMsg(hab, &message, 0, 0, 0)) WinDispatchMsg(hab, &message);
        // The thread still sends input and posts to the client, so the frame must outlive it.
        user.join();
        WinDestroyWindow(frame);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        return 0;
    });
    EXPECT_EQ(result, 0);
    WinUnregisterResources(&kResources);
}

}  // namespace
