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

// For the second pass: [q][pair] the entries C[2 pair][q] and
// C[2 pair + 1][q] as the 16-bit halves of one 32-bit lane.
struct ColumnFactors {
    int32_t of[8][4];
    ColumnFactors() {
        const auto& c = WembTransformTable();
        for (int q = 0; q < 8; ++q)
            for (int pair = 0; pair < 4; ++pair)
                of[q][pair] =
                    static_cast<int32_t>((static_cast<uint32_t>(c[2 * pair + 1][q]) << 16) |
                                         (static_cast<uint32_t>(c[2 * pair][q]) & 0xFFFF));
    }
};

}  // namespace

__attribute__((target("avx2"))) bool WembInverseTransformAvx2(const WembCoefficients& block,
                                                              uint8_t* out, int stride,
                                                              int offset) {
    static const PairedRows rows;
    static const ColumnFactors columnFactors;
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

    // The second pass a column of the result at a time, lanes p: O[p][q] =
    // sum over s of C[s][q] x T[s][p], so the rows of T are the operands as
    // they stand and the table entries the broadcast constants.
    __m256i pairs[4];
    for (int pair = 0; pair < 4; ++pair) {
        const __m256i even = _mm256_load_si256(reinterpret_cast<const __m256i*>(t[2 * pair]));
        const __m256i odd = _mm256_load_si256(reinterpret_cast<const __m256i*>(t[2 * pair + 1]));
        pairs[pair] = _mm256_blend_epi16(even, _mm256_slli_epi32(odd, 16), 0xAA);
    }
    const __m256i lowest = _mm256_set1_epi32(-128), highest = _mm256_set1_epi32(127);
    __m256i columns[8];
    for (int q = 0; q < 8; ++q) {
        __m256i sum = _mm256_set1_epi32(16384);
        for (int pair = 0; pair < 4; ++pair)
            sum = _mm256_add_epi32(
                sum, _mm256_madd_epi16(pairs[pair], _mm256_set1_epi32(columnFactors.of[q][pair])));
        columns[q] =
            _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(sum, 15), lowest), highest);
    }
    // Bytes [q0..q3 of p0..p3 | of p4..p7] and the same for q4..q7 (exact:
    // every value lies in -128..127), then each 4 x 4 square turned so that
    // a row's four bytes follow each other; the offset wraps as bytes do.
    const __m256i bias = _mm256_set1_epi8(static_cast<char>(offset));
    const __m256i turn = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0,
                                          4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    __m256i left = _mm256_packs_epi16(_mm256_packs_epi32(columns[0], columns[1]),
                                      _mm256_packs_epi32(columns[2], columns[3]));
    __m256i right = _mm256_packs_epi16(_mm256_packs_epi32(columns[4], columns[5]),
                                       _mm256_packs_epi32(columns[6], columns[7]));
    left = _mm256_add_epi8(_mm256_shuffle_epi8(left, turn), bias);
    right = _mm256_add_epi8(_mm256_shuffle_epi8(right, turn), bias);
    // Rows 0, 1 | 4, 5 and rows 2, 3 | 6, 7, eight bytes each.
    const __m256i upper = _mm256_unpacklo_epi32(left, right);
    const __m256i lower = _mm256_unpackhi_epi32(left, right);
    const int rowOf[2][4] = {{0, 1, 4, 5}, {2, 3, 6, 7}};
    const __m256i halves[2] = {upper, lower};
    for (int h = 0; h < 2; ++h) {
        const __m128i first = _mm256_castsi256_si128(halves[h]);
        const __m128i second = _mm256_extracti128_si256(halves[h], 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + rowOf[h][0] * stride), first);
        _mm_storeh_pd(reinterpret_cast<double*>(out + rowOf[h][1] * stride),
                      _mm_castsi128_pd(first));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + rowOf[h][2] * stride), second);
        _mm_storeh_pd(reinterpret_cast<double*>(out + rowOf[h][3] * stride),
                      _mm_castsi128_pd(second));
    }
    return true;
}

}  // namespace velmora
