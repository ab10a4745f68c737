// Input files named on the command line (native pictures, firmware). Only
// regular files are read: a FIFO would block for ever, a device could act on
// being opened, and neither has a size to check before reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "camera_source.h"

namespace velmora::cli {

// Far above any camera's program memory.
constexpr size_t kMaxFirmwareSize = 16u << 20;

// The whole file, at most `limit` bytes; every refusal is kExitBadInput
// with a message naming the file.
Outcome<std::vector<uint8_t>> ReadInputFile(const std::string& path, size_t limit);

}  // namespace velmora::cli
