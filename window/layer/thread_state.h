// The per-thread side of the window system: anchor block, message queue and
// the messages other threads have sent to this one.
#pragma once

#include <velmora/win.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace velmora::win {

struct ThreadState;

// A message sent from another thread; the sender waits until done.
struct SentMessage {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
    MRESULT result = 0;
    bool done = false;  // guarded by sender->mutex
    std::shared_ptr<ThreadState> sender;
};

struct ThreadState {
    const std::thread::id id = std::this_thread::get_id();
    std::mutex mutex;  // guards everything below
    std::condition_variable wake;
    HAB hab = 0;
    HMQ hmq = 0;  // 0 while the thread has no queue
    std::deque<QMSG> posted;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    HACCEL queueAccel = 0;
    ERRORID lastError = 0;
    int sendDepth = 0;                // > 0 while a sent message is being processed
    bool waitingForMessages = false;  // blocked in WinGetMsg with nothing to do
    bool quietReader = false;         // the presenter's reader: its sends change nothing shown
};

// The calling thread's state, created on first use and torn down when the
// thread ends (its queue and windows with it).
std::shared_ptr<ThreadState> CurrentThread();

// The thread that owns a queue handle, if it still exists.
std::shared_ptr<ThreadState> ThreadOfQueue(HMQ hmq);

// Posts to a thread's queue; false when it has none.
bool PostToThread(ThreadState& thread, const QMSG& message);

// Processes the messages other threads have sent to the calling thread.
void ProcessIncomingSends(ThreadState& self);

// Completes every message still waiting for this thread with result 0.
void AbandonIncomingSends(ThreadState& self);

void SetLastError(ERRORID error);

}  // namespace velmora::win
