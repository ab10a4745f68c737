// The picture page every module shows, headless: the controls it enables for
// a count and the runs it asks velmora for; and the transfers' own cancels.
#include "velmora/picture_page.h"

#include <gtest/gtest.h>
#include <velmora/access_module.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "velmora/module_page.h"
#include "velmora/transfer_cancels.h"

namespace velmora {
namespace {

namespace driver = win::driver;

constexpr ULONG kPageId = 257;
// Must stay above kDialogs, which stores kRows.data(): objects of one source file are initialised
// in the order they are defined.
const PicturePageRows kRows = PicturePageTemplate(kPageId, "count");
const DLGTABLE kDialogs[] = {
    {kPageId, "", 0, 0, 220, 160, 0, 0, kRows.data(), static_cast<ULONG>(kRows.size())}};
const RESOURCESET kResources = {VELMORA_ROWS(kDialogs), nullptr, 0, nullptr, 0, nullptr, 0};

struct Asked {
    ULONG msg;
    MPARAM mp1;
};
std::vector<Asked> asked;  // runs velmora's main client was asked for
// Global because PageProc is a plain function and gets no fixture; SetUp replaces it for each
// test.
PicturePage page;          // the page under test, as its procedure sees it

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == UM_SHOWPICTURES || msg == UM_SHOWTHUMBNAILS) {
        asked.push_back({msg, mp1});
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT PageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Taken from every message, so the handle is already set when UM_INIT reaches
    // PicturePageStart.
    page.page = hwnd;
    if (msg == UM_INIT) {
        PicturePageStart(page, "counted");
        return 0;
    }
    if (PicturePageMessage(page, msg, mp1)) return 0;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Gives each test a reset driver, an empty list of asked runs and a stand-alone main client. The
// page itself is opened by the test through Open, because the count and lock target differ.
class PicturePageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver::Reset();
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "TestMainClient", ClientProc, 0, 4);
        asked.clear();
        // A new value also clears the count and lock target the previous test left behind.
        page = PicturePage{PicturePageIds{kPageId}};
        page.mainClient = WinCreateWindow(HWND_OBJECT, "TestMainClient", "", 0, 0, 0, 0, 0, 0,
                                          HWND_TOP, 2, nullptr, nullptr);
    }
    void TearDown() override {
        // The windows' page goes before the message queue, and the queue before the anchor block
        // it was created with.
        if (page.page != 0) WinDestroyWindow(page.page);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    void Open(LONG count) {
        // Set before UM_INIT is sent, since PageProc hands the global page, count included, to
        // PicturePageStart.
        page.count = count;
        HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, PageProc, 0, kPageId, nullptr);
        // A failed assertion here returns from Open only; the calling test carries on.
        ASSERT_NE(dialog, 0u);
        WinShowWindow(dialog, TRUE);
        WinSendMsg(dialog, UM_INIT, 0, 0);
    }
    // Index i stands for id 259 + i, so index 4 is 263, the single picture button, and index 12 is
    // 271, the range thumbnails button.
    std::vector<bool> Enabled() {
        std::vector<bool> states;
        for (ULONG id = kPageId + 2; id <= kPageId + 15; ++id)
            states.push_back(driver::IsEnabled(WinWindowFromID(page.page, id)));
        return states;
    }

    HAB hab = 0;
    HMQ hmq = 0;
};

// Each count is taken through start, run and end of run. With 0 pictures only id 261 stays enabled
// and no run is tried; with 1 the single group opens but the range group stays shut; with 4 both
// open, while the range spins (267 to 270) wait for Part.
TEST_F(PicturePageTest, FollowsThePictureCount) {
    const std::vector<bool> none(14, false);
    struct Case {
        LONG count;
        std::vector<bool> enabled;  // 259..272 at start and after a run
        ULONG button;               // a run asked for, and the pictures it asks
        ULONG msg;
        MPARAM range;
    };
    // The last two rows ask by different buttons: 257 + 6 is the single picture button and asks
    // for picture 1 alone, first and last both 1; 257 + 14 is the range thumbnails button and asks
    // for 1 to 4, the whole count.
    const Case cases[] = {
        {0,
         {false, false, true, false, false, false, false, false, false, false, false, false, false,
          false},
         0,
         0,
         0},
        {1,
         {true, true, true, true, true, false, false, false, false, false, false, false, false,
          false},
         kPageId + 6,
         UM_SHOWPICTURES,
         AM_MP_PAIR(1, 1)},
        {4,
         {true, true, true, true, true, true, true, true, false, false, false, false, true, true},
         kPageId + 14,
         UM_SHOWTHUMBNAILS,
         AM_MP_PAIR(1, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Open(c.count);
        EXPECT_EQ(driver::Text(WinWindowFromID(page.page, kPageId + 1)), "counted");
        EXPECT_EQ(Enabled(), c.enabled);
        if (c.button != 0) {
            ASSERT_TRUE(driver::Click(page.page, c.button));
            driver::Pump();
            // Asserted rather than expected, because the next lines read asked[0].
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].msg, c.msg);
            EXPECT_EQ(asked[0].mp1, c.range);
            EXPECT_EQ(Enabled(), none) << "locked during the run";
            // ClientProc only records a run and never reports its end, so the test sends that
            // message itself.
            WinSendMsg(page.page, UM_RUNDONE, 0, 0);
            EXPECT_EQ(Enabled(), c.enabled) << "enabled again after the run";
        }
        WinDestroyWindow(page.page);
        // Cleared after the destruction, as any message PageProc gets meanwhile writes the handle
        // back; left set, TearDown would destroy the window a second time.
        page.page = 0;
        asked.clear();
    }
}

TEST_F(PicturePageTest, APartOfTheRangeIsAskedAndTheLockGoesWhereThePageSays) {
    HWND other = WinCreateWindow(HWND_OBJECT, "TestMainClient", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 3,
                                 nullptr, nullptr);
    // This window's procedure passes UM_LOCKCONTROLS to the default one, so a lock sent there
    // changes nothing on the page under test.
    page.lockTarget = other;
    Open(5);
    // Part comes first because the range spins start disabled.
    ASSERT_TRUE(driver::Click(page.page, kPageId + 9));  // Part
    ASSERT_TRUE(driver::SetSpinValue(page.page, kPageId + 10, 2));
    ASSERT_TRUE(driver::SetSpinValue(page.page, kPageId + 12, 4));
    ASSERT_TRUE(driver::Click(page.page, kPageId + 15));
    driver::Pump();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].msg, ULONG{UM_SHOWPICTURES});
    // With 5 pictures, 2 and 4 differ from both ends of the full range, so a spin that was ignored
    // would show up as 1 or 5.
    EXPECT_EQ(asked[0].mp1, AM_MP_PAIR(2, 4));
    EXPECT_TRUE(driver::IsEnabled(WinWindowFromID(page.page, kPageId + 15)))
        << "the lock went to the other page, not this one";
}

TEST_F(PicturePageTest, AModulePageRelaysARunToVelmoraAndCancelsOnePicturesTransfer) {
    TransferCancels transfers;
    // Both sit on this thread and are destroyed in reverse, two before one, which puts the
    // thread's current transfer back step by step.
    TransferCancels::Transfer one(transfers, 1), two(transfers, 2);
    const ModulePage modulePage{page.mainClient, transfers};
    EXPECT_TRUE(ModulePageMessage(modulePage, UM_SHOWPICTURES, AM_MP_PAIR(2, 5), 0));
    // The relay is posted, not sent, so ClientProc records nothing until the queue is pumped.
    driver::Pump();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].mp1, AM_MP_PAIR(2, 5)) << "unchanged";
    EXPECT_TRUE(ModulePageMessage(modulePage, UM_CANCEL, MPFROMSHORT(2), 0));
    EXPECT_FALSE(one.Cancelled());
    EXPECT_TRUE(two.Cancelled());
    // Queries are not among the shared messages; false tells the page to answer by itself.
    EXPECT_FALSE(ModulePageMessage(modulePage, UM_QUERY, AM_MP_PAIR(Q_COUNT, 0), 0));
}

// Transfers registered for pictures 1, 2 and 2 again (a thumbnail and a
// picture of one number), and a cancel: which of them stop.
TEST(TransferCancels, ACancelStopsOnlyTheTransfersOfItsPicture) {
    struct Case {
        ULONG cancel;
        std::vector<bool> cancelled;
    };
    // Picture 7 matches no transfer, so no flag is set and the cancel is merely kept for a
    // transfer that might begin soon.
    const Case cases[] = {
        {2, {false, true, true}},
        {1, {true, false, false}},
        {0, {true, true, true}},
        {7, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancel);
        // New for each case, since a set flag is never cleared. Declared before the transfers
        // because their destructors still lock its mutex and leave its list.
        TransferCancels cancels;
        TransferCancels::Transfer one(cancels, 1), two(cancels, 2), again(cancels, 2);
        cancels.Cancel(c.cancel);
        EXPECT_EQ((std::vector<bool>{one.Cancelled(), two.Cancelled(), again.Cancelled()}),
                  c.cancelled);
    }
}

// Cancel(3) finds nothing running and is kept. The first transfer of 3 begins within the second,
// takes the cancel and removes it, so the next one starts with a clear flag.
TEST(TransferCancels, ACancelJustBeforeItsTransferBeginsWithdrawsItOnce) {
    TransferCancels cancels;
    cancels.Cancel(3);
    {
        TransferCancels::Transfer late(cancels, 3);
        EXPECT_TRUE(late.Cancelled());
    }
    TransferCancels::Transfer next(cancels, 3);
    EXPECT_FALSE(next.Cancelled()) << "a later opening goes on";
    // Stops the transfer still running for 3 but is not kept, so the one for 4 begins uncancelled.
    cancels.Cancel(0);
    TransferCancels::Transfer after(cancels, 4);
    EXPECT_FALSE(after.Cancelled()) << "0 stops only what runs";
}

// The camera stays locked by this thread to the end, so the second transfer can leave its wait
// only through the cancel.
TEST(TransferCancels, AWaitingTransferIsWithdrawnWithoutTheCameraAndTheRunningOneGoesOn) {
    TransferCancels cancels;
    std::mutex camera;
    std::unique_lock running(camera);
    TransferCancels::Transfer first(cancels, 1);
    // The async policy forces a thread of its own; run on this one, try_lock would be called on a
    // mutex its thread already owns, which is undefined.
    auto waiting = std::async(std::launch::async, [&] {
        TransferCancels::Transfer second(cancels, 2);
        // Deferred, because LockUnlessCancelled does the locking and try_lock throws on a lock
        // that is already held.
        std::unique_lock lock(camera, std::defer_lock);
        return LockUnlessCancelled(lock, second);
    });
    // Once the second waits its cancel finds it (or withdraws it at its start).
    cancels.Cancel(2);
    EXPECT_FALSE(waiting.get()) << "withdrawn while the camera was held";
    EXPECT_FALSE(first.Cancelled());
    EXPECT_TRUE(running.owns_lock());
}

// Follows the pointer through nesting: null, outer, inner, then back to outer and null as each
// destructor restores what its constructor found.
TEST(TransferCancels, TheCurrentTransferIsTheCallingThreadsInnermost) {
    TransferCancels cancels;
    EXPECT_EQ(TransferCancels::Transfer::Current(), nullptr);
    {
        TransferCancels::Transfer outer(cancels, 1);
        {
            TransferCancels::Transfer inner(cancels, 2);
            EXPECT_EQ(TransferCancels::Transfer::Current(), &inner);
            // A new thread starts with its own null pointer, whatever runs on the thread that made
            // it.
            std::thread([] { EXPECT_EQ(TransferCancels::Transfer::Current(), nullptr); }).join();
        }
        EXPECT_EQ(TransferCancels::Transfer::Current(), &outer);
    }
    EXPECT_EQ(TransferCancels::Transfer::Current(), nullptr);
}

}  // namespace
}  // namespace velmora

// Stands outside both namespaces, so the table needs its velmora:: prefix; the unnamed namespace
// inside needs none.
VELMORA_RESOURCES(velmora::kResources)
