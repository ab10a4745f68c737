/*
 * Turns the code lengths of a compression table into the bit patterns the encoder writes.
 * MakeCodeBook runs CanonicalCodes for each block-type and residual table, then files block-type
 * codes by type and packs the usable residual codes together. Length 0 marks an entry that cannot
 * be written.
 */
#include "code_book.h"

namespace velmora::tarq {

namespace {

// The residual tables lie back to back in the compression table, so these sizes also give the
// offsets: table 2 starts at 3 + 2 = 5.
constexpr int kResidualSizes[8] = {3, 2, 4, 4, 4, 8, 8, 8};

// Canonical codes as the decoder assigns them; a code is usable when the
// decoder's table, filled in the same order, maps it back to its own entry.
std::vector<Code> CanonicalCodes(const int8_t* lengths, const int* symbols, int count) {
    std::vector<Code> codes(count);
    int owner[256];
    for (int& o : owner) o = -1;
    int code = 0;
    for (int length = 1; length <= 8; ++length) {
        // Lengths 1, 2, 2 give the codes 0, 10 and 11: after 0 the counter is 1, and doubling it
        // makes 10.
        code *= 2;
        for (int j = 0; j < count; ++j) {
            if (lengths[j] != length) continue;
            if (code < (1 << length)) {
                codes[j] = {static_cast<uint32_t>(code), length, symbols[j]};
                for (int i = 0; i < (1 << (8 - length)); ++i) owner[(code << (8 - length)) + i] = j;
            }
            ++code;
        }
    }
    for (int j = 0; j < count; ++j) {
        const Code& c = codes[j];
        if (c.length == 0) continue;
        for (int i = 0; i < (1 << (8 - c.length)); ++i)
            if (owner[(c.bits << (8 - c.length)) + i] != j) {
                codes[j].length = 0;
                break;
            }
    }
    return codes;
}

}  // namespace

CodeBook MakeCodeBook(const IpCompressionTable& table) {
    CodeBook book;
    const int afterFlat[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int types[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    auto flat = CanonicalCodes(table.blockTypeLengths0, afterFlat, 8);
    for (const Code& c : flat) book.blockType[0][c.symbol] = c;
    // Entries without a code keep symbol 0 and are stored in this slot, so it is cleared to keep
    // table 0 free of type 0.
    book.blockType[0][0] = {};
    for (int t = 1; t <= 8; ++t) {
        auto codes = CanonicalCodes(table.blockTypeLengths[t - 1], types, 9);
        for (int type = 0; type <= 8; ++type) book.blockType[t][type] = codes[type];
    }
    int offset = 0;
    for (int t = 0; t < 8; ++t) {
        int symbols[8];
        for (int i = 0; i < kResidualSizes[t]; ++i) symbols[i] = table.residualSymbols[offset + i];
        for (const Code& c :
             CanonicalCodes(table.residualLengths + offset, symbols, kResidualSizes[t]))
            if (c.length > 0) book.residual[t].codes[book.residual[t].count++] = c;
        offset += kResidualSizes[t];
    }
    book.rawWidth = table.rawWidth >= 1 && table.rawWidth <= 8 ? table.rawWidth : 0;
    return book;
}

}  // namespace velmora::tarq
