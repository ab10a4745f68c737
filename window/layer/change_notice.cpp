/*
 * Passes change notices to one process-wide listener, unless the calling thread is quiet, either
 * for a scope or for good.
 */
#include "change_notice.h"

#include <velmora/win_surface.h>

#include <mutex>

#include "thread_state.h"

namespace velmora::win {
namespace {

struct Listener {
    std::mutex mutex;
    std::function<void()> changed;
};

Listener& TheListener() {
    static Listener listener;
    return listener;
}

// A depth rather than a flag, so nested QuietChanges stay quiet until the outermost ends.
thread_local int quietDepth = 0;
thread_local bool quietReader = false;

}  // namespace

void NoteChange() {
    if (quietDepth > 0 || quietReader) return;
    // The listener runs under this mutex, so it must not call NoteChange or SetChangeListener
    // itself.
    std::lock_guard lock(TheListener().mutex);
    if (TheListener().changed) TheListener().changed();
}

QuietChanges::QuietChanges(bool quiet) : quiet_(quiet) {
    if (quiet_) ++quietDepth;
}

QuietChanges::~QuietChanges() {
    if (quiet_) --quietDepth;
}

void SetChangeListener(std::function<void()> changed) {
    std::lock_guard lock(TheListener().mutex);
    TheListener().changed = std::move(changed);
}

void ReadWithoutNotice() {
    quietReader = true;
    CurrentThread()->quietReader = true;
}

}  // namespace velmora::win
