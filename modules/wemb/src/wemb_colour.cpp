#include "wemb_colour.h"

#include <algorithm>

#include "velmora/wemb_decoder.h"

namespace velmora {
namespace {

uint8_t Tone(int value) {
    return kWembToneTable[std::clamp(value, 0, 255)];
}

// Divisions round toward zero, as the camera's arithmetic does.
void StoreColour(int y, int cb, int cr, uint8_t* bgr) {
    bgr[0] = Tone(y + (4 * cb) / 3);
    bgr[1] = Tone(y - (24 * cb + 11 * cr) / 36);
    bgr[2] = Tone(y + (44 * cr) / 27);
}

}  // namespace

WembBgr WembColour(int y, int cb, int cr) {
    uint8_t bgr[3];
    StoreColour(y, cb, cr, bgr);
    return {bgr[0], bgr[1], bgr[2]};
}

// Three luminance samples make two output pixels: the first alone, the
// other two averaged.
void WembConvertPictureRows(const uint8_t* yPlane, const int8_t* cbPlane, const int8_t* crPlane,
                            int chromaRow, uint8_t* picture) {
    for (int r = chromaRow * 2; r < chromaRow * 2 + 2; ++r) {
        const uint8_t* y = yPlane + r * kWembLumaWidth;
        const int8_t* cb = cbPlane + chromaRow * kWembChromaWidth;
        const int8_t* cr = crPlane + chromaRow * kWembChromaWidth;
        uint8_t* out = picture + (kWembPictureHeight - 1 - r) * kWembPictureWidth * 3;
        for (int k = 0; k < kWembChromaWidth; ++k, y += 3, out += 6) {
            StoreColour(y[0], cb[k], cr[k], out);
            StoreColour((y[1] + y[2]) / 2, cb[k], cr[k], out + 3);
        }
    }
}

WembResult WembDecodeThumbnail(std::span<const uint8_t> data, std::span<uint8_t> thumbnail) {
    if (data.size() < kWembThumbnailDataSize || thumbnail.size() < kWembThumbnailBytes)
        return WembResult::kBadArgument;
    const uint8_t* y = data.data();
    const uint8_t* cb = y + kWembThumbnailWidth * kWembThumbnailHeight;
    const uint8_t* cr = cb + kWembThumbChromaWidth * kWembThumbChromaHeight;
    for (int r = 0; r < kWembThumbnailHeight; ++r) {
        uint8_t* out = thumbnail.data() + (kWembThumbnailHeight - 1 - r) * kWembThumbnailWidth * 3;
        for (int c = 0; c < kWembThumbnailWidth; ++c, out += 3) {
            const int chroma = (r / 2) * kWembThumbChromaWidth + c / 2;
            StoreColour(y[r * kWembThumbnailWidth + c], static_cast<int8_t>(cb[chroma]),
                        static_cast<int8_t>(cr[chroma]), out);
        }
    }
    return WembResult::kOk;
}

}  // namespace velmora
