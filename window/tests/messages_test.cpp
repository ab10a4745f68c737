/*
 * Checks sending, posting and filtered retrieval of messages, within one thread and across
 * threads. One window procedure serves all the windows: it answers a question by sending another
 * to the global partner window, and stores notes in a global vector. WindowThread runs a second
 * message loop for as long as the object lives, so leaving its scope ends the thread. A test has
 * to set partner before it sends UM_ASK, since the answer depends on it.
 */
#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

constexpr ULONG UM_ASK = WM_USER + 1;
constexpr ULONG UM_ASK_BACK = WM_USER + 2;
constexpr ULONG UM_NOTE = WM_USER + 3;

std::vector<ULONG> notes;
// Where UM_ASK sends its counter-question. Read on the thread whose window is asked, so it is set
// before the question goes out.
HWND partner = 0;

// Answers UM_ASK by asking its partner back, synchronously, before replying.
MRESULT AskingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case UM_ASK:
            // With mp1 = 4 the partner returns 4 * 10 = 40 and the sender gets 41. The extra 1
            // proves that the answer went through both windows.
            return WinSendMsg(partner, UM_ASK_BACK, mp1, 0) + 1;
        case UM_ASK_BACK:
            return mp1 * 10;
        case UM_NOTE:
            notes.push_back(LONGFROMMP(mp1));
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

HWND CreateObjectWindow(HAB hab) {
    WinRegisterClass(hab, "ASKING", AskingProc, 0, 0);
    return WinCreateWindow(HWND_OBJECT, "ASKING", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr,
                           nullptr);
}

// A thread with its own queue and window, running its loop until WM_QUIT.
struct WindowThread {
    // Declared before the thread because members are initialised in this order, and the thread
    // uses the promise as soon as it starts.
    std::promise<HWND> created;
    std::thread thread{[this] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        created.set_value(CreateObjectWindow(hab));
        QMSG message;
        while (WinGetMsg(hab, &message, 0, 0, 0)) WinDispatchMsg(hab, &message);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }};
    // Blocks until the new thread has created its window, so a constructed WindowThread has a
    // handle ready to use.
    HWND window = created.get_future().get();

    // WM_QUIT ends the loop, and the join waits for the thread's clean-up, so queue and window are
    // gone when this returns.
    ~WindowThread() {
        WinPostMsg(window, WM_QUIT, 0, 0);
        thread.join();
    }
};

using MessagesTest = WindowTest;

TEST_F(MessagesTest, SendsBetweenTwoThreadsBothWaysDoNotDeadlock) {
    HWND local = CreateObjectWindow(hab);
    WindowThread other;
    // The other thread's answer needs a send back to this thread while this
    // thread waits for it; and the other way round at the same time.
    partner = local;
    // While it waits here, this thread must still serve UM_ASK_BACK for its own window, or both
    // threads would wait forever.
    EXPECT_EQ(WinSendMsg(other.window, UM_ASK, 4, 0), 41u);
    std::atomic<MRESULT> fromOther{0};
    partner = other.window;
    // A third thread asks the same window at the same time; its 3 comes back as 30, apart from the
    // 51 expected below.
    std::thread asker([&] { fromOther = WinSendMsg(other.window, UM_ASK_BACK, 3, 0); });
    EXPECT_EQ(WinSendMsg(local, UM_ASK, 5, 0), 51u);  // same thread: a direct call
    asker.join();
    EXPECT_EQ(fromOther, 30u);
}

TEST_F(MessagesTest, PostedMessagesArriveInOrderAndQuitEndsTheLoop) {
    notes.clear();
    HWND window = CreateObjectWindow(hab);
    for (ULONG i = 1; i <= 5; ++i) WinPostMsg(window, UM_NOTE, i, 0);
    WinPostMsg(window, WM_QUIT, 0, 0);
    // Posted behind WM_QUIT: the loop must stop before it, so 99 may not show up in notes.
    WinPostMsg(window, UM_NOTE, 99, 0);
    QMSG message;
    int loops = 0;
    while (WinGetMsg(hab, &message, 0, 0, 0)) {
        WinDispatchMsg(hab, &message);
        // Keeps a loop that runs past WM_QUIT from going on without end.
        ASSERT_LT(++loops, 20);
    }
    EXPECT_EQ(message.msg, static_cast<ULONG>(WM_QUIT));
    EXPECT_EQ(notes, (std::vector<ULONG>{1, 2, 3, 4, 5}));
    ASSERT_TRUE(WinPeekMsg(hab, &message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(LONGFROMMP(message.mp1), 99) << "what came after WM_QUIT is still queued";

    WinSendMsg(window, WM_CLOSE, 0, 0);  // the default posts WM_QUIT
    EXPECT_FALSE(WinGetMsg(hab, &message, 0, 0, 0));
}

TEST_F(MessagesTest, FilteredRetrievalLeavesOtherMessagesQueued) {
    HWND window = CreateObjectWindow(hab);
    WinPostMsg(window, UM_NOTE, 1, 0);
    WinPostMsg(window, UM_ASK_BACK, 2, 0);
    QMSG message;
    // With first and last both UM_ASK_BACK, the second message is taken ahead of the first, which
    // must still be there for the unfiltered call.
    ASSERT_TRUE(WinPeekMsg(hab, &message, 0, UM_ASK_BACK, UM_ASK_BACK, PM_REMOVE));
    EXPECT_EQ(LONGFROMMP(message.mp1), 2);
    ASSERT_TRUE(WinPeekMsg(hab, &message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.msg, UM_NOTE);
    EXPECT_FALSE(WinPeekMsg(hab, &message, 0, 0, 0, PM_REMOVE));
}

TEST_F(MessagesTest, WindowsOfAnEndedThreadTakeNoMessages) {
    HWND gone = 0;
    {
        WindowThread other;
        gone = other.window;
    }
    EXPECT_FALSE(WinPostMsg(gone, UM_NOTE, 1, 0));
    // A living window would answer 1 * 10 = 10, so 0 can only mean that nobody handled it.
    EXPECT_EQ(WinSendMsg(gone, UM_ASK_BACK, 1, 0), 0u);
    EXPECT_FALSE(WinIsWindow(hab, gone));
}

TEST_F(MessagesTest, AThreadHasOneAnchorBlockAndWindowsNeedAQueue) {
    // The fixture has already initialised this thread, so a second anchor block is refused.
    EXPECT_EQ(WinInitialize(0), 0u);
    std::thread([] {
        HAB own = WinInitialize(0);
        // The class is registered first, so that the missing queue is what makes the creation
        // below fail.
        WinRegisterClass(own, "ASKING", AskingProc, 0, 0);
        EXPECT_EQ(WinCreateWindow(HWND_OBJECT, "ASKING", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr,
                                  nullptr),
                  0u);
        WinTerminate(own);
    }).join();
}

}  // namespace
}  // namespace velmora::win::testing
