// detect and -p auto: every serial device probed at the same time, and what
// was found on each.
#pragma once

#include <string>
#include <vector>

#include "camera_probe.h"
#include "cli_options.h"

namespace velmora::cli {

// The ports worth telling about: those with a camera, those that opened
// without one, and those the user cannot open (lack of rights, held by
// another program). Devices without hardware behind them are left out.
std::vector<ProbeResult> DetectCameras(CameraModel model);

// One line per port: "/dev/ttyUSB0: tarq camera, owner "ALICE"".
std::string DetectionLine(const ProbeResult& result);

int RunDetect(const CliOptions& options);

// -p auto: the options with the port (and, for -c auto, the model) of the
// one camera found; several or none is an error listing what was found.
Outcome<CliOptions> ResolveAutoPort(const CliOptions& options);

}  // namespace velmora::cli
