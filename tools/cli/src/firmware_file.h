// Which camera a firmware file is for, told from the file alone, so that a
// wrong file is refused before the camera is put into its loader.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cli_error.h"
#include "cli_options.h"

namespace velmora::cli {

// kTarq for a Tarq image (its banner, a body of at most 512 blocks), kZolk
// for a Zolk file ("QFW!", the whole image, "Morvi"); nullopt otherwise.
std::optional<CameraModel> FirmwareModel(std::span<const uint8_t> file);

// The refusal of a file that is no firmware for `model` (kAuto: for either
// camera the SDK serves).
std::optional<CliError> FirmwareProblem(const std::string& path, std::span<const uint8_t> file,
                                        CameraModel model);

}  // namespace velmora::cli
