// The prefix-code lookup tables of the compressed picture stream: one entry
// per value of the next 8 stream bits, giving the code's length and symbol.
#pragma once

#include <cstdint>

#include "tarqip.h"

namespace tarqip {

// Every table is built here, so code lengths are 0..kMaxCodeLength; the
// readers rely on it (the lengths lie on their critical path).
constexpr int kMaxCodeLength = 16;

struct CodeEntry {
    int16_t length;
    int16_t symbol;
};

using CodeTable = CodeEntry[256];

// Two residuals of a coded block in one lookup of the next 8 bits, where the
// first code leaves the second one's entry fully determined; `both` is 0
// where two single lookups are needed.
struct ResidualPair {
    int8_t first, second;
    uint8_t length;  // of both codes, at most kMaxCodeLength
    uint8_t both;
};

using ResidualPairTable = ResidualPair[256];

// The type of a block and, for types 1..7 where the next bits settle them,
// its first two residuals: one lookup of the next kBlockStartBits bits
// instead of two. `length` covers what the entry gives (at most
// kMaxCodeLength bits).
constexpr int kBlockStartBits = 10;
constexpr uint8_t kFirstPairKnown = 0x10;

struct BlockStart {
    uint8_t length;
    uint8_t type;  // 0..8, with kFirstPairKnown when `first` and `second` hold
    int8_t first, second;
};

using BlockStartTable = BlockStart[1 << kBlockStartBits];

// A run length and, where the next bits settle them, the shifts of its run
// blocks (one per pair of blocks): one lookup of the next kRunStartBits bits
// instead of one plus one per shift.
constexpr int kRunStartBits = 10;

struct RunStart {
    uint8_t codeLength;  // of the run length's code alone
    uint8_t length;      // with the shifts where `shiftsKnown`, at most kMaxCodeLength
    uint8_t blocks;      // 0..8
    uint8_t shiftsKnown;
    int8_t shift[4];  // residuals of run table 0, for run blocks 1, 3, 5 and 7
};

using RunStartTable = RunStart[1 << kRunStartBits];

struct CodeTables {
    CodeTable blockType[9];  // [t]: the type of the block after one of type t (0: flat or run)
    CodeTable residual[8];   // [0]: run blocks, [t]: blocks of type t
    CodeTable raw;
    CodeTable run;
    CodeTable quantiser;
    ResidualPairTable residualPairs[7];  // [t - 1]: from residual[t]
    BlockStartTable blockStarts[9];      // [t]: from blockType[t] and the pairs
    RunStartTable runStarts;             // from run and residual[0]
    // 2 x the raw width where it is 1..8, so that two raw samples are read
    // straight from the bits (as the raw table gives them); 0 otherwise.
    int rawPairBits;
    // The compression table of the last build: building from the same one
    // again would give every entry back, so it is skipped (the SDK sets the
    // camera's table for every picture).
    IpCompressionTable builtFrom;
    bool built;
};

// Canonical code from lengths and symbols (most significant bit first);
// entries no code covers keep what they held.
void BuildPrefixTable(CodeTable& table, const int8_t* lengths, const int8_t* symbols, int count);

// Rebuilds every table from a compression table (the pairs, block starts
// and run starts from the tables), unless they were last built from the same.
void BuildCodeTables(CodeTables& tables, const IpCompressionTable& compression);

// Where the symbols and lengths of residual table t start in the record.
int ResidualTableOffset(int t);

}  // namespace tarqip
