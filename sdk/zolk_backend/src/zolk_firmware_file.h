// The firmware file a caller passes for the Zolk camera's loader, and the
// fixed positions at which its image is cut into download blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zolk_protocol_constants.h"

namespace velmora::zolk {

inline constexpr size_t kFirmwareClearedBytes = 10;  // sent with bit 7 cleared

// n, the big-endian count at offset 8; the file must hold at least 10 bytes.
uint16_t FirmwareTableCount(std::span<const uint8_t> file);
// Where the image starts (22 + 2n).
size_t FirmwareImageOffset(std::span<const uint8_t> file);
// True when the file holds the whole image (22 + 2n + 41087 bytes).
bool FirmwareFileComplete(std::span<const uint8_t> file);
// "QFW!" magic and "Morvi" (bit 7 cleared) at the start of the image.
bool FirmwareFileValid(std::span<const uint8_t> file);

}  // namespace velmora::zolk
