#include <algorithm>
#include <cstring>

#include "wemb_block.h"
#include "wemb_transform_avx2.h"

namespace velmora {

// 4096 for u = 0, else the nearest integer to 4096 × √2 × cos((2x + 1)uπ / 16).
constexpr std::array<std::array<int32_t, 8>, 8> kTransformTable = {{
    {4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096},
    {5681, 4816, 3218, 1130, -1130, -3218, -4816, -5681},
    {5352, 2217, -2217, -5352, -5352, -2217, 2217, 5352},
    {4816, -1130, -5681, -3218, 3218, 5681, 1130, -4816},
    {4096, -4096, -4096, 4096, 4096, -4096, -4096, 4096},
    {3218, -5681, 1130, 4816, -4816, -1130, 5681, -3218},
    {2217, -5352, 5352, -2217, -2217, 5352, -5352, 2217},
    {1130, -3218, 4816, -5681, 5681, -4816, 3218, -1130},
}};

const std::array<std::array<int32_t, 8>, 8>& WembTransformTable() {
    return kTransformTable;
}

namespace {

// Corrupt data can push coefficients beyond 32 bits; the transform then
// wraps as 32-bit integer arithmetic does, without undefined behaviour.
int32_t Wrap(uint32_t value) {
    return static_cast<int32_t>(value);
}

// Eight lanes of q. Sums wrap as unsigned 32-bit values; the shifts take
// them as signed, as the camera's arithmetic does.
using Lanes = uint32_t __attribute__((vector_size(32)));
using SignedLanes = int32_t __attribute__((vector_size(32)));
using ByteLanes = uint8_t __attribute__((vector_size(8)));

template <int U>
constexpr Lanes kRow = {
    static_cast<uint32_t>(kTransformTable[U][0]), static_cast<uint32_t>(kTransformTable[U][1]),
    static_cast<uint32_t>(kTransformTable[U][2]), static_cast<uint32_t>(kTransformTable[U][3]),
    static_cast<uint32_t>(kTransformTable[U][4]), static_cast<uint32_t>(kTransformTable[U][5]),
    static_cast<uint32_t>(kTransformTable[U][6]), static_cast<uint32_t>(kTransformTable[U][7])};
constexpr Lanes kRows[8] = {kRow<0>, kRow<1>, kRow<2>, kRow<3>, kRow<4>, kRow<5>, kRow<6>, kRow<7>};

// Inlined into each build of the transform, so that lanes never pass
// through a call.
[[gnu::always_inline]] inline void StoreRow(const Lanes& sum, int offset, uint8_t* out) {
    SignedLanes value = reinterpret_cast<const SignedLanes&>(sum) >> 15;
    value = value < -128 ? -128 : value;
    value = value > 127 ? 127 : value;
    value += offset;
    const ByteLanes bytes = __builtin_convertvector(value, ByteLanes);
    std::memcpy(out, &bytes, 8);
}

// F[s][p] is the coefficient of row s, column p. First pass:
// T[p][q] = (sum_s C[s][q] F[s][p] + 2048) >> 12; a column of F without
// coefficients gives a row of T that is all 0. Second pass:
// O[p][q] = (sum_s C[s][q] T[s][p] + 16384) >> 15, limited to -128..127.
// Both run eight lanes of q at a time, in 32-bit lanes that take any
// coefficient.
}  // namespace

void WembInverseTransformAnyRange(const WembCoefficients& block, uint8_t* out, int stride,
                                  int offset) {
    // T goes through memory: the second pass broadcasts single entries.
    alignas(32) uint32_t t[8][8];
    for (unsigned used = block.usedColumns; used != 0; used &= used - 1) {
        const int p = __builtin_ctz(used);
        Lanes sum = {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048};
        for (int s = 0; s < 8; ++s)
            sum += kRows[s] * static_cast<uint32_t>(block.values[s * 8 + p]);
        const SignedLanes shifted = reinterpret_cast<SignedLanes&>(sum) >> 12;
        std::memcpy(t[p], &shifted, sizeof shifted);
    }
    if (block.usedColumns == 1) {
        // Only the first column: C[0][q] is 4096 for every q, so each row of
        // the result holds one value.
        for (int p = 0; p < 8; ++p) {
            const auto value = Wrap(4096u * t[0][p] + 16384) >> 15;
            std::memset(out + p * stride, std::clamp(value, -128, 127) + offset, 8);
        }
        return;
    }
    for (int p = 0; p < 8; ++p) {
        Lanes sum = {16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384};
        for (unsigned used = block.usedColumns; used != 0; used &= used - 1) {
            const int s = __builtin_ctz(used);
            sum += kRows[s] * t[s][p];
        }
        StoreRow(sum, offset, out + p * stride);
    }
}

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
void InverseTransformAvx2First(const WembCoefficients& block, uint8_t* out, int stride,
                               int offset) {
    if (block.fitsInt16 && WembInverseTransformAvx2(block, out, stride, offset)) return;
    WembInverseTransformAnyRange(block, out, stride, offset);
}
#endif

}  // namespace

WembTransform WembInverseTransformFor(CpuLevel level) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (level >= CpuLevel::kAvx2) return InverseTransformAvx2First;
#endif
    (void)level;
    return WembInverseTransformAnyRange;
}

}  // namespace velmora
