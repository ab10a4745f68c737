// Everything about a camera command that can be judged without a camera:
// checked before the port is opened, so that a mistake costs no time on the
// line and the camera is left alone.
#pragma once

#include <optional>

#include "cli_options.h"

namespace velmora::cli {

std::optional<CliError> CheckFetchArguments(const CliOptions& options, bool thumbnails);
std::optional<CliError> CheckDeleteArguments(const CliOptions& options);
std::optional<CliError> CheckConfigArguments(const CliOptions& options);
std::optional<CliError> CheckFirmwareArguments(const CliOptions& options);

}  // namespace velmora::cli
