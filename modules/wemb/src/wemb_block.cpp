#include "wemb_block.h"

#include "velmora/wemb_format.h"

namespace velmora {
namespace {

// Zeroes what the block's last decode wrote.
void Clear(WembCoefficients* block) {
    for (int i = 0; i < block->setCount; ++i) block->values[block->set[i]] = 0;
    block->setCount = 0;
}

// A value of `category` bits: the top bit set means positive, else it counts
// up from -(2^category - 1).
int32_t ExtendValue(uint32_t bits, int category) {
    if (category == 0) return 0;
    const auto value = static_cast<int32_t>(bits);
    return (bits >> (category - 1)) != 0 ? value : value - (1 << category) + 1;
}

bool Fits16(int32_t value) {
    return value >= -32768 && value <= 32767;
}

[[gnu::always_inline]] inline int DecodeSymbol(WembBitReader& reader, const WembCodeTable& table) {
    int length = 0;
    const int symbol = table.LookUp(reader.Peek16(), &length);
    if (symbol >= 0) reader.Skip(length);
    return symbol;
}

// Dequantised values of corrupt data may not fit 32 bits: they wrap as the
// camera's 32-bit arithmetic does, without undefined behaviour.
int32_t Wrap(uint32_t value) {
    return static_cast<int32_t>(value);
}

}  // namespace

bool WembDecodeBlock(WembBitReader& reader, const WembCodeTables& codes,
                     const std::array<uint16_t, 64>& quant, int32_t& predictor,
                     WembCoefficients* block) {
    Clear(block);
    const int category = DecodeSymbol(reader, codes.dc);
    if (category < 0) return false;
    predictor += ExtendValue(reader.Take(category), category);
    block->values[0] = Wrap(static_cast<uint32_t>(predictor) * quant[0]);
    block->usedColumns = 1;
    block->fitsInt16 = Fits16(block->values[0]);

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
        block->set[block->setCount++] = static_cast<uint8_t>(natural);
        block->usedColumns |= static_cast<uint8_t>(1u << (natural & 7));
        block->fitsInt16 = block->fitsInt16 && Fits16(block->values[natural]);
        ++position;
    }
    return true;
}

}  // namespace velmora
