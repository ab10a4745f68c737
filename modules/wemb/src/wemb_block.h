// One 8 × 8 block of a plane: entropy decoding with the first coefficient's
// predictor, dequantisation, and the camera's two-pass integer inverse
// transform.
#pragma once

#include <array>
#include <cstdint>

#include "velmora/bit_reader.h"
#include "velmora/cpu_level.h"
#include "wemb_huffman.h"

namespace velmora {

// Coefficients in natural order, already dequantised, and which columns
// hold any of them (bit p for column p), so the transform can skip the rest.
// `set` lists the further coefficients written, so that clearing the block
// for the next one touches only those; reuse one block for a plane.
struct WembCoefficients {
    std::array<int32_t, 64> values{};
    uint8_t usedColumns = 0;
    bool fitsInt16 = true;  // every coefficient within -32768..32767
    int setCount = 0;
    std::array<uint8_t, 63> set;
};

// Decodes the next block into `block` (a fresh one or the last block
// decoded). `predictor` carries the first coefficient from
// block to block. False when a code matches no table entry or a run passes
// the last position.
bool WembDecodeBlock(BitReader& reader, const WembCodeTables& codes,
                     const std::array<uint16_t, 64>& quant, int32_t& predictor,
                     WembCoefficients* block);

// The inverse transform table: 4096 for u = 0, else the nearest integer to
// 4096 × √2 × cos((2x + 1)uπ / 16); indexed [u][x].
const std::array<std::array<int32_t, 8>, 8>& WembTransformTable();

// Stores the 8 × 8 samples (-128..127) plus `offset` as bytes at `out`,
// `stride` bytes per row.
using WembTransform = void (*)(const WembCoefficients& block, uint8_t* out, int stride, int offset);
// The 32-bit transform, for any values.
void WembInverseTransformAnyRange(const WembCoefficients& block, uint8_t* out, int stride,
                                  int offset);
// The transform of a processor level: from AVX2 on the 16-bit one where the
// values allow, else the 32-bit one; both give the same bytes.
WembTransform WembInverseTransformFor(CpuLevel level);

}  // namespace velmora
