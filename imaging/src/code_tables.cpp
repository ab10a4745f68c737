#include "code_tables.h"

#include <cstdint>
#include <cstring>

namespace tarqip {

namespace {

constexpr int kResidualSizes[8] = {3, 2, 4, 4, 4, 8, 8, 8};
constexpr int8_t kBlockTypesAfterFlat[8] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr int8_t kBlockTypes[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// 00 = 0, 01 = 1, 100 = 2, 101 = 3, 1100 = 4, 1101 = 5, 11100 = 6, 11101 = 7, 1111 = 8
void BuildRunTable(CodeTable& table) {
    static constexpr struct {
        int bits, length, symbol;
    } kCodes[] = {{0b00, 2, 0},   {0b01, 2, 1},    {0b100, 3, 2},   {0b101, 3, 3}, {0b1100, 4, 4},
                  {0b1101, 4, 5}, {0b11100, 5, 6}, {0b11101, 5, 7}, {0b1111, 4, 8}};
    for (const auto& code : kCodes) {
        int first = code.bits << (8 - code.length);
        for (int i = 0; i < (1 << (8 - code.length)); ++i)
            table[first + i] = {static_cast<int16_t>(code.length),
                                static_cast<int16_t>(code.symbol)};
    }
}

// Raw samples of n bits: the top n bits of the next byte, centred in their step.
// Widths above 16 are read as 16 bits; widths below 1 read nothing.
void BuildRawTable(CodeTable& table, int width) {
    width = width < 0 ? 0 : width > kMaxCodeLength ? kMaxCodeLength : width;
    int mask = width <= 0 ? 0 : width >= 8 ? 0xFF : (0xFF << (8 - width)) & 0xFF;
    int centre = width <= 0 ? 128 : width >= 8 ? 0 : 128 >> width;
    for (int b = 0; b < 256; ++b)
        table[b] = {static_cast<int16_t>(width), static_cast<int16_t>((b & mask) + centre)};
}

bool SameEntry(const CodeEntry& a, const CodeEntry& b) {
    return a.length == b.length && a.symbol == b.symbol;
}

bool FitsInt8(int v) {
    return v >= INT8_MIN && v <= INT8_MAX;
}

// Pair i: the first code's entry, then the second one's if every completion
// of the bits the first code leaves unknown gives the same entry.
void BuildResidualPairs(ResidualPairTable& pairs, const CodeTable& single) {
    for (int i = 0; i < 256; ++i) {
        const CodeEntry& first = single[i];
        pairs[i] = {0, 0, 0, 0};
        if (first.length > 8) continue;
        const int known = (i << first.length) & 0xFF;
        const CodeEntry& second = single[known];
        bool determined = first.length + second.length <= kMaxCodeLength &&
                          FitsInt8(first.symbol) && FitsInt8(second.symbol);
        for (int j = 1; determined && j < (1 << first.length); ++j)
            determined = SameEntry(single[known | j], second);
        if (determined)
            pairs[i] = {static_cast<int8_t>(first.symbol), static_cast<int8_t>(second.symbol),
                        static_cast<uint8_t>(first.length + second.length), 1};
    }
}

bool SamePair(const ResidualPair& a, const ResidualPair& b) {
    return a.first == b.first && a.second == b.second && a.length == b.length && a.both == b.both;
}

// Entry i: the block type as blockType[t] reads it from the top 8 bits; for
// types 1..7 also the pair the residual pair table reads right after the
// type's code, where every completion of the bits beyond the index gives
// the same pair.
void BuildBlockStarts(BlockStartTable& starts, const CodeTable& types,
                      const ResidualPairTable (&pairs)[7]) {
    constexpr int kSpare = kBlockStartBits - 8;
    for (int i = 0; i < (1 << kBlockStartBits); ++i) {
        const CodeEntry& entry = types[i >> kSpare];
        const int length = entry.length;
        const int type = static_cast<unsigned>(entry.symbol) <= 8 ? entry.symbol : 8;
        starts[i] = {static_cast<uint8_t>(length), static_cast<uint8_t>(type), 0, 0};
        if (type == 0 || type == 8) continue;
        const int known = ((i << length) & ((1 << kBlockStartBits) - 1)) >> kSpare;
        const int unknownBits = length > kSpare ? length - kSpare : 0;
        const ResidualPair& pair = pairs[type - 1][known];
        bool settled = pair.both && length + pair.length <= kMaxCodeLength;
        for (int c = 1; settled && c < (1 << unknownBits); ++c)
            settled = SamePair(pairs[type - 1][known | c], pair);
        if (settled)
            starts[i] = {static_cast<uint8_t>(length + pair.length),
                         static_cast<uint8_t>(type | kFirstPairKnown), pair.first, pair.second};
    }
}

// The entry `table` reads at bit `position` of a kRunStartBits-bit index, if
// every completion of the bits beyond the index gives the same one.
const CodeEntry* SettledEntry(const CodeTable& table, int index, int position) {
    constexpr int kSpare = kRunStartBits - 8;
    const int shifted =
        position >= kRunStartBits ? 0 : (index << position) & ((1 << kRunStartBits) - 1);
    const int known = shifted >> kSpare;
    const int unknownBits = position - kSpare < 0   ? 0
                            : position - kSpare > 8 ? 8
                                                    : position - kSpare;
    const CodeEntry& entry = table[known];
    for (int c = 1; c < (1 << unknownBits); ++c)
        if (!SameEntry(table[known | c], entry)) return nullptr;
    return &entry;
}

// Entry i: the run length as the run table reads it from the top 8 bits and,
// where all of them are settled, the shifts residual table 0 reads after it.
void BuildRunStarts(RunStartTable& starts, const CodeTable& run, const CodeTable& shifts) {
    constexpr int kSpare = kRunStartBits - 8;
    for (int i = 0; i < (1 << kRunStartBits); ++i) {
        const CodeEntry& code = run[i >> kSpare];
        const int blocks = static_cast<unsigned>(code.symbol) <= 8 ? code.symbol : 8;
        RunStart& start = starts[i];
        start = {static_cast<uint8_t>(code.length),
                 static_cast<uint8_t>(code.length),
                 static_cast<uint8_t>(blocks),
                 1,
                 {0, 0, 0, 0}};
        int position = code.length;
        for (int j = 0; j < (blocks + 1) / 2; ++j) {
            const CodeEntry* shift = SettledEntry(shifts, i, position);
            if (!shift || position + shift->length > kMaxCodeLength || !FitsInt8(shift->symbol)) {
                start.shiftsKnown = 0;
                start.length = start.codeLength;
                break;
            }
            start.shift[j] = static_cast<int8_t>(shift->symbol);
            position += shift->length;
            start.length = static_cast<uint8_t>(position);
        }
    }
}

}  // namespace

int ResidualTableOffset(int t) {
    int offset = 0;
    for (int i = 0; i < t; ++i) offset += kResidualSizes[i];
    return offset;
}

void BuildPrefixTable(CodeTable& table, const int8_t* lengths, const int8_t* symbols, int count) {
    int code = 0;
    for (int length = 1; length <= 8; ++length) {
        code *= 2;
        for (int j = 0; j < count; ++j) {
            if (lengths[j] != length) continue;
            if (code < (1 << length)) {
                int first = code << (8 - length);
                for (int i = 0; i < (1 << (8 - length)); ++i)
                    table[first + i] = {static_cast<int16_t>(length), symbols[j]};
            }
            ++code;
        }
    }
}

void BuildCodeTables(CodeTables& tables, const IpCompressionTable& compression) {
    if (tables.built && std::memcmp(&tables.builtFrom, &compression, sizeof compression) == 0)
        return;
    BuildPrefixTable(tables.blockType[0], compression.blockTypeLengths0, kBlockTypesAfterFlat, 8);
    for (int t = 1; t <= 8; ++t)
        BuildPrefixTable(tables.blockType[t], compression.blockTypeLengths[t - 1], kBlockTypes, 9);
    for (int t = 0; t < 8; ++t) {
        int offset = ResidualTableOffset(t);
        BuildPrefixTable(tables.residual[t], compression.residualLengths + offset,
                         compression.residualSymbols + offset, kResidualSizes[t]);
    }
    for (int t = 1; t < 8; ++t) BuildResidualPairs(tables.residualPairs[t - 1], tables.residual[t]);
    for (int t = 0; t <= 8; ++t)
        BuildBlockStarts(tables.blockStarts[t], tables.blockType[t], tables.residualPairs);
    BuildRawTable(tables.raw, compression.rawWidth);
    tables.rawPairBits =
        compression.rawWidth >= 1 && compression.rawWidth <= 8 ? 2 * compression.rawWidth : 0;
    BuildRunTable(tables.run);
    BuildRunStarts(tables.runStarts, tables.run, tables.residual[0]);
    for (int b = 0; b < 256; ++b) tables.quantiser[b] = {6, static_cast<int16_t>(b >> 2)};
    tables.builtFrom = compression;
    tables.built = true;
}

}  // namespace tarqip
