// One 8 × 8 block of a plane: entropy decoding with the first coefficient's
// predictor, dequantisation, and the camera's two-pass integer inverse
// transform.
#ifndef VELMORA_WEMB_BLOCK_H
#define VELMORA_WEMB_BLOCK_H

#include <array>
#include <cstdint>

#include "wemb_bit_reader.h"
#include "wemb_huffman.h"

namespace velmora {

// Coefficients in natural order, already dequantised, and which columns
// hold any of them (bit p for column p), so the transform can skip the rest.
struct WembCoefficients {
    std::array<int32_t, 64> values;
    uint8_t usedColumns;
};

// Decodes the next block. `predictor` carries the first coefficient from
// block to block. False when a code matches no table entry or a run passes
// the last position.
bool WembDecodeBlock(WembBitReader& reader, const WembCodeTables& codes,
                     const std::array<uint16_t, 64>& quant, int32_t& predictor,
                     WembCoefficients* block);

// The inverse transform table: 4096 for u = 0, else the nearest integer to
// 4096 × √2 × cos((2x + 1)uπ / 16); indexed [u][x].
const std::array<std::array<int32_t, 8>, 8>& WembTransformTable();

// Samples -128..127, row by row.
void WembInverseTransform(const WembCoefficients& block, std::array<int8_t, 64>* samples);

}  // namespace velmora

#endif
