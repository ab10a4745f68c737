// The camera's colour conversion run backwards: the tone curve inverted,
// then the luminance that the decoder's three colour equations share.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "velmora/wemb_encoder.h"

namespace velmora {
namespace {

// For every output level, the input whose tone value comes closest (the
// middle one of a flat stretch).
const std::array<uint8_t, 256>& InverseTone() {
    // Built on the first call and shared afterwards; C++ makes the initialisation of a local
    // static thread-safe.
    static const auto table = [] {
        std::array<uint8_t, 256> inverse{};
        for (int level = 0; level < 256; ++level) {
            int best = 0, bestError = 256, first = 0;
            for (int x = 0; x < 256; ++x) {
                // An equal error extends the stretch only when x directly follows `best`; equal
                // matches further away are ignored. If inputs 10 to 14 tie for the closest, first
                // is 10, best is 14 and the entry becomes 12.
                const int error = std::abs(kWembToneTable[x] - level);
                if (error < bestError)
                    bestError = error, best = x, first = x;
                else if (error == bestError && x == best + 1)
                    best = x;
            }
            inverse[level] = static_cast<uint8_t>((first + best) / 2);
        }
        return inverse;
    }();
    return table;
}

// Values on the input side of the tone curve. The colour differences are signed and zero for grey;
// they stay unrounded so that they can be averaged first.
struct Linear {
    double y, cb, cr;
};

// blue = Y + 4/3 Cb, red = Y + 44/27 Cr, green = Y - (24 Cb + 11 Cr) / 36.
Linear FromRgb(const uint8_t* rgb) {
    const auto& inverse = InverseTone();
    const double r = inverse[rgb[0]], g = inverse[rgb[1]], b = inverse[rgb[2]];
    // Put the blue and red equations into the green one: green = Y - 0.5 (b - Y) - 0.1875 (r - Y).
    // Solved for Y this gives the weights 1, 0.5 and 0.1875 and their sum 1.6875 as divisor. For r
    // = g = b the result is that same value, and both colour differences are 0.
    const double y = (g + 0.5 * b + 0.1875 * r) / 1.6875;
    return {y, 0.75 * (b - y), 27.0 / 44.0 * (r - y)};
}

uint8_t ToLuma(double y) {
    return static_cast<uint8_t>(std::clamp(std::lround(y), 0L, 255L));
}
// The clamp is needed for strong colours. Linear red 255 with green and blue 0 gives Y of about
// 28.3 and Cr of about 139; a bare cast would wrap that to -117 instead of stopping at 127.
int8_t ToChroma(double c) {
    return static_cast<int8_t>(std::clamp(std::lround(c), -128L, 127L));
}

}  // namespace

WembPlanes WembPlanesFromRgb(const WembRgbImage& picture) {
    WembPlanes planes;
    planes.y.resize(kWembLumaWidth * kWembLumaHeight);
    planes.cb.resize(kWembChromaWidth * kWembChromaHeight);
    planes.cr.resize(kWembChromaWidth * kWembChromaHeight);
    // A picture of another size yields full-sized planes of zeros, not empty ones, and no error is
    // reported here.
    if (picture.width != kWembPictureWidth || picture.height != kWembPictureHeight) return planes;
    for (int cy = 0; cy < kWembChromaHeight; ++cy) {
        // One colour sample stands for 2×2 picture pixels, which become two rows of three
        // luminance samples. For k = 5 these are picture columns 10 and 11 and luminance columns
        // 15, 16 and 17.
        for (int k = 0; k < kWembChromaWidth; ++k) {
            double cb = 0, cr = 0;
            for (int dy = 0; dy < 2; ++dy) {
                const int r = cy * 2 + dy;
                // The stride counts bytes from one row to the next, so rows may be padded.
                const uint8_t* row = picture.pixels + r * picture.stride;
                const Linear left = FromRgb(row + (2 * k) * 3);
                const Linear right = FromRgb(row + (2 * k + 1) * 3);
                // The decoder shows sample 3k alone and the mean of 3k+1, 3k+2.
                uint8_t* y = &planes.y[r * kWembLumaWidth + 3 * k];
                y[0] = ToLuma(left.y);
                // Writing the right pixel twice makes the decoder's mean of the two samples equal
                // to it again.
                y[1] = y[2] = ToLuma(right.y);
                cb += left.cb + right.cb;
                cr += left.cr + right.cr;
            }
            // The four pixels are averaged before rounding, so only one rounding error enters the
            // sample.
            planes.cb[cy * kWembChromaWidth + k] = ToChroma(cb / 4);
            planes.cr[cy * kWembChromaWidth + k] = ToChroma(cr / 4);
        }
    }
    return planes;
}

std::vector<uint8_t> WembEncodeThumbnail(const WembRgbImage& picture) {
    std::vector<uint8_t> data(kWembThumbnailDataSize);
    // The boxes below need at least one source pixel in each direction; a smaller picture could
    // make `area` zero. It gets the zero-filled buffer instead.
    if (picture.width < kWembThumbnailWidth || picture.height < kWembThumbnailHeight) return data;
    uint8_t* y = data.data();
    // The three planes lie back to back in one buffer: luminance, Cb, Cr. The colour bytes are
    // signed here, without the offset of 128 that the JPEG path adds.
    int8_t* cb = reinterpret_cast<int8_t*>(y + kWembThumbnailWidth * kWembThumbnailHeight);
    int8_t* cr = cb + kWembThumbChromaWidth * kWembThumbChromaHeight;
    std::vector<Linear> pixels(kWembThumbnailWidth * kWembThumbnailHeight);
    for (int r = 0; r < kWembThumbnailHeight; ++r) {
        // Each box ends where the next begins, so no source row is skipped or counted twice, even
        // when the sizes do not divide evenly. With 240 rows shrunk to 36, row 0 takes source rows
        // 0 to 5 and row 1 takes 6 to 12.
        const int top = r * picture.height / kWembThumbnailHeight;
        const int bottom = (r + 1) * picture.height / kWembThumbnailHeight;
        for (int c = 0; c < kWembThumbnailWidth; ++c) {
            const int left = c * picture.width / kWembThumbnailWidth;
            const int right = (c + 1) * picture.width / kWembThumbnailWidth;
            int sum[3] = {0, 0, 0};
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx)
                    for (int i = 0; i < 3; ++i)
                        sum[i] += picture.pixels[sy * picture.stride + sx * 3 + i];
            // The mean is taken over the RGB levels, before the tone curve is inverted, and the
            // division drops the fraction.
            const int area = (bottom - top) * (right - left);
            const uint8_t rgb[3] = {static_cast<uint8_t>(sum[0] / area),
                                    static_cast<uint8_t>(sum[1] / area),
                                    static_cast<uint8_t>(sum[2] / area)};
            pixels[r * kWembThumbnailWidth + c] = FromRgb(rgb);
            y[r * kWembThumbnailWidth + c] = ToLuma(pixels[r * kWembThumbnailWidth + c].y);
        }
    }
    for (int r = 0; r < kWembThumbChromaHeight; ++r) {
        for (int c = 0; c < kWembThumbChromaWidth; ++c) {
            double sumCb = 0, sumCr = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // Colour comes from the unrounded values kept in `pixels`, one sample for 2×2
                    // thumbnail pixels. Luminance has one sample per pixel here, unlike the three
                    // for two of the full picture.
                    const Linear& p = pixels[(2 * r + dy) * kWembThumbnailWidth + 2 * c + dx];
                    sumCb += p.cb;
                    sumCr += p.cr;
                }
            cb[r * kWembThumbChromaWidth + c] = ToChroma(sumCb / 4);
            cr[r * kWembThumbChromaWidth + c] = ToChroma(sumCr / 4);
        }
    }
    return data;
}

}  // namespace velmora
