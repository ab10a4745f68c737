// Why a port could not be opened, in words a user can act on, naming both
// the port and the device it stands for ("COM1 (/dev/ttyUSB0)").
#pragma once

#include <optional>
#include <string>

#include "cli_error.h"

namespace velmora::cli {

// "COM1 (/dev/ttyS0)" for a port name, the device itself for a path.
std::string PortNames(const std::string& port);

// The program that has `device` open, as "brltty (process 812)", or empty
// when none the user may see has.
std::string HoldingProgram(const std::string& device);

// The reason `errorNumber` (from opening the port) means for the user.
std::string PortProblemText(const std::string& port, int errorNumber);

// Opens the port once and closes it again: the reason it cannot be opened,
// if any. Asked after a camera library reported only "no camera".
std::optional<CliError> PortOpenProblem(const std::string& port);

}  // namespace velmora::cli
