// Readers of the compressed stream, most significant bit first; bytes past
// the given length read as 0.
#ifndef TARQIP_BIT_READER_H
#define TARQIP_BIT_READER_H

#include <cstddef>
#include <cstdint>

#include "code_tables.h"

namespace tarqip {

// The length of data whose end the caller does not know.
constexpr size_t kUnknownLength = SIZE_MAX;

// For data whose end the caller does not know: it never buffers more than
// three bytes beyond the bits consumed.
class BitReader {
  public:
    BitReader(const uint8_t* data, size_t length) : data_(data), length_(length) {
        for (int i = 0; i < 3; ++i) window_ = (window_ << 8) | NextByte();
        count_ = 24;
    }

    int Read(const CodeTable& table) {
        const CodeEntry& entry = table[Peek()];
        Consume(entry.length);
        return entry.symbol;
    }

    // The next 8 bits, not consumed.
    unsigned Peek() const { return (window_ >> (count_ - 8)) & 0xFF; }
    // The next kBits (at most 16) bits, not consumed.
    template <int kBits>
    unsigned PeekBits() const {
        return (window_ >> (count_ - kBits)) & ((1u << kBits) - 1);
    }

    // The next m (1..16) bits, consumed.
    unsigned Take(int m) {
        const unsigned bits = (window_ >> (count_ - m)) & ((1u << m) - 1);
        Consume(m);
        return bits;
    }

    // Up to 16 bits (see kMaxCodeLength). Tops the window up to 17..24 bits.
    void Consume(int m) {
        count_ -= m;
        const int need = (24 - count_) >> 3;  // 0, 1 or 2 bytes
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
    size_t position_ = 0;
    uint32_t window_ = 0;
    int count_ = 0;  // bits buffered, 17..24 between calls
};

// For data of known length: reads ahead in 8-byte words while they lie
// inside the data, byte by byte near its end.
class BoundedBitReader {
  public:
    BoundedBitReader(const uint8_t* data, size_t length) : data_(data), length_(length) {
        Refill();
    }

    int Read(const CodeTable& table) {
        const CodeEntry& entry = table[Peek()];
        Consume(entry.length);
        return entry.symbol;
    }

    // The next 8 bits, not consumed.
    unsigned Peek() {
        if (bits_ < 16) Refill();
        return static_cast<unsigned>(window_ >> 56);
    }
    // The next kBits (at most 16) bits, not consumed.
    template <int kBits>
    unsigned PeekBits() {
        if (bits_ < 16) Refill();
        return static_cast<unsigned>(window_ >> (64 - kBits));
    }

    // The next m (1..16) bits, consumed.
    unsigned Take(int m) {
        if (bits_ < 16) Refill();
        const auto bits = static_cast<unsigned>(window_ >> (64 - m));
        Consume(m);
        return bits;
    }

    // Up to kMaxCodeLength bits, after a Peek: the window never runs dry.
    void Consume(int m) {
        window_ <<= m;
        bits_ -= m;
    }

  private:
    // The window keeps its bits at the top; below them it may already hold
    // the next bits of the data, which a refill writes again unchanged.
    void Refill() {
        if (length_ >= 8 && position_ <= length_ - 8) {
            uint64_t word = 0;
            for (int i = 0; i < 8; ++i) word = (word << 8) | data_[position_ + i];
            window_ |= word >> bits_;
            const int taken = (63 - bits_) >> 3;
            position_ += taken;
            bits_ += 8 * taken;
            return;
        }
        while (bits_ <= 56) {
            const uint64_t byte = position_ < length_ ? data_[position_] : 0;
            ++position_;
            window_ |= byte << (56 - bits_);
            bits_ += 8;
        }
    }

    const uint8_t* data_;
    size_t length_;
    size_t position_ = 0;
    uint64_t window_ = 0;
    int bits_ = 0;
};

}  // namespace tarqip

#endif
