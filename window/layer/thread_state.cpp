// Anchor blocks and message queues: one of each per thread.
#include "thread_state.h"

#include <atomic>
#include <unordered_map>

#include "change_notice.h"
#include "window_record.h"

namespace velmora::win {
namespace {

std::atomic<ULONG> nextHandle{0x100};

struct QueueTable {
    std::mutex mutex;
    std::unordered_map<HMQ, std::weak_ptr<ThreadState>> queues;
};

QueueTable& Queues() {
    static QueueTable table;
    return table;
}

void DestroyQueue(const std::shared_ptr<ThreadState>& self) {
    // The queue's windows go with it, as on the host system.
    for (HWND hwnd : WindowsOfThread(self.get())) {
        if (FindWindow(hwnd)) WinDestroyWindow(hwnd);
    }
    HMQ hmq;
    {
        std::lock_guard lock(self->mutex);
        hmq = self->hmq;
        self->hmq = 0;
        self->posted.clear();
    }
    AbandonIncomingSends(*self);
    std::lock_guard lock(Queues().mutex);
    Queues().queues.erase(hmq);
}

// Tears the thread's queue down when the thread ends without doing so.
struct ThreadSlot {
    std::shared_ptr<ThreadState> state = std::make_shared<ThreadState>();
    ~ThreadSlot() {
        if (state->hmq != 0) DestroyQueue(state);
    }
};

}  // namespace

std::shared_ptr<ThreadState> CurrentThread() {
    thread_local ThreadSlot slot;
    return slot.state;
}

std::shared_ptr<ThreadState> ThreadOfQueue(HMQ hmq) {
    std::lock_guard lock(Queues().mutex);
    auto found = Queues().queues.find(hmq);
    return found == Queues().queues.end() ? nullptr : found->second.lock();
}

bool PostToThread(ThreadState& thread, const QMSG& message) {
    {
        std::lock_guard lock(thread.mutex);
        if (thread.hmq == 0) return false;
        thread.posted.push_back(message);
    }
    thread.wake.notify_all();
    return true;
}

void ProcessIncomingSends(ThreadState& self) {
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard lock(self.mutex);
            if (self.incoming.empty()) return;
            sent = self.incoming.front();
            self.incoming.pop_front();
        }
        ++self.sendDepth;
        MRESULT result;
        {
            QuietChanges quiet(sent->sender->quietReader);
            result = CallWindowProc(sent->hwnd, sent->msg, sent->mp1, sent->mp2);
        }
        --self.sendDepth;
        {
            std::lock_guard lock(sent->sender->mutex);
            sent->result = result;
            sent->done = true;
        }
        sent->sender->wake.notify_all();
    }
}

void AbandonIncomingSends(ThreadState& self) {
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard lock(self.mutex);
        pending.swap(self.incoming);
    }
    for (auto& sent : pending) {
        {
            std::lock_guard lock(sent->sender->mutex);
            sent->done = true;
        }
        sent->sender->wake.notify_all();
    }
}

void SetLastError(ERRORID error) {
    CurrentThread()->lastError = error;
}

}  // namespace velmora::win

using namespace velmora::win;

VELMORA_EXPORT HAB WinInitialize(ULONG /*flOptions*/) {
    auto self = CurrentThread();
    if (self->hab != 0) return 0;  // a thread has one anchor block
    self->hab = nextHandle++;
    return self->hab;
}

VELMORA_EXPORT BOOL WinTerminate(HAB hab) {
    auto self = CurrentThread();
    if (hab == 0 || self->hab != hab) return FALSE;
    if (self->hmq != 0) DestroyQueue(self);
    self->hab = 0;
    return TRUE;
}

VELMORA_EXPORT HMQ WinCreateMsgQueue(HAB hab, LONG /*cmsg*/) {
    auto self = CurrentThread();
    if (hab == 0 || self->hab != hab || self->hmq != 0) {
        SetLastError(1);
        return 0;
    }
    HMQ hmq = nextHandle++;
    {
        std::lock_guard lock(self->mutex);
        self->hmq = hmq;
    }
    std::lock_guard lock(Queues().mutex);
    Queues().queues[hmq] = self;
    return hmq;
}

VELMORA_EXPORT BOOL WinDestroyMsgQueue(HMQ hmq) {
    auto self = CurrentThread();
    if (hmq == 0 || self->hmq != hmq) return FALSE;
    DestroyQueue(self);
    return TRUE;
}

VELMORA_EXPORT ERRORID WinGetLastError(HAB /*hab*/) {
    auto self = CurrentThread();
    ERRORID error = self->lastError;
    self->lastError = 0;
    return error;
}

VELMORA_EXPORT BOOL WinInSendMsg(HAB /*hab*/) {
    return CurrentThread()->sendDepth > 0;
}
