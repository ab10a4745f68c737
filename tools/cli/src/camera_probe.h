// Which camera answers on a port: each model's shortest identification,
// within the waits of its own protocol, tried one model after the other on
// one port. Used by detect, -p auto and to tell why an open failed.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "cli_options.h"

namespace velmora::cli {

enum class CameraAnswer { kReady, kBusy, kRefused };

struct ProbeResult {
    std::string port;                   // as the user names it ("COM1", "/dev/ttyUSB0")
    std::optional<CameraModel> camera;  // kTarq, kZolk or kWemb when one answered
    CameraAnswer answer = CameraAnswer::kReady;
    std::string detail;   // what the identification told ("owner ALICE", "3 pictures")
    std::string problem;  // why the port could not be probed, or empty
    int openError = 0;    // errno of the failed open
};

// Opens `port` and tries the models in turn (kAuto: Tarq, Zolk, Wemb) until
// one answers.
ProbeResult ProbePort(const std::string& port, CameraModel model);

// After an open that found no camera: the camera that is there but busy
// or refusing, if the probe finds one.
std::optional<CliError> RefusingCamera(const std::string& port, CameraModel model);

// "tarq", "zolk", "wemb" (or "auto").
const char* CameraModelName(CameraModel model);
// "busy", "refused" or "ready".
const char* CameraAnswerName(CameraAnswer answer);

}  // namespace velmora::cli
