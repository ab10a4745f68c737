#include "wemb_colour.h"

#include <algorithm>
#include <array>

#include "velmora/wemb_decoder.h"

namespace velmora {
namespace {

// Y + the colour terms spans -256..511: the tone curve with the limit to
// 0..255 folded in.
constexpr int kToneBias = 256;
const std::array<uint8_t, 768>& LimitedTone() {
    static const auto table = [] {
        std::array<uint8_t, 768> tone{};
        for (int v = 0; v < 768; ++v) tone[v] = kWembToneTable[std::clamp(v - kToneBias, 0, 255)];
        return tone;
    }();
    return table;
}

// The colour terms of one colour-difference pair. Divisions round toward
// zero, as the camera's arithmetic does.
struct ColourTerms {
    int blue, green, red;
};
ColourTerms Terms(int cb, int cr) {
    return {(4 * cb) / 3, -((24 * cb + 11 * cr) / 36), (44 * cr) / 27};
}

void Store(int y, const ColourTerms& terms, const uint8_t* tone, uint8_t* bgr) {
    bgr[0] = tone[y + terms.blue];
    bgr[1] = tone[y + terms.green];
    bgr[2] = tone[y + terms.red];
}

}  // namespace

WembBgr WembColour(int y, int cb, int cr) {
    uint8_t bgr[3];
    Store(std::clamp(y, 0, 255), Terms(std::clamp(cb, -128, 127), std::clamp(cr, -128, 127)),
          LimitedTone().data() + kToneBias, bgr);
    return {bgr[0], bgr[1], bgr[2]};
}

// Three luminance samples make two output pixels: the first alone, the
// other two averaged.
void WembConvertPictureRows(const uint8_t* yPlane, const int8_t* cbPlane, const int8_t* crPlane,
                            int chromaRow, uint8_t* picture) {
    const uint8_t* tone = LimitedTone().data() + kToneBias;
    std::array<ColourTerms, kWembChromaWidth> terms;
    for (int k = 0; k < kWembChromaWidth; ++k)
        terms[k] = Terms(cbPlane[chromaRow * kWembChromaWidth + k],
                         crPlane[chromaRow * kWembChromaWidth + k]);
    for (int r = chromaRow * 2; r < chromaRow * 2 + 2; ++r) {
        const uint8_t* y = yPlane + r * kWembLumaWidth;
        uint8_t* out = picture + (kWembPictureHeight - 1 - r) * kWembPictureWidth * 3;
        for (int k = 0; k < kWembChromaWidth; ++k, y += 3, out += 6) {
            Store(y[0], terms[k], tone, out);
            Store((y[1] + y[2]) / 2, terms[k], tone, out + 3);
        }
    }
}

WembResult WembDecodeThumbnail(std::span<const uint8_t> data, std::span<uint8_t> thumbnail) {
    if (data.size() < kWembThumbnailDataSize || thumbnail.size() < kWembThumbnailBytes)
        return WembResult::kBadArgument;
    const uint8_t* tone = LimitedTone().data() + kToneBias;
    const uint8_t* y = data.data();
    const uint8_t* cb = y + kWembThumbnailWidth * kWembThumbnailHeight;
    const uint8_t* cr = cb + kWembThumbChromaWidth * kWembThumbChromaHeight;
    for (int r = 0; r < kWembThumbnailHeight; ++r) {
        uint8_t* out = thumbnail.data() + (kWembThumbnailHeight - 1 - r) * kWembThumbnailWidth * 3;
        for (int c = 0; c < kWembThumbnailWidth; ++c, out += 3) {
            const int chroma = (r / 2) * kWembThumbChromaWidth + c / 2;
            Store(y[r * kWembThumbnailWidth + c],
                  Terms(static_cast<int8_t>(cb[chroma]), static_cast<int8_t>(cr[chroma])), tone,
                  out);
        }
    }
    return WembResult::kOk;
}

}  // namespace velmora
