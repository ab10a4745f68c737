// The codes of a compression table as the encoder writes them: for every
// prefix table, the codes that the decoder's 8-bit lookup reads back as the
// same symbol.
#pragma once

#include <cstdint>
#include <vector>

#include "tarqip.h"

namespace velmora::tarq {

struct Code {
    uint32_t bits = 0;
    int length = 0;  // 0: no usable code
    int symbol = 0;
};

// The usable codes of one residual table.
struct ResidualCodes {
    Code codes[8];
    int count = 0;
    const Code* begin() const { return codes; }
    const Code* end() const { return codes + count; }
    bool empty() const { return count == 0; }
};

struct CodeBook {
    Code blockType[9][9];  // [table][type]; table 0 has no type 0
    ResidualCodes residual[8];
    int rawWidth = 0;  // 0: raw blocks cannot be written
};

CodeBook MakeCodeBook(const IpCompressionTable& table);

}  // namespace velmora::tarq
