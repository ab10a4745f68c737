// Stopping a run. The first Ctrl-C (or SIGTERM, SIGHUP, SIGPIPE) only sets a
// flag: progress callbacks read it and answer "stop", so the camera gets its
// abort and the tool ends cleanly without a partial file. A second one ends
// the process at once; files are never being written at that moment, because
// writes hold these signals back until they are complete. SIGXFSZ is ignored
// so that a file-size limit fails the write (EFBIG) instead of killing the
// tool with its temporary file in place.
#pragma once

#include <signal.h>

namespace velmora::cli {

// `notice`: the first signal says on standard error that the tool is
// stopping (not while standard error carries JSON lines).
void InstallInterruptHandler(bool notice);
bool Interrupted();

// Holds the stopping signals back for its lifetime (a file being written, or
// a whole worker thread); a second signal that arrives meanwhile on another
// thread ends the process once the last holder lets go.
class InterruptsHeld {
  public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

  private:
    sigset_t previous_;
};

}  // namespace velmora::cli
