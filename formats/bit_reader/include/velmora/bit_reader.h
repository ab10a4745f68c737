// Reads a bit stream most significant bit first through a 64-bit window.
// Bytes past the end read as 0, so look-ups never touch memory outside the
// data; OutOfData() tells afterwards whether the codes consumed bits that
// were not there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velmora {

class BitReader {
  public:
    // The most bits one Peek, Take or Skip may ask for.
    static constexpr int kMaxBits = 16;

    // Data of known length: reads ahead in 8-byte words while they lie
    // inside the data, byte by byte near its end.
    BitReader(const uint8_t* data, size_t length)
        : data_(data), length_(length), wordEnd_(length), fillTo_(kFullWindow) {}

    // Data whose end the caller does not know: never reads more than three
    // bytes beyond the bits consumed.
    static BitReader WithoutLength(const uint8_t* data) {
        BitReader reader(data, SIZE_MAX);
        reader.wordEnd_ = 0;
        reader.fillTo_ = kMaxBits;
        return reader;
    }

    // The next kBits (1..16) bits, not consumed.
    template <int kBits>
    uint32_t Peek() {
        static_assert(kBits >= 1 && kBits <= kMaxBits);
        if (held_ < kMaxBits) Refill();
        return static_cast<uint32_t>(window_ >> (64 - kBits));
    }

    // Up to 16 bits, after a Peek of at least as many: the window never runs
    // dry.
    void Skip(int count) {
        window_ <<= count;
        held_ -= count;
    }

    // The next `count` (0..16) bits, consumed.
    uint32_t Take(int count) {
        if (count == 0) return 0;
        if (held_ < kMaxBits) Refill();
        const auto bits = static_cast<uint32_t>(window_ >> (64 - count));
        Skip(count);
        return bits;
    }

    // Skips to the next byte boundary of the stream.
    void AlignToByte() { Skip(held_ % 8); }

    // Whether the bits consumed so far run past the end of the data.
    bool OutOfData() const { return (8 * next_ - static_cast<size_t>(held_) + 7) / 8 > length_; }

  private:
    static constexpr int kFullWindow = 56;

    // The window keeps its bits at the top; below them it may already hold
    // the next bits of the data, which a refill writes again unchanged.
    void Refill() {
        if (wordEnd_ >= 8 && next_ <= wordEnd_ - 8) {
            uint64_t word;
            std::memcpy(&word, data_ + next_, 8);
            window_ |= __builtin_bswap64(word) >> held_;
            const int taken = (63 - held_) >> 3;
            next_ += static_cast<size_t>(taken);
            held_ += 8 * taken;
            return;
        }
        while (held_ <= fillTo_) {
            const uint64_t byte = next_ < length_ ? data_[next_] : 0;
            ++next_;
            window_ |= byte << (56 - held_);
            held_ += 8;
        }
    }

    const uint8_t* data_;
    size_t length_;
    size_t wordEnd_;  // 8-byte reads stay below this
    int fillTo_;      // a byte-wise refill stops above this many bits
    size_t next_ = 0;
    uint64_t window_ = 0;
    int held_ = 0;
};

}  // namespace velmora
