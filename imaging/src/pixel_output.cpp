#include "pixel_output.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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
// kInWideTone every lane is its index in the wide tone table. With
// kSharpened the sharpening is added as each byte is written, which spares
// levels without a vector pass for it a second walk over the row.
template <bool kInWideTone, bool kSharpened>
void TonedPixels(const ColourTables& t, const uint8_t* red, const uint8_t* green,
                 const uint8_t* blue, const int8_t* sharpening, int columns, uint8_t* out) {
    // The top lane needs no mask: no sum carries out of a lane.
    auto tone = [&](uint64_t sum, int lane) {
        const uint64_t shifted = sum >> (kPackedLaneBits * lane);
        const uint32_t v = static_cast<uint32_t>(lane == 2 ? shifted : shifted & kLane);
        if constexpr (kInWideTone) return t.wideTone[v];
        const int32_t s = static_cast<int32_t>(v) - t.laneBias;
        return t.tone[s < 0 ? 0 : s > 1023 ? 1023 : s];
    };
    auto pixel = [&](unsigned r, unsigned g, unsigned b, int e, uint8_t* bytes) {
        const uint64_t sum = t.packed[0][r] + t.packed[1][g] + t.packed[2][b];
        if constexpr (kSharpened) {
            const uint8_t* sharpened = kSaturation.data() + 256 + e;
            bytes[0] = sharpened[tone(sum, 2)];
            bytes[1] = sharpened[tone(sum, 1)];
            bytes[2] = sharpened[tone(sum, 0)];
        } else {
            bytes[0] = tone(sum, 2);
            bytes[1] = tone(sum, 1);
            bytes[2] = tone(sum, 0);
        }
    };
    // Eight samples of each input a load: the loads of the tables are what
    // bounds the loop.
    int x = 0;
    for (; x + 8 <= columns; x += 8) {
        uint64_t r, g, b, e = 0;
        std::memcpy(&r, red + x, 8);
        std::memcpy(&g, green + x, 8);
        std::memcpy(&b, blue + x, 8);
        if constexpr (kSharpened) std::memcpy(&e, sharpening + x, 8);
        for (int i = 0; i < 8; ++i, r >>= 8, g >>= 8, b >>= 8, e >>= 8)
            pixel(r & 255, g & 255, b & 255, static_cast<int8_t>(e & 255), out + 3 * (x + i));
    }
    for (; x < columns; ++x)
        pixel(red[x], green[x], blue[x], kSharpened ? sharpening[x] : 0, out + 3 * x);
}

template <bool kSharpened>
void AnyTonedPixels(const ColourTables& t, const uint8_t* red, const uint8_t* green,
                    const uint8_t* blue, const int8_t* sharpening, int columns, uint8_t* out) {
    if (t.sumsInWideTone)
        TonedPixels<true, kSharpened>(t, red, green, blue, sharpening, columns, out);
    else
        TonedPixels<false, kSharpened>(t, red, green, blue, sharpening, columns, out);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The vector kernels finish their rows with it.
void SharpenPixelsFrom(int x, const int8_t* sharpening, int columns, uint8_t* out) {
    for (; x < columns; ++x) {
        const uint8_t* sharpened = kSaturation.data() + 256 + sharpening[x];
        for (int k = 0; k < 3; ++k) out[3 * x + k] = sharpened[out[3 * x + k]];
    }
}

// Sixteen pixels a step: the sharpening spread over each pixel's three bytes
// and added with unsigned saturation, its positive and negative parts apart.
__attribute__((target("ssse3"))) void SharpenPixelsSsse3(const int8_t* sharpening, int columns,
                                                         uint8_t* out) {
    const __m128i spread[3] = {
        _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5),
        _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10),
        _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15)};
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 16 <= columns; x += 16) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sharpening + x));
        const __m128i negative = _mm_cmpgt_epi8(zero, e);
        const __m128i up = _mm_andnot_si128(negative, e);
        const __m128i down = _mm_and_si128(negative, _mm_sub_epi8(zero, e));  // -128 gives 128
        auto* bytes = reinterpret_cast<__m128i*>(out + 3 * x);
        for (int k = 0; k < 3; ++k) {
            const __m128i v = _mm_loadu_si128(bytes + k);
            _mm_storeu_si128(bytes + k,
                             _mm_subs_epu8(_mm_adds_epu8(v, _mm_shuffle_epi8(up, spread[k])),
                                           _mm_shuffle_epi8(down, spread[k])));
        }
    }
    SharpenPixelsFrom(x, sharpening, columns, out);
}

__attribute__((target("ssse3"))) void ColourPixelsSsse3(const ColourTables& t, const uint8_t* red,
                                                        const uint8_t* green, const uint8_t* blue,
                                                        const int8_t* sharpening, int columns,
                                                        uint8_t* out) {
    AnyTonedPixels<false>(t, red, green, blue, nullptr, columns, out);
    SharpenPixelsSsse3(sharpening, columns, out);
}

#define TARQIP_AVX2 __attribute__((target("avx2")))

// Thirty-two pixels a step, as the SSSE3 pass: the six 16-byte chunks of
// the output take their spreads from the first or second sixteen pixels.
TARQIP_AVX2 void SharpenPixelsAvx2(const int8_t* sharpening, int columns, uint8_t* out) {
    const __m256i spread[3] = {
        _mm256_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8,
                         8, 8, 9, 9, 9, 10, 10),
        _mm256_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15, 0, 0, 0, 1,
                         1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5),
        _mm256_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12,
                         12, 13, 13, 13, 14, 14, 14, 15, 15, 15)};
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 32 <= columns; x += 32) {
        const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sharpening + x));
        const __m256i negative = _mm256_cmpgt_epi8(zero, e);
        const __m256i up = _mm256_andnot_si256(negative, e);
        const __m256i down = _mm256_and_si256(negative, _mm256_sub_epi8(zero, e));
        // Pixels 0..15 in both halves, 0..15 and 16..31, 16..31 in both.
        const __m256i sources[3][2] = {
            {_mm256_permute4x64_epi64(up, 0x44), _mm256_permute4x64_epi64(down, 0x44)},
            {up, down},
            {_mm256_permute4x64_epi64(up, 0xEE), _mm256_permute4x64_epi64(down, 0xEE)}};
        auto* bytes = reinterpret_cast<__m256i*>(out + 3 * x);
        for (int k = 0; k < 3; ++k) {
            const __m256i v = _mm256_loadu_si256(bytes + k);
            _mm256_storeu_si256(
                bytes + k,
                _mm256_subs_epu8(_mm256_adds_epu8(v, _mm256_shuffle_epi8(sources[k][0], spread[k])),
                                 _mm256_shuffle_epi8(sources[k][1], spread[k])));
        }
    }
    // GCC leaves out the vzeroupper before this tail call; without it the
    // SSE code that follows (the decoder's) ran about 40 % slower here.
    _mm256_zeroupper();
    SharpenPixelsSsse3(sharpening + x, columns - x, out + 3 * x);
}

TARQIP_AVX2 void ColourPixelsAvx2(const ColourTables& t, const uint8_t* red, const uint8_t* green,
                                  const uint8_t* blue, const int8_t* sharpening, int columns,
                                  uint8_t* out) {
    AnyTonedPixels<false>(t, red, green, blue, nullptr, columns, out);
    SharpenPixelsAvx2(sharpening, columns, out);
}

#define TARQIP_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))
// GCC 12's AVX-512 headers start some results from an undefined register
// and then warn about it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// table[index] for 64 byte indices (the table need not be aligned).
[[gnu::always_inline]] TARQIP_AVX512 inline __m512i Lookup256(const uint8_t* table, __m512i index) {
    const __m512i lower =
        _mm512_permutex2var_epi8(_mm512_loadu_si512(table), index, _mm512_loadu_si512(table + 64));
    const __m512i upper = _mm512_permutex2var_epi8(_mm512_loadu_si512(table + 128), index,
                                                   _mm512_loadu_si512(table + 192));
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), lower, upper);
}

// One output channel of 64 pixels: the three entries summed in 16-bit
// lanes (exact, since every sum lies in -2048..4095), limited to 0..1023,
// through the tone table, plus the sharpening with saturation.
[[gnu::always_inline]] TARQIP_AVX512 inline __m512i ColourChannel(const ColourTables& t, int c,
                                                                  const __m512i (&input)[3],
                                                                  __m512i up, __m512i down) {
    __m512i low = _mm512_setzero_si512(), high = _mm512_setzero_si512();
    for (int k = 0; k < 3; ++k) {
        const __m512i lo = Lookup256(t.colourBytes[c][k][0], input[k]);
        const __m512i hi = Lookup256(t.colourBytes[c][k][1], input[k]);
        low = _mm512_add_epi16(low, _mm512_unpacklo_epi8(lo, hi));
        high = _mm512_add_epi16(high, _mm512_unpackhi_epi8(lo, hi));
    }
    const __m512i zero = _mm512_setzero_si512(), top = _mm512_set1_epi16(1023);
    low = _mm512_min_epi16(_mm512_max_epi16(low, zero), top);
    high = _mm512_min_epi16(_mm512_max_epi16(high, zero), top);
    // packus undoes the unpacks' lane order.
    const __m512i seven = _mm512_set1_epi16(127);
    const __m512i offset =
        _mm512_packus_epi16(_mm512_and_si512(low, seven), _mm512_and_si512(high, seven));
    const __m512i chunk =
        _mm512_packus_epi16(_mm512_srli_epi16(low, 7), _mm512_srli_epi16(high, 7));
    __m512i toned = _mm512_permutex2var_epi8(_mm512_loadu_si512(t.tone), offset,
                                             _mm512_loadu_si512(t.tone + 64));
    for (int j = 1; j < 8; ++j) {
        const __m512i part = _mm512_permutex2var_epi8(_mm512_loadu_si512(t.tone + 128 * j), offset,
                                                      _mm512_loadu_si512(t.tone + 128 * j + 64));
        toned =
            _mm512_mask_mov_epi8(toned, _mm512_cmpeq_epi8_mask(chunk, _mm512_set1_epi8(j)), part);
    }
    return _mm512_subs_epu8(_mm512_adds_epu8(toned, up), down);
}

struct InterleaveIndices {
    alignas(64) uint8_t blueGreen[3][64], red[3][64];
    uint64_t redBytes[3];
    InterleaveIndices() {
        for (int chunk = 0; chunk < 3; ++chunk) {
            redBytes[chunk] = 0;
            for (int i = 0; i < 64; ++i) {
                const int o = 64 * chunk + i, pixel = o / 3, channel = o % 3;
                blueGreen[chunk][i] = static_cast<uint8_t>(pixel + (channel == 1 ? 64 : 0));
                red[chunk][i] = static_cast<uint8_t>(pixel);
                if (channel == 2) redBytes[chunk] |= uint64_t{1} << i;
            }
        }
    }
};

// Sixty-four pixels a step, the last step ending at the row's end (it
// writes some pixels again, with the same bytes). For rows of at least 64
// pixels whose colour sums lie in the wide tone table's range.
TARQIP_AVX512 void ColourPixelsAvx512(const ColourTables& t, const uint8_t* red,
                                      const uint8_t* green, const uint8_t* blue,
                                      const int8_t* sharpening, int columns, uint8_t* out) {
    static const InterleaveIndices kInterleave;
    const __m512i zero = _mm512_setzero_si512();
    for (int x = 0;; x += 64) {
        if (x > columns - 64) x = columns - 64;
        const __m512i input[3] = {_mm512_loadu_si512(red + x), _mm512_loadu_si512(green + x),
                                  _mm512_loadu_si512(blue + x)};
        const __m512i e = _mm512_loadu_si512(sharpening + x);
        const __mmask64 negative = _mm512_movepi8_mask(e);
        const __m512i up = _mm512_mask_mov_epi8(e, negative, zero);
        const __m512i down = _mm512_maskz_sub_epi8(negative, zero, e);  // -128 gives 128
        const __m512i r = ColourChannel(t, 0, input, up, down);
        const __m512i g = ColourChannel(t, 1, input, up, down);
        const __m512i b = ColourChannel(t, 2, input, up, down);
        uint8_t* bytes = out + 3 * x;
        for (int chunk = 0; chunk < 3; ++chunk) {
            const __m512i bg =
                _mm512_permutex2var_epi8(b, _mm512_load_si512(kInterleave.blueGreen[chunk]), g);
            _mm512_storeu_si512(
                bytes + 64 * chunk,
                _mm512_mask_permutexvar_epi8(bg, kInterleave.redBytes[chunk],
                                             _mm512_load_si512(kInterleave.red[chunk]), r));
        }
        if (x == columns - 64) return;
    }
}

#pragma GCC diagnostic pop

constexpr PixelKernels kByLevel[] = {
    {AnyTonedPixels<true>, nullptr},
    {ColourPixelsSsse3, nullptr},
    {ColourPixelsAvx2, nullptr},
    {ColourPixelsSsse3, ColourPixelsAvx512},
};
#else
constexpr PixelKernels kPortable = {AnyTonedPixels<true>, nullptr};
constexpr PixelKernels kByLevel[] = {kPortable, kPortable, kPortable, kPortable};
#endif

}  // namespace

const PixelKernels& PixelKernelsFor(velmora::CpuLevel level) {
    return kByLevel[static_cast<int>(level)];
}

void GreyPixels(const ColourTables& t, const uint8_t* green, const int8_t* sharpening, int columns,
                uint8_t* out) {
    for (int x = 0; x < columns; ++x)
        out[x] = kSaturation[256 + sharpening[x] + t.tone[t.linearisation[green[x]]]];
}

void ColourPixels(const PixelKernels& kernels, const ColourTables& t, const uint8_t* red,
                  const uint8_t* green, const uint8_t* blue, const int8_t* sharpening, int columns,
                  uint8_t* out) {
    if (kernels.colourPixelsWide && t.sumsInWideTone && columns >= 64) {
        kernels.colourPixelsWide(t, red, green, blue, sharpening, columns, out);
        return;
    }
    kernels.colourPixels(t, red, green, blue, sharpening, columns, out);
}

}  // namespace tarqip
