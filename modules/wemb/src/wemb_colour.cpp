/*
 * Turns luminance and colour-difference samples into blue-green-red pixels through the camera's
 * tone table. Each path takes three colour terms from a Cb, Cr pair, adds them to the luminance
 * and looks the sums up. For a full picture, WembConvertPictureRows works out the terms of one
 * chroma row once and uses them for two luminance rows, with either the plain or the AVX-512 row
 * conversion, which must give the same bytes. Thumbnails and single colours go pixel by pixel
 * through Store. Pictures and thumbnails are written bottom row first.
 */
#include "wemb_colour.h"

#include <algorithm>
#include <array>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "velmora/wemb_decoder.h"

namespace velmora {
namespace {

// Y + the colour terms spans -256..511: the tone curve with the limit to
// 0..255 folded in.
constexpr int kToneBias = 256;
// Entry v holds the tone of v - 256, limited: entries below 256 repeat tone 0 and those above 511
// repeat tone 255. Callers add kToneBias to the data pointer, so they can index it with a negative
// sum directly.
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
// With cb and cr in -128..127 the terms lie in -208..206, so adding a luminance of 0..255 gives
// -208..461, inside the tone table. Wider input would break that bound. Rounding toward zero shows
// on negative values: cb = -128 gives blue -512 / 3 = -170, not -171.
ColourTerms Terms(int cb, int cr) {
    return {(4 * cb) / 3, -((24 * cb + 11 * cr) / 36), (44 * cr) / 27};
}

// `tone` must point at the entry for 0, not at the start of the table, because the sums can be
// negative. Nothing is checked here; the range of Terms keeps the index valid.
void Store(int y, const ColourTerms& terms, const uint8_t* tone, uint8_t* bgr) {
    bgr[0] = tone[y + terms.blue];
    bgr[1] = tone[y + terms.green];
    bgr[2] = tone[y + terms.red];
}

}  // namespace

WembBgr WembColour(int y, int cb, int cr) {
    uint8_t bgr[3];
    // Limiting the inputs first keeps the table index in range for any int the caller passes.
    Store(std::clamp(y, 0, 255), Terms(std::clamp(cb, -128, 127), std::clamp(cr, -128, 127)),
          LimitedTone().data() + kToneBias, bgr);
    return {bgr[0], bgr[1], bgr[2]};
}

namespace {

// The colour terms of a chroma row, channel by channel.
struct RowTerms {
    // The alignment is needed by the aligned load in ToneChannel. A step of 32 terms is 64 bytes,
    // so each later step stays aligned too.
    alignas(64) int16_t blue[kWembChromaWidth], green[kWembChromaWidth], red[kWembChromaWidth];
};

// Three luminance samples make two output pixels: the first alone, the
// other two averaged.
void ConvertRow(const uint8_t* y, const RowTerms& terms, uint8_t* out) {
    const uint8_t* tone = LimitedTone().data() + kToneBias;
    for (int k = 0; k < kWembChromaWidth; ++k, y += 3, out += 6) {
        const ColourTerms t = {terms.blue[k], terms.green[k], terms.red[k]};
        Store(y[0], t, tone, out);
        // The average rounds down: samples 10 and 13 give 11. The AVX-512 version has to round the
        // same way.
        Store((y[1] + y[2]) / 2, t, tone, out + 3);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same, 64 output pixels a step: byte permutes pick the luminance
// samples, the tone table is four 64-byte registers, and the three channels
// are interleaved by permutes again.
constexpr int kStepPixels = 64, kStepChroma = 32;
// The vector loop has no tail handling, so the row must divide into whole steps.
static_assert(kWembChromaWidth % kStepChroma == 0);

// Permute indices for one step of 96 luminance samples and 32 chroma samples. They depend on
// positions alone, so one set serves every row.
struct Avx512Indices {
    alignas(64) uint8_t first[64], second[64];  // luminance samples of each pixel
    alignas(64) uint16_t term[2][32];           // pixel -> its chroma sample
    alignas(64) uint8_t blueGreen[3][64], red[3][64];
    uint64_t redBytes[3];
    Avx512Indices() {
        for (int p = 0; p < kStepPixels; ++p) {
            // Each pixel is the average of samples first[p] and second[p]. Pixel 2 gets 3 and 3,
            // which leaves sample 3 unchanged; pixel 3 gets 4 and 5.
            first[p] = static_cast<uint8_t>(3 * (p / 2) + (p % 2));
            second[p] = static_cast<uint8_t>(3 * (p / 2) + 2 * (p % 2));
        }
        // Two neighbouring pixels share one chroma sample: half 1, p = 5 is pixel 37 and takes
        // term 18.
        for (int half = 0; half < 2; ++half)
            for (int p = 0; p < 32; ++p) term[half][p] = static_cast<uint16_t>((32 * half + p) / 2);
        for (int chunk = 0; chunk < 3; ++chunk) {
            redBytes[chunk] = 0;
            for (int t = 0; t < 64; ++t) {
                // Output byte o belongs to pixel o / 3, channel o % 3. Chunk 1, t = 0 is byte 64:
                // the green of pixel 21, so its index is 21 + 64 = 85, where the added 64 selects
                // the second source register.
                const int o = 64 * chunk + t, pixel = o / 3, channel = o % 3;
                blueGreen[chunk][t] = static_cast<uint8_t>(pixel + (channel == 1 ? 64 : 0));
                red[chunk][t] = static_cast<uint8_t>(pixel);
                // Marks the bytes where red replaces the filler that the blue-green permute leaves
                // there.
                if (channel == 2) redBytes[chunk] |= uint64_t{1} << t;
            }
        }
    }
};

// Enables these instruction sets for single functions only, so such a function may run only after
// kHasAvx512Vbmi has been checked.
#define WEMB_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))
// GCC 12's AVX-512 headers start some results from an undefined register
// and then warn about it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// One channel of 64 pixels: luminance plus the pixel's colour term,
// limited to 0..255, through the tone table.
[[gnu::always_inline]] WEMB_AVX512 inline __m512i ToneChannel(const __m512i (&tone)[4],
                                                              __m512i termLow, __m512i termHigh,
                                                              __m512i lumaLow, __m512i lumaHigh,
                                                              const int16_t* row) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i t = _mm512_load_si512(row);
    // Negative sums must become 0 before the narrowing below, which reads the lanes as unsigned:
    // -1 would count as 65535 and saturate to 255 instead of 0.
    const __m512i low =
        _mm512_max_epi16(_mm512_add_epi16(lumaLow, _mm512_permutexvar_epi16(termLow, t)), zero);
    const __m512i high =
        _mm512_max_epi16(_mm512_add_epi16(lumaHigh, _mm512_permutexvar_epi16(termHigh, t)), zero);
    const __m512i v = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtusepi16_epi8(low)),
                                         _mm512_cvtusepi16_epi8(high), 1);
    // A two-register permute looks at the low seven bits of an index, so both halves of the table
    // are looked up and the top bit of v picks one. For v = 200 the low bits are 72, and entry 72
    // of the upper half is entry 200.
    const __m512i lower = _mm512_permutex2var_epi8(tone[0], v, tone[1]);
    const __m512i upper = _mm512_permutex2var_epi8(tone[2], v, tone[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), lower, upper);
}

WEMB_AVX512 void ConvertRowAvx512(const uint8_t* y, const RowTerms& terms, uint8_t* out) {
    static const Avx512Indices kIndices;
    const Avx512Indices& ix = kIndices;
    __m512i tone[4];
    for (int i = 0; i < 4; ++i) tone[i] = _mm512_loadu_si512(kWembToneTable.data() + 64 * i);
    const __m512i first = _mm512_load_si512(ix.first), second = _mm512_load_si512(ix.second);
    const __m512i termLow = _mm512_load_si512(ix.term[0]), termHigh = _mm512_load_si512(ix.term[1]);
    // The shift below works on 16-bit lanes; this mask clears the bit that crosses over from the
    // neighbouring byte. For 10 and 13 the sum is 8 + (7 >> 1) = 11, as in ConvertRow.
    const __m512i seven = _mm512_set1_epi8(0x7F);
    for (int k = 0; k < kWembChromaWidth; k += kStepChroma, y += 3 * kStepChroma) {
        // 96 luminance samples; the second load stops at the row's end.
        const __m512i y0 = _mm512_loadu_si512(y);
        const __m512i y1 = _mm512_maskz_loadu_epi8(0xFFFFFFFFull, y + 64);
        const __m512i a = _mm512_permutex2var_epi8(y0, first, y1);
        const __m512i b = _mm512_permutex2var_epi8(y0, second, y1);
        // floor((a + b) / 2) in bytes
        const __m512i luma =
            _mm512_add_epi8(_mm512_and_si512(a, b),
                            _mm512_and_si512(_mm512_srli_epi16(_mm512_xor_si512(a, b), 1), seven));
        const __m512i lumaLow = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(luma));
        const __m512i lumaHigh = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(luma, 1));
        const __m512i blue =
                          ToneChannel(tone, termLow, termHigh, lumaLow, lumaHigh, terms.blue + k),
                      green =
                          ToneChannel(tone, termLow, termHigh, lumaLow, lumaHigh, terms.green + k);
        const __m512i red = ToneChannel(tone, termLow, termHigh, lumaLow, lumaHigh, terms.red + k);
        // 64 pixels of three bytes fill three registers.
        for (int chunk = 0; chunk < 3; ++chunk, out += 64) {
            const __m512i bg =
                _mm512_permutex2var_epi8(blue, _mm512_load_si512(ix.blueGreen[chunk]), green);
            _mm512_storeu_si512(
                out, _mm512_mask_permutexvar_epi8(bg, ix.redBytes[chunk],
                                                  _mm512_load_si512(ix.red[chunk]), red));
        }
    }
}

#pragma GCC diagnostic pop

// Must cover every instruction set named in WEMB_AVX512.
const bool kHasAvx512Vbmi = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
#endif

}  // namespace

// chromaRow is not checked; it must be a valid row of the chroma planes.
void WembConvertPictureRows(const uint8_t* yPlane, const int8_t* cbPlane, const int8_t* crPlane,
                            int chromaRow, uint8_t* picture) {
    RowTerms terms;
    for (int k = 0; k < kWembChromaWidth; ++k) {
        const ColourTerms t = Terms(cbPlane[chromaRow * kWembChromaWidth + k],
                                    crPlane[chromaRow * kWembChromaWidth + k]);
        terms.blue[k] = static_cast<int16_t>(t.blue);
        terms.green[k] = static_cast<int16_t>(t.green);
        terms.red[k] = static_cast<int16_t>(t.red);
    }
    for (int r = chromaRow * 2; r < chromaRow * 2 + 2; ++r) {
        const uint8_t* y = yPlane + r * kWembLumaWidth;
        // Bottom-up order: luminance row 0 lands in the last row of the buffer.
        uint8_t* out = picture + (kWembPictureHeight - 1 - r) * kWembPictureWidth * 3;
#if defined(__x86_64__) && defined(__GNUC__)
        if (kHasAvx512Vbmi) {
            ConvertRowAvx512(y, terms, out);
            continue;
        }
#endif
        ConvertRow(y, terms, out);
    }
}

WembResult WembDecodeThumbnail(std::span<const uint8_t> data, std::span<uint8_t> thumbnail) {
    if (data.size() < kWembThumbnailDataSize || thumbnail.size() < kWembThumbnailBytes)
        return WembResult::kBadArgument;
    const uint8_t* tone = LimitedTone().data() + kToneBias;
    const uint8_t* y = data.data();
    // The thumbnail's planes are not compressed and follow one another: Y, Cb, Cr.
    const uint8_t* cb = y + kWembThumbnailWidth * kWembThumbnailHeight;
    const uint8_t* cr = cb + kWembThumbChromaWidth * kWembThumbChromaHeight;
    for (int r = 0; r < kWembThumbnailHeight; ++r) {
        uint8_t* out = thumbnail.data() + (kWembThumbnailHeight - 1 - r) * kWembThumbnailWidth * 3;
        for (int c = 0; c < kWembThumbnailWidth; ++c, out += 3) {
            // One chroma sample covers 2 × 2 pixels: row 3, column 5 uses chroma row 1, column 2.
            const int chroma = (r / 2) * kWembThumbChromaWidth + c / 2;
            Store(y[r * kWembThumbnailWidth + c],
                  Terms(static_cast<int8_t>(cb[chroma]), static_cast<int8_t>(cr[chroma])), tone,
                  out);
        }
    }
    return WembResult::kOk;
}

}  // namespace velmora
