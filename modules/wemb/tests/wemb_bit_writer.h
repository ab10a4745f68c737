// Builds picture data bit by bit for hand-made fixtures: codes of the
// camera's tables, values, byte stuffing and the header.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "velmora/wemb_format.h"

namespace velmora::testing {

class WembBitWriter {
  public:
    // `bits` as a string of '0' and '1'.
    void Put(const std::string& bits) {
        for (char bit : bits) PutBit(bit == '1');
    }
    void PutValue(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) PutBit((value >> i) & 1);
    }
    // Pads with ones to a byte, as a JPEG coder closes a scan.
    void PadToByte() {
        while (used_ != 0) PutBit(true);
    }
    // The coded bytes with a 0x00 stuffed after every 0xFF.
    std::vector<uint8_t> Stuffed() const {
        std::vector<uint8_t> out;
        for (uint8_t byte : bytes_) {
            out.push_back(byte);
            if (byte == 0xFF) out.push_back(0x00);
        }
        return out;
    }

  private:
    void PutBit(bool bit) {
        if (used_ == 0) bytes_.push_back(0);
        if (bit) bytes_.back() |= static_cast<uint8_t>(0x80 >> used_);
        used_ = (used_ + 1) % 8;
    }
    std::vector<uint8_t> bytes_;
    int used_ = 0;
};

// Picture data of format 3 around `stuffed` (all of it counted in the
// luminance segment), with every quantisation value `quant`.
inline std::vector<uint8_t> WembPictureData(const std::vector<uint8_t>& stuffed,
                                            uint8_t quant = 1) {
    std::vector<uint8_t> data(kWembHeaderBytes + stuffed.size(), quant);
    data[0] = 0, data[1] = 3;
    data[2] = static_cast<uint8_t>(stuffed.size() >> 8),
    data[3] = static_cast<uint8_t>(stuffed.size());
    data[4] = data[5] = data[6] = data[7] = 0;
    std::copy(stuffed.begin(), stuffed.end(), data.begin() + kWembHeaderBytes);
    return data;
}

}  // namespace velmora::testing
