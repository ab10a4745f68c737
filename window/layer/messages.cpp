// Posting, sending, retrieving and dispatching messages.
#include <chrono>

#include "accelerators.h"
#include "thread_state.h"
#include "window_record.h"

using namespace velmora::win;

namespace {

// Milliseconds from a steady clock: setting the system time does not disturb them, but their
// starting point is arbitrary, so only differences between two values mean anything.
ULONG Now() {
    using namespace std::chrono;
    return static_cast<ULONG>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A window counts as within itself. The parent chain is followed under the lock, and a window no
// longer in the table is within nothing.
bool IsWithin(HWND hwnd, HWND ancestor) {
    auto lock = WindowLock();
    for (Window* window = FindLocked(hwnd); window != nullptr;
         window = FindLocked(window->parent)) {
        if (window->handle == ancestor) return true;
    }
    return false;
}

bool Matches(const QMSG& message, HWND hwndFilter, ULONG msgFirst, ULONG msgLast) {
    if (hwndFilter != 0 && !IsWithin(message.hwnd, hwndFilter)) return false;
    if (msgFirst == 0 && msgLast == 0) return true;
    // A first value above the last inverts the range: 10 and 5 accept everything except 6 to 9.
    // Two zeros mean no filter.
    return msgFirst <= msgLast ? message.msg >= msgFirst && message.msg <= msgLast
                               : message.msg >= msgFirst || message.msg <= msgLast;
}

// Takes the first matching posted message after every pending send has been
// processed; with `wait`, blocks until there is one.
bool TakePosted(ThreadState& self, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast,
                bool remove, bool wait) {
    for (;;) {
        ProcessIncomingSends(self);
        std::unique_lock lock(self.mutex);
        // A send may arrive between the processing above and taking the lock. It has to be handled
        // before any posted message, so the loop starts over.
        if (!self.incoming.empty()) continue;
        // Lock order: a thread's mutex before the window table's, never the reverse.
        for (auto it = self.posted.begin(); it != self.posted.end(); ++it) {
            if (Matches(*it, hwndFilter, msgFirst, msgLast)) {
                *pqmsg = *it;
                if (remove) self.posted.erase(it);
                return true;
            }
        }
        // Losing the queue also ends a blocking wait; WinGetMsg then reports WM_QUIT.
        if (!wait || self.hmq == 0) return false;
        self.waitingForMessages = true;
        // The wait releases the mutex, so others can post meanwhile. Waking proves nothing by
        // itself: the loop handles the sends and scans the messages again.
        self.wake.wait(lock);
        self.waitingForMessages = false;
    }
}

}  // namespace

VELMORA_EXPORT BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    std::shared_ptr<ThreadState> target;
    // Without a window the message goes to the calling thread's own queue. WinDispatchMsg ignores
    // such messages, so the message loop must handle them itself.
    if (hwnd == 0) {
        target = CurrentThread();
    } else {
        auto window = FindWindow(hwnd);
        if (!window || !window->thread) return FALSE;
        target = window->thread;
    }
    return PostToThread(*target, QMSG{hwnd, msg, mp1, mp2, Now(), {0, 0}, 0}) ? TRUE : FALSE;
}

VELMORA_EXPORT BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto target = ThreadOfQueue(hmq);
    return target && PostToThread(*target, QMSG{0, msg, mp1, mp2, Now(), {0, 0}, 0}) ? TRUE : FALSE;
}

VELMORA_EXPORT MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto window = FindWindow(hwnd);
    if (!window || !window->thread) return 0;
    auto self = CurrentThread();
    // On the same thread the window procedure is called directly; waiting for an answer here would
    // block the only thread able to give it.
    if (window->thread == self) return CallWindowProc(hwnd, msg, mp1, mp2);

    // Shared, because both the receiving thread and this one hold on to the message until it is
    // answered.
    auto sent = std::make_shared<SentMessage>();
    *sent = SentMessage{hwnd, msg, mp1, mp2, 0, false, self};
    {
        std::lock_guard lock(window->thread->mutex);
        // Checked under the receiver's mutex, together with the push, so a message is not queued
        // to a thread already seen to have no queue.
        if (window->thread->hmq == 0) return 0;
        window->thread->incoming.push_back(sent);
    }
    window->thread->wake.notify_all();
    // While waiting, answer what others send to us, so that two threads
    // sending to each other do not block for ever.
    for (;;) {
        ProcessIncomingSends(*self);
        std::unique_lock lock(self->mutex);
        if (sent->done) return sent->result;
        // Sleeps only if nothing has come in since the processing above; otherwise a send that
        // arrived in between could lie unanswered while both threads wait.
        if (self->incoming.empty()) self->wake.wait(lock);
    }
}

VELMORA_EXPORT BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst,
                              ULONG msgLast) {
    auto self = CurrentThread();
    if (hab == 0 || self->hab != hab || self->hmq == 0 || pqmsg == nullptr) {
        // The message is cleared on a refused call, so the caller does not act on what the
        // structure held before.
        if (pqmsg != nullptr) *pqmsg = QMSG{};
        return FALSE;
    }
    if (!TakePosted(*self, pqmsg, hwndFilter, msgFirst, msgLast, true, true)) {
        *pqmsg = QMSG{0, WM_QUIT, 0, 0, Now(), {0, 0}, 0};
        return FALSE;
    }
    TranslateAccelerator(*pqmsg);
    // Tested after the accelerator translation, on the message as the caller will see it.
    return pqmsg->msg != WM_QUIT;
}

VELMORA_EXPORT BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast,
                               ULONG fl) {
    auto self = CurrentThread();
    if (hab == 0 || self->hab != hab || self->hmq == 0 || pqmsg == nullptr) return FALSE;
    bool remove = (fl & PM_REMOVE) != 0;
    if (!TakePosted(*self, pqmsg, hwndFilter, msgFirst, msgLast, remove, false)) return FALSE;
    // A message that was only peeked at stays in the queue and is translated when it is finally
    // taken.
    if (remove) TranslateAccelerator(*pqmsg);
    return TRUE;
}

VELMORA_EXPORT MRESULT WinDispatchMsg(HAB /*hab*/, PQMSG pqmsg) {
    if (pqmsg == nullptr || pqmsg->hwnd == 0) return 0;
    auto window = FindWindow(pqmsg->hwnd);
    // The window may have been destroyed since the message was retrieved, and a window procedure
    // runs only on its own thread; in both cases the message is dropped.
    if (!window || window->thread != CurrentThread()) return 0;
    return CallWindowProc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}
