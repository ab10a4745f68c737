// The serial devices a camera may be on: /dev/ttyUSB*, /dev/ttyACM* and
// /dev/ttyS*, and COM1..COM4 where VELMORA_COMn maps them elsewhere.
// VELMORA_DEVICE_ROOT names another folder to look in instead of /dev, so
// that tests never touch the machine's own ports.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

struct SerialCandidate {
    std::string port;              // as the user names it: "COM2" or the device path
    bool quietIfUnusable = false;  // ttyS*: most of them have no hardware behind
};

// Each device once, in a stable order: USB, ACM, the mapped COM ports, ttyS.
std::vector<SerialCandidate> ListSerialCandidates();

}  // namespace velmora::cli
