// Writes codes most significant bit first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::tarq {

class BitWriter {
  public:
    // Put(5, 6) writes 000101. Bits above `count` are dropped, and `count` may be at most 32.
    void Put(uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) PutBit((bits >> i) & 1);
    }
    // Goes bit by bit because this stream may end inside a byte. The zero padding in the other's
    // last byte is not copied.
    void Append(const BitWriter& other) {
        for (size_t i = 0; i < other.bits_; ++i) PutBit((other.bytes_[i / 8] >> (7 - i % 8)) & 1);
    }
    size_t bitCount() const { return bits_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    void PutBit(uint32_t bit) {
        if (bits_ % 8 == 0) bytes_.push_back(0);
        if (bit) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bits_ % 8));
        ++bits_;
    }

    std::vector<uint8_t> bytes_;
    size_t bits_ = 0;
};

}  // namespace velmora::tarq
