// Each multiply-add instruction takes two rows of the transform table and
// two coefficients at once (16-bit operands, exact 32-bit sums). With
// |C| <= 5793 and 16-bit operands no sum of eight products can overflow, so
// the results equal those of the 32-bit transform bit for bit.
#include "wemb_transform_avx2.h"

#include <immintrin.h>

namespace velmora {
namespace {

// Table rows s and s + 1 interleaved per lane q: C[s][q], C[s+1][q].
struct PairedRows {
    alignas(32) int16_t lanes[4][16];
    PairedRows() {
        const auto& c = WembTransformTable();
        for (int pair = 0; pair < 4; ++pair)
            for (int q = 0; q < 8; ++q) {
                lanes[pair][2 * q] = static_cast<int16_t>(c[2 * pair][q]);
                lanes[pair][2 * q + 1] = static_cast<int16_t>(c[2 * pair + 1][q]);
            }
    }
};

__attribute__((target("avx2"))) inline __m256i Pair(int32_t first, int32_t second) {
    return _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(second) << 16) |
                                                  (static_cast<uint32_t>(first) & 0xFFFF)));
}

// Sum over s of C[s][q] × v[s], lanes q.
__attribute__((target("avx2"))) inline __m256i Combine(const PairedRows& rows, const int32_t* v,
                                                       int step, int32_t bias) {
    __m256i sum = _mm256_set1_epi32(bias);
    for (int pair = 0; pair < 4; ++pair) {
        const int32_t a = v[(2 * pair) * step], b = v[(2 * pair + 1) * step];
        if ((a | b) == 0) continue;
        const __m256i row = _mm256_load_si256(reinterpret_cast<const __m256i*>(rows.lanes[pair]));
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(row, Pair(a, b)));
    }
    return sum;
}

}  // namespace

__attribute__((target("avx2"))) bool WembInverseTransformAvx2(const WembCoefficients& block,
                                                              uint8_t* out, int stride,
                                                              int offset) {
    static const PairedRows rows;
    // t[p] is row p of T; the second pass reads T[s][p] down a column, at
    // stride 8. Rows of unused columns stay 0.
    alignas(32) int32_t t[8][8];
    __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
    for (int p = 0; p < 8; ++p) {
        if ((block.usedColumns & (1u << p)) == 0) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(t[p]), _mm256_setzero_si256());
            continue;
        }
        const __m256i row = _mm256_srai_epi32(Combine(rows, &block.values[p], 8, 2048), 12);
        low = _mm256_min_epi32(low, row);
        high = _mm256_max_epi32(high, row);
        _mm256_store_si256(reinterpret_cast<__m256i*>(t[p]), row);
    }
    if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(_mm256_set1_epi32(-32768), low)) != 0 ||
        _mm256_movemask_epi8(_mm256_cmpgt_epi32(high, _mm256_set1_epi32(32767))) != 0)
        return false;

    const __m256i lowest = _mm256_set1_epi32(-128), highest = _mm256_set1_epi32(127);
    const __m256i bias = _mm256_set1_epi32(offset);
    const __m128i lowBytes =
        _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    for (int p = 0; p < 8; ++p) {
        // Row p of the result: sum over s of C[s][q] × T[s][p].
        __m256i sum = Combine(rows, &t[0][p], 8, 16384);
        sum = _mm256_srai_epi32(sum, 15);
        sum = _mm256_add_epi32(_mm256_min_epi32(_mm256_max_epi32(sum, lowest), highest), bias);
        const __m128i a = _mm_shuffle_epi8(_mm256_castsi256_si128(sum), lowBytes);
        const __m128i b = _mm_shuffle_epi8(_mm256_extracti128_si256(sum, 1), lowBytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + p * stride), _mm_unpacklo_epi32(a, b));
    }
    return true;
}

}  // namespace velmora
