// Reads the un-stuffed coded data most significant bit first. Bits past the
// end read as 0 so that look-ups never touch memory outside the data;
// `Overrun()` tells when a decode has consumed bits that were not there.
#ifndef VELMORA_WEMB_BIT_READER_H
#define VELMORA_WEMB_BIT_READER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velmora {

class WembBitReader {
  public:
    WembBitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The next 16 bits, not consumed.
    uint32_t Peek16() {
        if (held_ < 16) Refill();
        return static_cast<uint32_t>(bits_ >> 48);
    }
    void Skip(int count) {
        if (held_ < count) Refill();
        bits_ <<= count;
        held_ -= count;
        consumed_ += static_cast<size_t>(count);
    }
    // `count` bits (0..16) as an unsigned value.
    uint32_t Take(int count) {
        if (count == 0) return 0;
        if (held_ < count) Refill();
        const auto value = static_cast<uint32_t>(bits_ >> (64 - count));
        bits_ <<= count;
        held_ -= count;
        consumed_ += static_cast<size_t>(count);
        return value;
    }
    void AlignToByte() {
        if (const size_t partial = consumed_ % 8; partial != 0) Skip(static_cast<int>(8 - partial));
    }
    bool Overrun() const { return consumed_ > size_ * 8; }

  private:
    // Whole bytes up to at least 57 bits held: eight at a time inside the
    // data, one at a time near its end.
    void Refill() {
        if (next_ + 8 <= size_) {
            uint64_t word;
            std::memcpy(&word, data_ + next_, 8);
            word = __builtin_bswap64(word);
            const int bytes = (63 - held_) / 8;
            bits_ |= (word >> held_) & ~(~uint64_t{0} >> (held_ + bytes * 8));
            next_ += static_cast<size_t>(bytes);
            held_ += bytes * 8;
            return;
        }
        while (held_ <= 56) {
            const uint64_t byte = next_ < size_ ? data_[next_] : 0;
            ++next_;
            bits_ |= byte << (56 - held_);
            held_ += 8;
        }
    }

    const uint8_t* data_;
    size_t size_;
    size_t next_ = 0;
    size_t consumed_ = 0;
    uint64_t bits_ = 0;
    int held_ = 0;
};

}  // namespace velmora

#endif
