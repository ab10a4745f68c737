#include "plane_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "stream_writer.h"
#include "tarqip/fixed_tables.h"

namespace tarqip {
namespace {

using tarqip_test::BitWriter;
using tarqip_test::PutBlockType;
using tarqip_test::PutRun;
using tarqip_test::PutRunResidual;

constexpr uint32_t kMarker = 0b101101;  // read back after a row pair: all its bits were taken

struct RowPair {
    std::vector<uint8_t> top, bottom;
    bool consumedExactly;
};

RowPair Decode(const BitWriter& w, int n, int q, Predictor predictor = Predictor::kDifference,
               const IpCompressionTable& compression = kDefaultCompressionTable) {
    BitWriter stream = w;
    stream.Put(kMarker, 6);
    std::vector<uint8_t> bytes = stream.Bytes();
    static CodeTables codes;
    codes = {};
    BuildCodeTables(codes, compression);
    LineBuffer line;
    ResetLineBuffer(line, n);
    std::vector<uint8_t> top(n + 1, 0xEE), bottom(n + 1, 0xEE);
    BitReader in(bytes.data(), bytes.size());
    DecodeRowPair(in, codes, WriteSampleRow, predictor, q, line, top.data() + 1, bottom.data() + 1,
                  n);
    bool exact = static_cast<uint32_t>(ReadSymbol(in, codes.quantiser)) == kMarker;
    return {{top.begin() + 1, top.end()}, {bottom.begin() + 1, bottom.end()}, exact};
}

TEST(PlaneDecoder, RawBlocksOfWidth8KeepTheirBytes) {
    IpCompressionTable compression = kDefaultCompressionTable;
    compression.rawWidth = 8;
    BitWriter w;
    PutBlockType(w, 1, 8);
    for (int v : {17, 200, 3, 255}) w.Put(v, 8);
    PutBlockType(w, 8, 8);
    for (int v : {0, 1, 128, 64}) w.Put(v, 8);
    RowPair rows = Decode(w, 4, 16, Predictor::kGreen, compression);
    EXPECT_TRUE(rows.consumedExactly);
    EXPECT_EQ(rows.top, (std::vector<uint8_t>{1, 0, 200, 17}));
    EXPECT_EQ(rows.bottom, (std::vector<uint8_t>{64, 128, 255, 3}));
}

// Raw samples of every width: the top bits of each, centred in their step;
// the codes of the next block follow right behind them.
TEST(PlaneDecoder, RawBlocksOfEveryWidth) {
    for (int width = 0; width <= 10; ++width) {
        IpCompressionTable compression = kDefaultCompressionTable;
        compression.rawWidth = static_cast<int8_t>(width);
        const int bits = width < 8 ? width : 8;
        const int centre = width <= 0 ? 128 : width >= 8 ? 0 : 128 >> width;
        const uint32_t codes[4] = {1, 0, 0xFFFF, 0x5A5A};
        BitWriter w;
        PutBlockType(w, 1, 8);
        for (uint32_t code : codes) w.Put(code & ((1u << width) - 1), width);
        PutBlockType(w, 8, 0);
        RowPair rows = Decode(w, 4, 16, Predictor::kDifference, compression);
        std::vector<uint8_t> expected(4);
        for (int i = 0; i < 4; ++i) {
            const uint32_t code = codes[i] & ((1u << width) - 1);
            expected[i] = static_cast<uint8_t>(((code >> (width - bits)) << (8 - bits)) + centre);
        }
        EXPECT_TRUE(rows.consumedExactly) << "width " << width;
        EXPECT_EQ(rows.top[3], expected[0]) << "width " << width;
        EXPECT_EQ(rows.top[2], expected[1]) << "width " << width;
        EXPECT_EQ(rows.bottom[3], expected[2]) << "width " << width;
        EXPECT_EQ(rows.bottom[2], expected[3]) << "width " << width;
    }
}

// Run blocks read one residual per pair (+2 here, a 2-bit code, so a read
// at the wrong block shifts everything after it); the pairing restarts with
// every run length, and a run of 8 that reaches the end is followed by nothing.
TEST(PlaneDecoder, RunsAndTheirResiduals) {
    struct Case {
        const char* name;
        int blocks;
        std::vector<int> runs;
    };
    const Case cases[] = {
        {"flat, 8, 0: nine flat blocks, then others", 12, {8, 0}},
        {"8 reaching the end", 9, {8}},
        {"3 reads for its first and third block", 6, {3}},
        {"8 then 1 reads again", 12, {8, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitWriter w;
        PutBlockType(w, 1, 0);
        int runBlocks = 0;
        for (int k : c.runs) {
            PutRun(w, k);
            for (int i = 0; i < k; i += 2) PutRunResidual(w, +2);
            runBlocks += k;
        }
        // The rest: blocks of type 1 (residuals +3), the first read with table 0.
        for (int b = 0; b < c.blocks - 1 - runBlocks; ++b) {
            PutBlockType(w, b == 0 ? 0 : 1, 1);
            for (int i = 0; i < 4; ++i) w.Put(1, 1);
        }
        const int n = 2 * c.blocks;
        RowPair rows = Decode(w, n, 16);
        EXPECT_TRUE(rows.consumedExactly);
        EXPECT_EQ(rows.top[n - 1], 128);  // the flat block
        // Run block 1 adds 2 to all four flat predictions.
        EXPECT_EQ(rows.top[n - 3], 130);
        EXPECT_EQ(rows.top[n - 4], 130);
        EXPECT_EQ(rows.bottom[n - 3], 130);
        EXPECT_EQ(rows.bottom[n - 4], 130);
    }
}

TEST(PlaneDecoder, ARunLongerThanTheRowEndsIt) {
    BitWriter w;
    PutBlockType(w, 1, 0);
    PutRun(w, 5);  // only 3 blocks remain
    RowPair rows = Decode(w, 8, 16);
    EXPECT_TRUE(rows.consumedExactly);
    EXPECT_EQ(rows.top[7], 128);
    EXPECT_EQ(rows.top[0], 0xEE);  // not decoded
}

TEST(PlaneDecoder, QuantiserZeroGivesZeroSamplesExceptRaw) {
    BitWriter w;
    PutBlockType(w, 1, 1);
    for (int i = 0; i < 4; ++i) w.Put(1, 1);
    PutBlockType(w, 1, 8);
    for (int v : {31, 31, 31, 31}) w.Put(v, 5);
    RowPair rows = Decode(w, 4, 0, Predictor::kGreen);
    EXPECT_TRUE(rows.consumedExactly);
    EXPECT_EQ(rows.top, (std::vector<uint8_t>{252, 252, 0, 0}));
    EXPECT_EQ(rows.bottom, (std::vector<uint8_t>{252, 252, 0, 0}));
}

// One block of type 1 worked out by hand, both predictors (q = 16, all
// neighbours 2048, residuals +3, -3, +3, +3).
TEST(PlaneDecoder, PredictorsOfOneBlock) {
    BitWriter w;
    PutBlockType(w, 1, 1);
    for (int bit : {1, 0, 1, 1}) w.Put(bit, 1);
    // Difference: TR = 2048 + 48 = 2096; TL = (2048 + 2096) / 2 - 48 = 2024;
    // BR = (2096 + 2048) / 2 + 48 = 2120; BL = (2024 + 2120) / 2 + 48 = 2120.
    RowPair d = Decode(w, 2, 16);
    EXPECT_EQ(d.top, (std::vector<uint8_t>{126, 131}));
    EXPECT_EQ(d.bottom, (std::vector<uint8_t>{132, 132}));
    // Green: TR = (2048 + 2048 + 4096) / 4 + 48 = 2096; TL = (4096 + 2048 + 2096) / 4 - 48
    // = 2012; BR = (2048 + 2048 + 4192) / 4 + 48 = 2120; BL = (2096 + 2120 + 4024) / 4 + 48
    // = 2108.
    RowPair g = Decode(w, 2, 16, Predictor::kGreen);
    EXPECT_EQ(g.top, (std::vector<uint8_t>{126, 131}));
    EXPECT_EQ(g.bottom, (std::vector<uint8_t>{132, 132}));
}

TEST(PlaneDecoder, FirstBlockOfEveryRowPairUsesTableOne) {
    BitWriter w;
    PutBlockType(w, 1, 0);
    PutRun(w, 1);
    PutRunResidual(w, 0);
    // Second row pair: '10' is type 1 in table 1 but type 3 in table 0.
    PutBlockType(w, 1, 1);
    for (int i = 0; i < 4; ++i) w.Put(1, 1);
    PutBlockType(w, 1, 0);  // the last block: no run follows
    w.Put(kMarker, 6);
    std::vector<uint8_t> bytes = w.Bytes();
    CodeTables codes = {};
    BuildCodeTables(codes, kDefaultCompressionTable);
    LineBuffer line;
    ResetLineBuffer(line, 4);
    uint8_t top[5], bottom[5];
    BitReader in(bytes.data(), bytes.size());
    DecodeRowPair(in, codes, WriteSampleRow, Predictor::kDifference, 16, line, top + 1, bottom + 1,
                  4);
    DecodeRowPair(in, codes, WriteSampleRow, Predictor::kDifference, 16, line, top + 1, bottom + 1,
                  4);
    EXPECT_EQ(static_cast<uint32_t>(ReadSymbol(in, codes.quantiser)), kMarker);
    EXPECT_EQ(top[4], 131);
}

// Every 16-bit value at every quantiser against the formula, with each
// level's writer this processor has: c = 65536 / q rounded, w = c x V +
// 32767, 0 below 0, 255 from 2^24 on, else w >> 16. The count is no
// multiple of 16, so the last values take the narrower forms and the scalar
// path.
TEST(PlaneDecoder, SamplesOfEveryValueAndQuantiser) {
    std::vector<int16_t> values;
    for (int v = INT16_MIN; v <= INT16_MAX; ++v) values.push_back(static_cast<int16_t>(v));
    values.resize(values.size() - 3);
    std::vector<uint8_t> samples(values.size());
    for (int level = 0; level <= static_cast<int>(velmora::DetectedCpuLevel()); ++level) {
        const SampleRowWriter write = SampleRowWriterFor(static_cast<velmora::CpuLevel>(level));
        for (int q = 0; q < 64; ++q) {
            write(q, values.data(), samples.data(), static_cast<int>(values.size()));
            const int64_t c = q == 0 ? 0 : (131072 + q) / (2 * q);
            int wrong = 0;
            for (size_t i = 0; i < values.size(); ++i) {
                const int64_t w = c * values[i] + 32767;
                const int expected = w < 0 ? 0 : w >= (1 << 24) ? 255 : static_cast<int>(w >> 16);
                if (samples[i] != expected && wrong++ < 3)
                    ADD_FAILURE() << "level " << level << ", q " << q << ", value " << values[i]
                                  << ": " << int{samples[i]} << " instead of " << expected;
            }
        }
    }
}

TEST(PlaneDecoder, RescalingTheLineBuffer) {
    LineBuffer line;
    ResetLineBuffer(line, 4);
    RescaleLineBuffer(line, 4, 16, 32);
    EXPECT_EQ(line.at()[0], 4096);
    EXPECT_EQ(line.at()[-1], 4096);
    line.at()[2] = 3000;
    line.at()[3] = 300;
    RescaleLineBuffer(line, 4, 3, 3);  // x 4095 / 4096
    EXPECT_EQ(line.at()[2], 2999);
    EXPECT_EQ(line.at()[3], 300);
    RescaleLineBuffer(line, 4, 0, 20);
    EXPECT_EQ(line.at()[2], 0);
    EXPECT_EQ(OutputReciprocal(0), 0);
    EXPECT_EQ(OutputReciprocal(3), 21845);
    EXPECT_EQ(RescaleReciprocal(3), 1365);
}

}  // namespace
}  // namespace tarqip
