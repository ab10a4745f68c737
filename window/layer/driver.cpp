// The test driver's own acts, waits and read-backs; what it shares with a
// presenter is the presenter contract's.
#include <velmora/win_driver.h>

#include "presenting/on_window_thread.h"
#include "resources.h"
#include "thread_state.h"
#include "window_class.h"
#include "window_record.h"

namespace velmora::win::driver {

void SetLanguage(VELMORA_LANGUAGE language) {
    SetShownLanguage(language);
}

bool Pump() {
    return RunWaitingMessages();
}

// The condition is tested before the deadline, so even a zero timeout succeeds if it already
// holds.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // A thread with a message queue has to keep serving it while it waits, or a condition that
    // depends on its own windows could never come true.
    bool hasQueue = CurrentThread()->hmq != 0;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // When Pump returns false the wait ends early, and the condition's value at that moment
        // decides.
        if (hasQueue && !Pump()) return condition();
        // The pause keeps the polling from taking a whole processor.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool WaitForIdle(HWND window, std::chrono::milliseconds timeout) {
    auto record = FindWindow(window);
    if (!record || !record->thread) return false;
    // Holding the state by shared pointer keeps it alive through the wait, even if the window is
    // destroyed meanwhile.
    std::shared_ptr<ThreadState> thread = record->thread;
    // The calling thread is busy here and cannot be seen waiting for messages, so it runs its
    // waiting messages instead.
    if (thread == CurrentThread()) return Pump();
    return WaitUntil(
        [&] {
            std::lock_guard lock(thread->mutex);
            // All three are read under one lock. The waiting flag alone would not do, as a message
            // may be queued that the thread has yet to pick up.
            return thread->waitingForMessages && thread->posted.empty() && thread->incoming.empty();
        },
        timeout);
}

bool Click(HWND dialog, ULONG id) {
    return presenting::Click(WinWindowFromID(dialog, id));
}

bool ChooseComboEntry(HWND dialog, ULONG id, LONG index) {
    return presenting::ChooseComboEntry(WinWindowFromID(dialog, id), index);
}

bool Type(HWND dialog, ULONG id, std::string_view text) {
    return presenting::Type(WinWindowFromID(dialog, id), text);
}

bool SetSpinValue(HWND dialog, ULONG id, LONG value) {
    return presenting::SetSpinValue(WinWindowFromID(dialog, id), value);
}

bool SpinUp(HWND dialog, ULONG id) {
    return ActOnControl(WinWindowFromID(dialog, id), [](HWND control) {
        // The class is tested first, so another kind of control is never sent the spin message and
        // the act reports false.
        return IsOfClass(control, WC_SPINBUTTON) &&
               WinSendMsg(control, SPBM_SPINUP, MPFROMLONG(1), 0);
    });
}

bool SpinDown(HWND dialog, ULONG id) {
    return ActOnControl(WinWindowFromID(dialog, id), [](HWND control) {
        return IsOfClass(control, WC_SPINBUTTON) &&
               WinSendMsg(control, SPBM_SPINDOWN, MPFROMLONG(1), 0);
    });
}

bool ClickAt(HWND window, LONG x, LONG y) {
    // The press, the release and the resulting click are posted in the order a real mouse gives
    // them.
    return PostMouse(window, x, y, {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK});
}

// The second press comes as WM_BUTTON1DBLCLK in place of another WM_BUTTON1DOWN, and its release
// still follows.
bool DoubleClickAt(HWND window, LONG x, LONG y) {
    return PostMouse(
        window, x, y,
        {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK, WM_BUTTON1DBLCLK, WM_BUTTON1UP});
}

bool IsEnabled(HWND window) {
    // Comparing with FALSE turns any nonzero BOOL into true.
    return WinIsWindowEnabled(window) != FALSE;
}
bool IsVisible(HWND window) {
    return WinIsWindowVisible(window) != FALSE;
}
HWND Control(HWND dialog, ULONG id) {
    return WinWindowFromID(dialog, id);
}

USHORT CheckState(HWND dialog, ULONG id) {
    return presenting::CheckState(WinWindowFromID(dialog, id));
}

ComboState Combo(HWND dialog, ULONG id) {
    return presenting::Combo(WinWindowFromID(dialog, id));
}

SpinState Spin(HWND dialog, ULONG id) {
    return presenting::Spin(WinWindowFromID(dialog, id));
}

}  // namespace velmora::win::driver
