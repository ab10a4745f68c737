#include "wemb_block.h"

#include "velmora/wemb_format.h"

namespace velmora {
namespace {

// Zeroes what the block's last decode wrote.
void Clear(WembCoefficients* block) {
    for (int i = 0; i < block->setCount; ++i) block->values[block->set[i]] = 0;
    block->setCount = 0;
}

bool Fits16(int32_t value) {
    return value >= -32768 && value <= 32767;
}

// The next code and the value of the bits its symbol's low four bits ask
// for; false when no code matches.
[[gnu::always_inline]] inline bool DecodeCode(BitReader& reader, const WembCodeTable& table,
                                              int& symbol, int32_t& value) {
    const uint32_t window = reader.Peek<16>();
    const WembFastCode& fast = table.Fast(window);
    if (fast.length != 0) {
        reader.Skip(fast.length);
        symbol = fast.symbol;
        value = fast.value;
        return true;
    }
    int length = 0;
    symbol = table.LookUp(window, &length);
    if (symbol < 0) return false;
    reader.Skip(length);
    const int size = symbol & 0x0F;
    value = WembExtendValue(reader.Take(size), size);
    return true;
}

// Dequantised values of corrupt data may not fit 32 bits: they wrap as the
// camera's 32-bit arithmetic does, without undefined behaviour.
int32_t Wrap(uint32_t value) {
    return static_cast<int32_t>(value);
}

}  // namespace

bool WembDecodeBlock(BitReader& reader, const WembCodeTables& codes,
                     const std::array<uint16_t, 64>& quant, int32_t& predictor,
                     WembCoefficients* block) {
    Clear(block);
    int category = 0;
    int32_t difference = 0;
    if (!DecodeCode(reader, codes.dc, category, difference)) return false;
    predictor += difference;
    block->values[0] = Wrap(static_cast<uint32_t>(predictor) * quant[0]);
    block->usedColumns = 1;
    block->fitsInt16 = Fits16(block->values[0]);

    for (int position = 1; position < 64;) {
        int symbol = 0;
        int32_t value = 0;
        if (!DecodeCode(reader, codes.ac, symbol, value)) return false;
        if (symbol == 0x00) break;
        position += symbol >> 4;
        if (position > 63) return false;
        const int natural = kWembZigzag[position];
        block->values[natural] = Wrap(static_cast<uint32_t>(value) * quant[natural]);
        block->set[block->setCount++] = static_cast<uint8_t>(natural);
        block->usedColumns |= static_cast<uint8_t>(1u << (natural & 7));
        block->fitsInt16 = block->fitsInt16 && Fits16(block->values[natural]);
        ++position;
    }
    return true;
}

}  // namespace velmora
