/*
 * Checks the lookup tables built from a compression table, partly against listed values and partly
 * against each other. The single-code tables act as the reference: the combined tables for
 * residual pairs, block starts and run starts must agree with single lookups made one after the
 * other on the same bits. Those comparisons run on the default table and on randomly altered ones,
 * with fixed generator seeds so that a failure can be repeated. Each test builds its own tables
 * and shares nothing with the others.
 */
#include "code_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "tarqip/fixed_tables.h"

namespace tarqip {
namespace {

// Expected codes of one residual table. The two vectors run in parallel and must be equally long.
struct Listed {
    int table;
    std::vector<int> symbols;  // in code order, each of the given length
    std::vector<int> lengths;
};

// The default table's residual codes as the decoder's documentation lists
// them: a cross-check of the compression-table bytes and the builder.
TEST(CodeTables, DefaultResidualCodesInCanonicalOrder) {
    const Listed listed[] = {
        {0, {0, 2, -2}, {1, 2, 2}},          {1, {-3, 3}, {1, 1}},
        {2, {-17, -5, 5, 17}, {2, 2, 2, 2}}, {3, {-7, 2, 9, 18}, {2, 2, 2, 2}},
        {4, {-18, -9, -2, 7}, {2, 2, 2, 2}},
    };
    CodeTables tables = {};
    BuildCodeTables(tables, kDefaultCompressionTable);
    for (const auto& l : listed) {
        int index = 0;
        for (size_t i = 0; i < l.symbols.size(); ++i) {
            const CodeEntry& e = tables.residual[l.table][index];
            EXPECT_EQ(e.symbol, l.symbols[i]) << "table " << l.table << " code " << i;
            EXPECT_EQ(e.length, l.lengths[i]) << "table " << l.table << " code " << i;
            // A code of length L fills 256 >> L neighbouring entries, so this step lands on the
            // first entry of the next code. Table 0 with lengths 1, 2, 2 is read at 0, 128 and
            // 192.
            index += 256 >> l.lengths[i];
        }
        // Ending at exactly 256 shows that the codes cover each 8-bit window once, with no gap.
        EXPECT_EQ(index, 256) << "table " << l.table << " is complete";
    }
    // Tables 5..7: eight symbols with these lengths.
    const std::vector<int> lengths[3] = {
        {5, 3, 2, 3, 3, 2, 4, 5}, {6, 4, 2, 2, 2, 3, 5, 6}, {6, 5, 3, 2, 2, 2, 4, 6}};
    // These tables are checked at the source, in the flat length array, where ResidualTableOffset
    // gives the start of table t.
    for (int t = 5; t <= 7; ++t)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(kDefaultCompressionTable.residualLengths[ResidualTableOffset(t) + i],
                      lengths[t - 5][i]);
    EXPECT_EQ(kDefaultCompressionTable.rawWidth, 5);
}

// Compares whole arrays byte by byte, so entries that no code covers count as well.
bool SameEntries(const CodeTables& a, const CodeTables& b) {
    return std::memcmp(a.blockType, b.blockType, sizeof a.blockType) == 0 &&
           std::memcmp(a.residual, b.residual, sizeof a.residual) == 0 &&
           std::memcmp(a.raw, b.raw, sizeof a.raw) == 0 &&
           std::memcmp(a.residualPairs, b.residualPairs, sizeof a.residualPairs) == 0 &&
           std::memcmp(a.blockStarts, b.blockStarts, sizeof a.blockStarts) == 0 &&
           std::memcmp(a.runStarts, b.runStarts, sizeof a.runStarts) == 0 &&
           a.rawPairBits == b.rawPairBits;
}

// The SDK sets the camera's table for every picture: the same table again
// leaves every entry as it was, and a different one is built.
TEST(CodeTables, BuiltAgainOnlyWhenTheTableChanges) {
    // Differs from the default in the raw width and in one symbol of residual table 1, so a
    // rebuild shows in both kinds of table.
    IpCompressionTable wide = kDefaultCompressionTable;
    wide.rawWidth = 8;
    wide.residualSymbols[ResidualTableOffset(1)] = -5;
    auto tables = std::make_unique<CodeTables>();
    BuildCodeTables(*tables, kDefaultCompressionTable);
    // A copy is needed because the later builds write into the same object.
    const auto first = std::make_unique<CodeTables>(*tables);
    BuildCodeTables(*tables, kDefaultCompressionTable);
    EXPECT_TRUE(SameEntries(*tables, *first));
    BuildCodeTables(*tables, wide);
    // With 8-bit raw values the entry is the index itself, and a raw pair takes 2 x 8 = 16 bits.
    EXPECT_EQ(tables->raw[0x5A].symbol, 0x5A);
    EXPECT_EQ(tables->residual[1][0].symbol, -5);
    EXPECT_EQ(tables->rawPairBits, 16);
    BuildCodeTables(*tables, kDefaultCompressionTable);
    // Back at width 5, the top five bits of 0x5A are 01011 = 11, and 11 x 8 + 4 = 92 = 0x5C.
    EXPECT_EQ(tables->raw[0x5A].symbol, 0x5C);
    EXPECT_TRUE(SameEntries(*tables, *first));
}

TEST(CodeTables, UncoveredEntriesKeepTheirContent) {
    CodeTable table;
    // Marker values that neither code below can produce, so an untouched entry can be recognised.
    for (auto& e : table) e = {7, 99};
    const int8_t lengths[2] = {2, 0};  // one 2-bit code, one without a code
    const int8_t symbols[2] = {-4, 5};
    BuildPrefixTable(table, lengths, symbols, 2);
    // The 2-bit code fills 256 >> 2 = 64 entries, 0 to 63. Length 0 assigns no code, so the
    // markers remain from entry 64 on.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(table[i].symbol, -4);
    EXPECT_EQ(table[64].length, 7);
    EXPECT_EQ(table[255].symbol, 99);
}

TEST(CodeTables, RawAndRunTables) {
    IpCompressionTable compression = kDefaultCompressionTable;
    CodeTables tables = {};
    BuildCodeTables(tables, compression);
    // At width 5 a raw value is the top five bits times 8, plus 4: 0xFF gives 31 x 8 + 4 = 252,
    // and 0x07 gives 0 x 8 + 4.
    EXPECT_EQ(tables.raw[0xFF].symbol, 248 + 4);
    EXPECT_EQ(tables.raw[0x07].symbol, 4);
    EXPECT_EQ(tables.raw[0x07].length, 5);
    compression.rawWidth = 8;
    BuildCodeTables(tables, compression);
    // At the full 8 bits nothing is dropped and no 4 is added.
    for (int b : {0, 1, 128, 255}) EXPECT_EQ(tables.raw[b].symbol, b);

    const struct {
        int prefix, length, symbol;
    } runs[] = {{0b00, 2, 0},   {0b01, 2, 1},    {0b100, 3, 2},   {0b101, 3, 3}, {0b1100, 4, 4},
                {0b1101, 4, 5}, {0b11100, 5, 6}, {0b11101, 5, 7}, {0b1111, 4, 8}};
    for (const auto& r : runs) {
        // The prefix is moved to the top of the 8-bit index: 0b100 of length 3 becomes 0b100 << 5
        // = 128, the first entry of that code.
        const CodeEntry& e = tables.run[r.prefix << (8 - r.length)];
        EXPECT_EQ(e.symbol, r.symbol);
        EXPECT_EQ(e.length, r.length);
    }
}

// A pair entry gives what two single lookups give for every window that
// starts with its 8 bits; with the default codes nearly every window pairs.
TEST(CodeTables, ResidualPairsMatchTwoSingleLookups) {
    std::mt19937 rng(5);
    std::vector<IpCompressionTable> compressions = {kDefaultCompressionTable};
    for (int k = 0; k < 20; ++k) {
        IpCompressionTable c = kDefaultCompressionTable;
        // Lengths 0 to 9 include "no code" and one length beyond the 8-bit lookup, and nothing
        // makes them add up to a complete code.
        for (auto& length : c.residualLengths) length = static_cast<int8_t>(rng() % 10);
        for (auto& symbol : c.residualSymbols) symbol = static_cast<int8_t>(rng());
        compressions.push_back(c);
    }
    for (size_t k = 0; k < compressions.size(); ++k) {
        // Starts from an initialised object, since building leaves entries without a code as they
        // were.
        CodeTables tables = {};
        BuildCodeTables(tables, compressions[k]);
        int pairs = 0;
        // Table 0 has no pair table, hence the index t - 1.
        for (int t = 1; t < 8; ++t)
            for (uint32_t window = 0; window < 0x10000; ++window) {
                // The pair is chosen by the top 8 bits alone, so it must hold for all 256 values
                // of the bits below.
                const ResidualPair& pair = tables.residualPairs[t - 1][window >> 8];
                if (!pair.both) continue;
                ++pairs;
                const CodeEntry& first = tables.residual[t][window >> 8];
                // Drops the first code and takes the next 8 bits. With length 3, window 0xA5C0
                // becomes 0x2E00, so the index is 0x2E.
                const CodeEntry& second =
                    tables.residual[t][((window << first.length) & 0xFFFF) >> 8];
                ASSERT_EQ(pair.first, first.symbol) << "table " << k << "." << t;
                ASSERT_EQ(pair.second, second.symbol) << "table " << k << "." << t;
                ASSERT_EQ(pair.length, first.length + second.length) << "table " << k << "." << t;
            }
        if (k == 0) {
            // Seven tables of 65536 windows are 458752 lookups, of which more than 454164 must
            // pair.
            EXPECT_GT(pairs, 7 * 0x10000 * 99 / 100);
        }
        EXPECT_GT(pairs, 0);
    }
}

// A block start gives the type the block-type table reads and, where it
// says so, the pair the pair table reads right after the type's code, for
// every window that starts with its bits.
TEST(CodeTables, BlockStartsMatchTheTypeAndPairLookups) {
    std::mt19937 rng(7);
    std::vector<IpCompressionTable> compressions = {kDefaultCompressionTable};
    for (int k = 0; k < 10; ++k) {
        IpCompressionTable c = kDefaultCompressionTable;
        for (auto& length : c.residualLengths) length = static_cast<int8_t>(rng() % 10);
        for (auto& length : c.blockTypeLengths0) length = static_cast<int8_t>(rng() % 10);
        for (auto& row : c.blockTypeLengths)
            for (auto& length : row) length = static_cast<int8_t>(rng() % 10);
        compressions.push_back(c);
    }
    for (size_t k = 0; k < compressions.size(); ++k) {
        auto tables = std::make_unique<CodeTables>();
        BuildCodeTables(*tables, compressions[k]);
        int known = 0, coded = 0;
        for (int t = 0; t <= 8; ++t)
            for (uint32_t window = 0; window < 0x10000; ++window) {
                const BlockStart& start = tables->blockStarts[t][window >> (16 - kBlockStartBits)];
                const CodeEntry& typeEntry = tables->blockType[t][window >> 8];
                // Symbols outside 0..8 count as type 8. The unsigned cast turns negative ones into
                // large numbers, so one comparison covers both ends.
                const int type =
                    static_cast<unsigned>(typeEntry.symbol) <= 8 ? typeEntry.symbol : 8;
                ASSERT_EQ(start.type & 15, type) << "table " << k << "." << t;
                // Types 0 and 8 have no pair table, so only types 1 to 7 can have a known first
                // pair.
                if (type != 0 && type != 8) ++coded;
                if (!(start.type & kFirstPairKnown)) {
                    // Without a known pair the length covers the type's code only, leaving the
                    // residuals still to be read.
                    ASSERT_EQ(start.length, typeEntry.length) << "table " << k << "." << t;
                    continue;
                }
                ++known;
                const ResidualPair& pair =
                    tables->residualPairs[type - 1][((window << typeEntry.length) & 0xFFFF) >> 8];
                ASSERT_TRUE(pair.both);
                ASSERT_EQ(start.first, pair.first) << "table " << k << "." << t;
                ASSERT_EQ(start.second, pair.second) << "table " << k << "." << t;
                // With a known pair one length covers three codes: the type and both residuals.
                ASSERT_EQ(start.length, typeEntry.length + pair.length);
            }
        if (k == 0) {
            EXPECT_GT(known, coded / 2);
        }
    }
}

// A run start gives the run length the run table reads and, where it says
// so, the shifts that residual table 0 reads one after the other behind it,
// for every window that starts with its bits.
TEST(CodeTables, RunStartsMatchTheRunAndShiftLookups) {
    std::mt19937 rng(11);
    std::vector<IpCompressionTable> compressions = {kDefaultCompressionTable};
    for (int k = 0; k < 20; ++k) {
        IpCompressionTable c = kDefaultCompressionTable;
        // Only the first three entries vary, because the shifts are looked up in residual table 0
        // alone.
        for (int i = 0; i < 3; ++i) c.residualLengths[i] = static_cast<int8_t>(rng() % 10);
        for (int i = 0; i < 3; ++i) c.residualSymbols[i] = static_cast<int8_t>(rng());
        compressions.push_back(c);
    }
    for (size_t k = 0; k < compressions.size(); ++k) {
        auto tables = std::make_unique<CodeTables>();
        BuildCodeTables(*tables, compressions[k]);
        int known = 0;
        // A 32-bit window has too many values to try them all, so random ones are sampled.
        for (int trial = 0; trial < 20000; ++trial) {
            const uint32_t window = static_cast<uint32_t>(rng());  // the next 32 bits
            const RunStart& start = tables->runStarts[window >> (32 - kRunStartBits)];
            const CodeEntry& run = tables->run[window >> 24];
            ASSERT_EQ(start.codeLength, run.length);
            ASSERT_EQ(start.blocks, run.symbol) << "table " << k;
            if (!start.shiftsKnown) {
                ASSERT_EQ(start.length, start.codeLength);
                continue;
            }
            ++known;
            int position = run.length;
            // One shift for every two blocks, rounded up: a run of 3 has two shifts, a run of 8
            // has four, a run of 0 none.
            for (int j = 0; j < (run.symbol + 1) / 2; ++j) {
                const CodeEntry& shift = tables->residual[0][(window << position) >> 24];
                ASSERT_EQ(start.shift[j], shift.symbol) << "table " << k << " shift " << j;
                // Each shift starts where the previous code ended, so the final position is the
                // length of the whole run start.
                position += shift.length;
            }
            ASSERT_EQ(start.length, position) << "table " << k;
            ASSERT_LE(position, kMaxCodeLength);
        }
        if (k == 0) {
            // At least 15001 of the 20000 windows must have their shifts known with the default
            // table.
            EXPECT_GT(known, 20000 * 3 / 4);
        }
    }
}

}  // namespace
}  // namespace tarqip
