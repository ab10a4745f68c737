// The camera's code tables: the standard JPEG tables, with the first
// coefficient's tables extended to categories 12..15. Codes are looked up in
// a 16-bit window, most significant bit first.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

// A code table as the JPEG way of writing one: how many codes of each length
// 1..16, then the symbols in code order.
struct WembCodeSpec {
    std::array<uint8_t, 16> countsByLength;
    const uint8_t* symbols;
    int symbolCount;
};

// A value of `size` bits: the top bit set means positive, else it counts up
// from -(2^size - 1).
inline int32_t WembExtendValue(uint32_t bits, int size) {
    if (size == 0) return 0;
    const auto value = static_cast<int32_t>(bits);
    return (bits >> (size - 1)) != 0 ? value : value - (1 << size) + 1;
}

// A code and the value bits after it (the symbol's low four bits say how
// many), where both lie in the first kFastBits bits of the window: the
// whole step in one lookup. `length` covers code and value; 0 where the
// window needs the slower way.
struct WembFastCode {
    int16_t value;
    uint8_t symbol;
    uint8_t length;
};

class WembCodeTable {
  public:
    explicit WembCodeTable(const WembCodeSpec& spec);

    static constexpr int kFastBits = 10;
    const WembFastCode& Fast(uint32_t window) const { return fast_[window >> (16 - kFastBits)]; }

    // The symbol whose code is a prefix of `window` (16 bits), with its length
    // in *length; -1 when no code matches.
    int LookUp(uint32_t window, int* length) const {
        const uint32_t top = window >> (16 - kFastBits);
        if (fastLength_[top] != 0) {
            *length = fastLength_[top];
            return fastSymbol_[top];
        }
        return LookUpLong(window, length);
    }

  private:
    int LookUpLong(uint32_t window, int* length) const;

    std::array<WembFastCode, 1 << kFastBits> fast_{};
    std::array<uint8_t, 1 << kFastBits> fastLength_{};
    std::array<uint8_t, 1 << kFastBits> fastSymbol_{};
    std::array<int32_t, 17> maxCode_{};     // last code of each length, -1 if none
    std::array<int32_t, 17> firstIndex_{};  // symbol index minus first code of the length
    std::array<uint8_t, 256> symbols_{};
};

struct WembCodeTables {
    const WembCodeTable& dc;
    const WembCodeTable& ac;
};
const WembCodeTables& WembLuminanceCodes();
const WembCodeTables& WembChrominanceCodes();

// The standard tables as specs, also for comparing with other coders.
const WembCodeSpec& WembStandardAcLuminance();
const WembCodeSpec& WembStandardAcChrominance();
const WembCodeSpec& WembExtendedDcLuminance();
const WembCodeSpec& WembExtendedDcChrominance();

}  // namespace velmora
