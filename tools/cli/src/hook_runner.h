// --hook CMD: a command of the user's, run once for every file written,
// after the file is durable. What it is about reaches it through its
// environment only, so no name a camera or a folder gives can change the
// command the shell runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "camera_source.h"
#include "cli_error.h"
#include "cli_options.h"

namespace velmora::cli {

// The hook's environment: VELMORA_FILE, VELMORA_PICTURE, VELMORA_CAMERA,
// VELMORA_CAPTURE_TIME (empty when the camera gives none) and
// VELMORA_FORMAT.
struct HookFile {
    std::string path;
    int picture = 0;
    std::string camera;       // tarq, zolk or wemb
    std::string captureTime;  // "1999-12-28T12:20:00" or empty
    std::string format;       // as --format names it
};

// Runs `command` through /bin/sh -c with standard input, output and error
// shared with the tool, and waits for it. A hook that exits with anything
// but 0, or is killed, is an error with kExitHook.
std::optional<CliError> RunHook(const std::string& command, const HookFile& file);

struct FileForHook {
    std::string path;
    OutputFormat format;
};

// The hook of --hook for each file written of a picture, once all of them
// are durable; the first failure is reported and ends the run. `taken` is
// the capture time the picture list gave. Returns the exit status.
int RunPictureHooks(const CliOptions& options, const std::string& cameraKind, int number,
                    const std::optional<CameraTime>& taken, const std::vector<FileForHook>& files);

}  // namespace velmora::cli
