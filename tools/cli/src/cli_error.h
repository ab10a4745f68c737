// How the tool fails: an exit status and one line for standard error.
#pragma once

#include <string>

namespace velmora::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitCamera = 1,  // camera or transfer failure
    kExitUsage = 2,
    kExitBadInput = 3,  // an input file that is not a native picture
    kExitOutput = 4,    // an output file could not be written
    kExitHook = 5,      // the --hook command failed
    kExitInterrupted = 130,
};

struct CliError {
    int exitStatus = kExitCamera;
    std::string message;
};

}  // namespace velmora::cli
