// velmora's own first thread: start-up, message loop, end.
#pragma once

namespace velmora::app {

// Exit code when the application record cannot be allocated.
inline constexpr int kExitNoMemory = 4100;

// Answers the process's exit code: 0 after a normal end.
int RunVelmora();

}  // namespace velmora::app
