// The boot-mode side of a Tarq camera: the firmware flash in two areas of
// 256 blocks, the parameter words the host writes, and the check that ends a
// download.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "tarq_protocol_constants.h"

namespace velmora::camsim {

constexpr unsigned kTarqFirmwareBlocks = 512;
using TarqFirmwareBlock = std::array<uint8_t, tarq::kFirmwareBlockSize>;

class TarqFirmwareFlash {
  public:
    // Erases area 0 (blocks 0..255) or 1 (256..511); false for another area.
    bool Prepare(unsigned area);
    // False when the block is outside the flash or its area is not prepared.
    bool Write(unsigned block, const TarqFirmwareBlock& data);
    // An erased or never written block reads as 0xFF bytes.
    std::optional<TarqFirmwareBlock> Read(unsigned block) const;
    void SetParameter(uint16_t address, uint16_t value) { parameters_[address] = value; }
    // The download is complete when the checksum words the host wrote (0x4F
    // and 0x6C: area 0, 0x6D: area 1) match the blocks written.
    bool Finish() const;
    // Exclusive-or of the little-endian 16-bit words of an area's blocks.
    uint16_t ChecksumWord(unsigned area) const;

  private:
    std::array<bool, 2> prepared_{};
    std::map<unsigned, TarqFirmwareBlock> blocks_;
    std::map<uint16_t, uint16_t> parameters_;
};

}  // namespace velmora::camsim
