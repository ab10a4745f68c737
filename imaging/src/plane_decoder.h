// Decoding of one plane's rows of the compressed stream: 2 x 2 blocks from
// right to left, each sample predicted from its upper and right neighbours,
// in scaled values (sample x quantiser).
#pragma once

#include <cstdint>

#include "code_tables.h"
#include "stream_reader.h"
#include "velmora/cpu_level.h"

namespace tarqip {

// Plane rows hold at most this many samples (full width 774).
constexpr int kMaxPlaneSamples = 387;

enum class Predictor { kGreen, kDifference };

// The scaled values of the row above, columns -2 .. N - 1 (the green
// predictor reads columns -1 and -2 at the left border).
struct LineBuffer {
    int16_t values[kMaxPlaneSamples + 3];
    int16_t* at() { return values + 2; }
};

// 65536 / q and 4096 / q rounded, 0 for q = 0.
int32_t OutputReciprocal(int q);
int32_t RescaleReciprocal(int q);

// The samples of `count` scaled values with quantiser q (0..63).
void WriteSampleRow(int q, const int16_t* values, uint8_t* samples, int count);

// WriteSampleRow or a wider form of it for the level, with the same bytes.
using SampleRowWriter = void (*)(int q, const int16_t* values, uint8_t* samples, int count);
SampleRowWriter SampleRowWriterFor(velmora::CpuLevel level);

// Every entry 128 x 16.
void ResetLineBuffer(LineBuffer& line, int n);
// From quantiser p to q: V = (V x q x r(p) + 2047) >> 12; nothing to do
// when q x r(p) is 4096.
void RescaleLineBuffer(LineBuffer& line, int n, int p, int q);

// Decodes rows `top` and `bottom` (n samples each; index -1 must be writable)
// with quantiser q, updating the line buffer; `write` gives the samples.
void DecodeRowPair(BitReader& in, const CodeTables& codes, SampleRowWriter write,
                   Predictor predictor, int q, LineBuffer& line, uint8_t* top, uint8_t* bottom,
                   int n);

}  // namespace tarqip
