// Reads the compressed stream most significant bit first. It never buffers
// more than three bytes beyond the bits consumed, and bytes past the given
// length read as 0.
#ifndef TARQIP_BIT_READER_H
#define TARQIP_BIT_READER_H

#include <cstddef>
#include <cstdint>

#include "code_tables.h"

namespace tarqip {

// The length of data whose end the caller does not know.
constexpr size_t kUnknownLength = SIZE_MAX;

class BitReader {
  public:
    BitReader(const uint8_t* data, size_t length)
        : data_(data), length_(length), known_(length != kUnknownLength) {
        for (int i = 0; i < 3; ++i) window_ = (window_ << 8) | NextByte();
        count_ = 24;
    }

    int Read(const CodeTable& table) {
        const CodeEntry& entry = table[(window_ >> (count_ - 8)) & 0xFF];
        Consume(entry.length);
        return entry.symbol;
    }

    // Up to 16 bits; longer lengths (only in a block that was never
    // initialised) are cut to 16. Tops the window up to 17..24 bits.
    void Consume(int m) {
        count_ -= static_cast<unsigned>(m) <= 16 ? m : 16;
        const int need = (24 - count_) >> 3;  // 0, 1 or 2 bytes
        if (known_ && position_ + 2 <= length_) {
            // Both bytes are inside the data: no branch on how many are taken.
            const uint32_t two =
                static_cast<uint32_t>(data_[position_]) << 8 | data_[position_ + 1];
            window_ = (window_ << (8 * need)) | (two >> (8 * (2 - need)));
            position_ += need;
            count_ += 8 * need;
            return;
        }
        for (int i = 0; i < need; ++i) window_ = (window_ << 8) | NextByte();
        count_ += 8 * need;
    }

  private:
    uint32_t NextByte() {
        const uint32_t byte = position_ < length_ ? data_[position_] : 0;
        ++position_;
        return byte;
    }

    const uint8_t* data_;
    size_t length_;
    bool known_;
    size_t position_ = 0;
    uint32_t window_ = 0;
    int count_ = 0;  // bits buffered, 17..24 between calls
};

}  // namespace tarqip

#endif
