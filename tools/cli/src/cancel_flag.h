// Ctrl-C during a transfer: the signal handler only sets a flag; progress
// callbacks read it and answer "stop", so the camera gets its abort and the
// tool ends cleanly without a partial file.
#ifndef VELMORA_CLI_CANCEL_FLAG_H
#define VELMORA_CLI_CANCEL_FLAG_H

namespace velmora::cli {

void InstallInterruptHandler();
bool Interrupted();

}  // namespace velmora::cli

#endif
