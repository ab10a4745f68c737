// Firmware download into a Tarq camera: boot mode, block writes with
// read-back, checksum parameter words, finish and restart.
#pragma once

#include <cstdint>

#include "tarq.h"
#include "tarq_link.h"

namespace velmora::tarq {

inline constexpr uint32_t kFirmwareHeaderSize = 128;
inline constexpr uint32_t kFirmwareMostBlocks = 512;  // what two checksum words cover

// The whole download of `image` (header and body); SDK code.
SHORT TarqLoadFirmware(KxCamera& camera, const uint8_t* image, uint32_t length,
                       const KxProgress& progress);

// The block-level download of a body; a link result (10 cancelled, 11 a
// block read back differently). Reports through the link's progress slots.
TarqResult TarqDownload(TarqLink& link, const uint8_t* body, uint32_t length, bool handshake);

}  // namespace velmora::tarq
