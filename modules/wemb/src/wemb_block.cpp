#include "wemb_block.h"

#include <algorithm>
#include <cmath>

#include "velmora/wemb_format.h"

namespace velmora {
namespace {

// A value of `category` bits: the top bit set means positive, else it counts
// up from -(2^category - 1).
int32_t ExtendValue(uint32_t bits, int category) {
    if (category == 0) return 0;
    const auto value = static_cast<int32_t>(bits);
    return (bits >> (category - 1)) != 0 ? value : value - (1 << category) + 1;
}

int DecodeSymbol(WembBitReader& reader, const WembCodeTable& table) {
    int length = 0;
    const int symbol = table.LookUp(reader.Peek16(), &length);
    if (symbol >= 0) reader.Skip(length);
    return symbol;
}

// Corrupt data can push coefficients beyond 32 bits; the transform then
// wraps as 32-bit integer arithmetic does, without undefined behaviour.
int32_t Wrap(uint32_t value) {
    return static_cast<int32_t>(value);
}

}  // namespace

bool WembDecodeBlock(WembBitReader& reader, const WembCodeTables& codes,
                     const std::array<uint16_t, 64>& quant, int32_t& predictor,
                     WembCoefficients* block) {
    block->values.fill(0);
    const int category = DecodeSymbol(reader, codes.dc);
    if (category < 0) return false;
    predictor += ExtendValue(reader.Take(category), category);
    block->values[0] = Wrap(static_cast<uint32_t>(predictor) * quant[0]);
    block->usedColumns = 1;

    for (int position = 1; position < 64;) {
        const int symbol = DecodeSymbol(reader, codes.ac);
        if (symbol < 0) return false;
        if (symbol == 0x00) break;
        const int run = symbol >> 4;
        const int size = symbol & 0x0F;
        position += run;
        if (position > 63) return false;
        const int natural = kWembZigzag[position];
        const int32_t value = ExtendValue(reader.Take(size), size);
        block->values[natural] = Wrap(static_cast<uint32_t>(value) * quant[natural]);
        block->usedColumns |= static_cast<uint8_t>(1u << (natural & 7));
        ++position;
    }
    return true;
}

const std::array<std::array<int32_t, 8>, 8>& WembTransformTable() {
    static const auto table = [] {
        std::array<std::array<int32_t, 8>, 8> c{};
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
                c[u][x] =
                    u == 0 ? 4096
                           : static_cast<int32_t>(std::lround(
                                 4096.0 * std::sqrt(2.0) * std::cos((2 * x + 1) * u * M_PI / 16)));
        return c;
    }();
    return table;
}

// F[s][p] is the coefficient of row s, column p. First pass:
// T[p][q] = (sum_s C[s][q] F[s][p] + 2048) >> 12; a column of F without
// coefficients gives a row of T that is all 0. Second pass:
// O[p][q] = (sum_s C[s][q] T[s][p] + 16384) >> 15, limited to -128..127.
void WembInverseTransform(const WembCoefficients& block, std::array<int8_t, 64>* samples) {
    const auto& c = WembTransformTable();
    std::array<std::array<uint32_t, 8>, 8> t{};
    for (int p = 0; p < 8; ++p) {
        if ((block.usedColumns & (1u << p)) == 0) continue;
        std::array<uint32_t, 8> sum;
        sum.fill(2048);
        for (int s = 0; s < 8; ++s) {
            const auto f = static_cast<uint32_t>(block.values[s * 8 + p]);
            if (f == 0) continue;
            for (int q = 0; q < 8; ++q) sum[q] += static_cast<uint32_t>(c[s][q]) * f;
        }
        for (int q = 0; q < 8; ++q) t[p][q] = static_cast<uint32_t>(Wrap(sum[q]) >> 12);
    }
    for (int p = 0; p < 8; ++p) {
        std::array<uint32_t, 8> sum;
        sum.fill(16384);
        for (int s = 0; s < 8; ++s) {
            if ((block.usedColumns & (1u << s)) == 0) continue;
            const uint32_t v = t[s][p];
            for (int q = 0; q < 8; ++q) sum[q] += static_cast<uint32_t>(c[s][q]) * v;
        }
        for (int q = 0; q < 8; ++q)
            (*samples)[p * 8 + q] =
                static_cast<int8_t>(std::clamp(Wrap(sum[q]) >> 15, -128, 128 - 1));
    }
}

}  // namespace velmora
