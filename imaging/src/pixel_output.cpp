#include "pixel_output.h"

#include <array>

namespace tarqip {

namespace {

constexpr int Clamp(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// clamp(i - 256): adds the sharpening and limits in one lookup.
constexpr auto kSaturation = [] {
    std::array<uint8_t, 768> values{};
    for (int i = 0; i < 768; ++i) values[i] = static_cast<uint8_t>(Clamp(i - 256));
    return values;
}();

constexpr uint64_t kLane = (uint64_t{1} << kPackedLaneBits) - 1;

// One lookup per input channel sums all three output channels. With
// kInWideTone every lane is its index in the wide tone table.
template <bool kInWideTone>
void ColourPixelsOf(const ColourTables& t, const uint8_t* red, const uint8_t* green,
                    const uint8_t* blue, const int8_t* sharpening, int columns, uint8_t* out) {
    // The top lane needs no mask: no sum carries out of a lane.
    auto tone = [&](uint64_t sum, int lane) {
        const uint64_t shifted = sum >> (kPackedLaneBits * lane);
        const uint32_t v = static_cast<uint32_t>(lane == 2 ? shifted : shifted & kLane);
        if constexpr (kInWideTone) return t.wideTone[v];
        const int32_t s = static_cast<int32_t>(v) - t.laneBias;
        return t.tone[s < 0 ? 0 : s > 1023 ? 1023 : s];
    };
    for (int x = 0; x < columns; ++x, out += 3) {
        const uint64_t sum = t.packed[0][red[x]] + t.packed[1][green[x]] + t.packed[2][blue[x]];
        const uint8_t* sharpened = kSaturation.data() + 256 + sharpening[x];
        out[0] = sharpened[tone(sum, 2)];
        out[1] = sharpened[tone(sum, 1)];
        out[2] = sharpened[tone(sum, 0)];
    }
}

}  // namespace

void GreyPixels(const ColourTables& t, const uint8_t* green, const int8_t* sharpening, int columns,
                uint8_t* out) {
    for (int x = 0; x < columns; ++x)
        out[x] = kSaturation[256 + sharpening[x] + t.tone[t.linearisation[green[x]]]];
}

void ColourPixels(const ColourTables& t, const uint8_t* red, const uint8_t* green,
                  const uint8_t* blue, const int8_t* sharpening, int columns, uint8_t* out) {
    if (t.sumsInWideTone)
        ColourPixelsOf<true>(t, red, green, blue, sharpening, columns, out);
    else
        ColourPixelsOf<false>(t, red, green, blue, sharpening, columns, out);
}

}  // namespace tarqip
