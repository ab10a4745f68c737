// Reads the compressed stream most significant bit first. It never buffers
// more than three bytes beyond the bits consumed, and bytes past the given
// length read as 0.
#ifndef TARQIP_BIT_READER_H
#define TARQIP_BIT_READER_H

#include <cstddef>
#include <cstdint>

#include "code_tables.h"

namespace tarqip {

class BitReader {
  public:
    BitReader(const uint8_t* data, size_t length) : data_(data), length_(length) { Refill(); }

    int Read(const CodeTable& table) {
        const CodeEntry& entry = table[(window_ >> (count_ - 8)) & 0xFF];
        Consume(entry.length);
        return entry.symbol;
    }

    // Up to 16 bits; longer lengths (only in a block that was never
    // initialised) are cut to 16.
    void Consume(int m) {
        count_ -= static_cast<unsigned>(m) <= 16 ? m : 16;
        Refill();
    }

  private:
    void Refill() {
        while (count_ <= 16) {
            uint32_t next = position_ < length_ ? data_[position_] : 0;
            ++position_;
            window_ = (window_ << 8) | next;
            count_ += 8;
        }
    }

    const uint8_t* data_;
    size_t length_;
    size_t position_ = 0;
    uint32_t window_ = 0;
    int count_ = 0;  // bits buffered, 17..24 between calls
};

}  // namespace tarqip

#endif
