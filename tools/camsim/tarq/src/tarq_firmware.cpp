/*
 * Models firmware flash as two areas of 256 blocks, storing only the blocks that were written. An
 * area must be prepared before its blocks can be written, and Finish then compares the contents
 * with checksums the host stored as parameters.
 */
#include "camsim/tarq_firmware.h"

namespace velmora::camsim {

bool TarqFirmwareFlash::Prepare(unsigned area) {
    if (area > 1) return false;
    prepared_[area] = true;
    // Area 1 covers blocks 256 to 511.
    for (unsigned b = area * 256; b < area * 256 + 256; ++b) blocks_.erase(b);
    return true;
}

bool TarqFirmwareFlash::Write(unsigned block, const TarqFirmwareBlock& data) {
    // The range test comes first because it keeps block / 256 a valid index.
    if (block >= kTarqFirmwareBlocks || !prepared_[block / 256]) return false;
    blocks_[block] = data;
    return true;
}

std::optional<TarqFirmwareBlock> TarqFirmwareFlash::Read(unsigned block) const {
    if (block >= kTarqFirmwareBlocks) return std::nullopt;
    auto it = blocks_.find(block);
    if (it != blocks_.end()) return it->second;
    TarqFirmwareBlock erased;
    erased.fill(0xFF);
    return erased;
}

// XORs the area's 16-bit words, low byte first. An area without blocks gives 0.
uint16_t TarqFirmwareFlash::ChecksumWord(unsigned area) const {
    uint16_t word = 0;
    for (const auto& [index, data] : blocks_) {
        if (index / 256 != area) continue;
        for (unsigned i = 0; i < tarq::kFirmwareBlockSize; i += 2) {
            word ^= static_cast<uint16_t>(data[i] | (data[i + 1] << 8));
        }
    }
    return word;
}

bool TarqFirmwareFlash::Finish() const {
    if (blocks_.empty()) return false;
    auto param = [this](uint16_t address) -> std::optional<uint16_t> {
        auto it = parameters_.find(address);
        if (it == parameters_.end()) return std::nullopt;
        return it->second;
    };
    // A missing parameter is an empty optional, which equals no checksum, so it fails even when
    // the checksum is 0.
    return param(0x4F) == ChecksumWord(0) && param(0x6C) == ChecksumWord(0) &&
           param(0x6D) == ChecksumWord(1);
}

}  // namespace velmora::camsim
