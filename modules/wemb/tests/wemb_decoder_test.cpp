// The decoder on hand-made picture data: exact arithmetic, plane order and
// the failures of short or corrupt data.
#include "velmora/wemb_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

#include "wemb_bit_writer.h"
#include "wemb_block.h"
#include "wemb_colour.h"
#include "wemb_huffman.h"
#include "wemb_planes.h"

namespace velmora::testing {
namespace {

// The code of `symbol` in a table, as '0'/'1' text.
std::string Code(const WembCodeSpec& spec, int symbol) {
    // Codes are assigned in canonical order: those of one length are consecutive numbers, and the
    // shift in the loop header turns the next free number into the first code one bit longer. With
    // one symbol of length 2 and another of length 3, the first gets 00, the counter moves to 1,
    // and the shift makes it 2, written 010.
    int code = 0, index = 0;
    for (int length = 1; length <= 16; ++length, code <<= 1)
        for (int i = 0; i < spec.countsByLength[length - 1]; ++i, ++index, ++code)
            if (spec.symbols[index] == symbol) {
                std::string bits;
                for (int b = length - 1; b >= 0; --b) bits += ((code >> b) & 1) ? '1' : '0';
                return bits;
            }
    // ADD_FAILURE marks the test as failed but doesn't stop it, so the caller goes on with an
    // empty code and writes no bits for this symbol.
    ADD_FAILURE() << "no code for symbol " << symbol;
    return {};
}

// Computed during static initialisation, before main runs, so the table functions have to work at
// that point.
const std::string kLumaEob = Code(WembStandardAcLuminance(), 0x00);
const std::string kChromaEob = Code(WembStandardAcChrominance(), 0x00);

// A first-coefficient difference in the luminance or chrominance table.
void PutDifference(WembBitWriter& w, const WembCodeSpec& dc, int difference) {
    // The category is the number of bits needed for the magnitude: 0 gives 0, 8 gives 4, 2047
    // gives 11 and -20000 gives 15, as 16384 <= 20000 < 32768.
    int category = 0;
    while ((1 << category) <= std::abs(difference)) ++category;
    w.Put(Code(dc, category));
    // A negative difference is stored with 2^category - 1 added, which leaves its top bit 0 where
    // a positive one has 1. For -20000 in category 15 that is -20000 + 32767 = 12767, below 16384.
    const int value = difference >= 0 ? difference : difference + (1 << category) - 1;
    w.PutValue(static_cast<uint32_t>(value), category);
}

// `count` blocks that repeat the predictor (difference 0, end of block).
void PutFlatBlocks(WembBitWriter& w, bool luma, int count) {
    for (int i = 0; i < count; ++i) {
        w.Put("00");  // difference 0: the same code in both tables
        w.Put(luma ? kLumaEob : kChromaEob);
    }
}

struct Planes {
    // The fill values match none of the levels the tests expect (136 or 128 for Y, 0 or 16 for the
    // colours), so a sample the decoder leaves unwritten makes the comparison fail.
    std::vector<uint8_t> y = std::vector<uint8_t>(kWembLumaWidth * kWembLumaHeight, 0xAA);
    std::vector<int8_t> cb = std::vector<int8_t>(kWembChromaWidth * kWembChromaHeight, 0x55);
    std::vector<int8_t> cr = std::vector<int8_t>(kWembChromaWidth * kWembChromaHeight, 0x55);
    WembResult Decode(const std::vector<uint8_t>& data, const WembProgress& progress = {}) {
        return WembDecodePlanes(data, {y.data(), cb.data(), cr.data()}, progress);
    }
};

// Blocks are 8 by 8 samples, so these counts cover 480 by 240 luma samples and 160 by 120 samples
// in each colour plane. A fixture must supply this many blocks per plane to fill it.
constexpr int kLumaBlocks = 60 * 30;
constexpr int kChromaBlocks = 20 * 15;

TEST(WembTransformTable, MatchesTheScaledCosines) {
    const auto& c = WembTransformTable();
    // One row written out as literals, so that a mistake shared by the table and the formula below
    // would still show. 4096 * sqrt(2) * cos(pi / 16) is 5681.3, stored as 5681.
    EXPECT_EQ(c[1], (std::array<int32_t, 8>{5681, 4816, 3218, 1130, -1130, -3218, -4816, -5681}));
    for (int u = 0; u < 8; ++u)
        for (int x = 0; x < 8; ++x) {
            // Row 0 has no sqrt(2) factor; the other rows carry it. The common factor 4096 gives
            // the table 12 fraction bits.
            const double exact =
                u == 0 ? 4096.0 : 4096.0 * std::sqrt(2.0) * std::cos((2 * x + 1) * u * M_PI / 16);
            EXPECT_EQ(c[u][x], std::lround(exact)) << u << ", " << x;
        }
}

// In rising order; the tests skip each level above the one detected, since its instructions may
// not exist on the machine.
constexpr CpuLevel kLevels[] = {CpuLevel::kBaseline, CpuLevel::kSsse3, CpuLevel::kAvx2,
                                CpuLevel::kAvx512};

// Every level's transform (the 16-bit one from AVX2 on) and the 32-bit one
// give the same bytes, from sparse blocks to full ones near the limits.
TEST(WembInverseTransform, EveryLevelAgreesWithThe32BitTransform) {
    // The fixed seed makes a failing trial repeatable. Values are reduced with % and not with a
    // library distribution, whose results may differ between standard libraries.
    std::mt19937 rng(7);
    for (CpuLevel level : kLevels) {
        if (level > DetectedCpuLevel()) continue;
        const WembTransform transform = WembInverseTransformFor(level);
        for (int trial = 0; trial < 3000; ++trial) {
            WembCoefficients block;
            // The number of draws cycles through 1 to 64 and the range through three sizes. As 64
            // and 3 share no factor, all 192 pairs occur within the 3000 trials.
            const int count = 1 + trial % 64;
            const int range = trial % 3 == 0 ? 32767 : trial % 3 == 1 ? 2000 : 100;
            block.usedColumns = 0;
            for (int i = 0; i < count; ++i) {
                // The first draw goes to position 0, so the first coefficient is set in each
                // trial. Later draws may hit a position again and overwrite it, so 64 draws need
                // not fill all 64 positions.
                const int natural = i == 0 ? 0 : static_cast<int>(rng() % 64);
                block.values[natural] = static_cast<int32_t>(rng() % (2 * range + 1)) - range;
                // The mask must cover the column of each coefficient stored. Position 19 is row 2,
                // column 3, and sets bit 3. A value whose column is not marked would break the
                // description the transforms are given.
                block.usedColumns |= static_cast<uint8_t>(1u << (natural & 7));
            }
            uint8_t fast[64], plain[64];
            transform(block, fast, 8, 128);
            WembInverseTransformAnyRange(block, plain, 8, 128);
            ASSERT_EQ(std::memcmp(fast, plain, 64), 0)
                << CpuLevelName(level) << ", trial " << trial;
        }
    }
}

TEST(WembCodeTables, HoldTheStandardCountsAndTheExtendedCategories) {
    // 162 is 16 zero runs times 10 value sizes, plus the end-of-block code 0x00 and the code 0xF0
    // for sixteen zeros.
    for (const WembCodeSpec* spec : {&WembStandardAcLuminance(), &WembStandardAcChrominance()})
        EXPECT_EQ(std::accumulate(spec->countsByLength.begin(), spec->countsByLength.end(), 0),
                  162);
    // From category 11 on, each further category takes one more bit: 9 bits for 11, 10 for 12 and
    // 13 for 15 in luminance. In chrominance, 12 takes 12 bits and 15 takes 15.
    EXPECT_EQ(Code(WembExtendedDcLuminance(), 11), "111111110");
    EXPECT_EQ(Code(WembExtendedDcLuminance(), 12), "1111111110");
    EXPECT_EQ(Code(WembExtendedDcLuminance(), 15).size(), 13u);
    EXPECT_EQ(Code(WembExtendedDcChrominance(), 12), "111111111110");
    EXPECT_EQ(Code(WembExtendedDcChrominance(), 15).size(), 15u);
}

// A block with one large first coefficient of category 15 decodes; the
// extended categories are reachable.
TEST(WembDecodeBlock, ReadsExtendedCategoryDifferences) {
    WembBitWriter w;
    PutDifference(w, WembExtendedDcLuminance(), -20000);
    w.Put(kLumaEob);
    w.PadToByte();
    const auto bytes = w.Stuffed();
    std::vector<uint8_t> plain;
    // The reader is given the coded bytes without stuffing, so the byte that follows each 0xFF is
    // skipped here. Left in, it would shift the bits after it.
    for (size_t i = 0; i < bytes.size(); ++i) {
        plain.push_back(bytes[i]);
        if (bytes[i] == 0xFF) ++i;
    }
    BitReader reader(plain.data(), plain.size());
    std::array<uint16_t, 64> quant;
    quant.fill(2);
    // A predictor other than 0 shows that the difference is added to it and that the sum is
    // written back for the next block.
    int32_t predictor = 100;
    WembCoefficients block;
    ASSERT_TRUE(WembDecodeBlock(reader, WembLuminanceCodes(), quant, predictor, &block));
    EXPECT_EQ(predictor, 100 - 20000);
    // -19900 * 2 = -39800 lies outside the 16-bit range, so the coefficient has to be held in 32
    // bits.
    EXPECT_EQ(block.values[0], (100 - 20000) * 2);
}

TEST(WembColour, TruncatesDivisionsTowardZeroAndClampsBeforeTheToneCurve) {
    struct Case {
        int y, cb, cr;
        int blue, green, red;  // before the tone curve
    };
    // The expected values follow blue = y + 4cb/3, green = y - (24cb + 11cr)/36 and red = y +
    // 44cr/27, each division cutting toward zero. Rounding down instead would turn -40/3 into -14
    // and blue into 86, not 87. Limiting to 0..255 must come first, as the result indexes the tone
    // table.
    const Case cases[] = {
        {100, 0, 0, 100, 100, 100},   {100, -10, 0, 87, 106, 100},  // -40/3 = -13, -240/36 = -6
        {100, 0, -10, 100, 103, 84},                                // -110/36 = -3, -440/27 = -16
        {100, 10, 10, 113, 91, 116},   // 40/3 = 13, 350/36 = 9, 440/27 = 16
        {250, 127, 0, 255, 166, 250},  // blue 419 limited
        {5, 0, -128, 5, 44, 0},        // red -203 limited; 1408/36 = 39
    };
    for (const Case& c : cases) {
        const WembBgr pixel = WembColour(c.y, c.cb, c.cr);
        EXPECT_EQ(pixel.blue, kWembToneTable[c.blue]) << c.y << " " << c.cb << " " << c.cr;
        EXPECT_EQ(pixel.green, kWembToneTable[c.green]) << c.y << " " << c.cb << " " << c.cr;
        EXPECT_EQ(pixel.red, kWembToneTable[c.red]) << c.y << " " << c.cb << " " << c.cr;
    }
}

TEST(WembConvert, TakesTheFirstSampleAloneAndAveragesTheOtherTwo) {
    Planes planes;
    std::fill(planes.cb.begin(), planes.cb.end(), 0);
    std::fill(planes.cr.begin(), planes.cr.end(), 0);
    // Three luma samples make two pixels: 200 stands alone, while 10 and 30 average to 20. Both
    // colour planes are cleared above because their fill value would tint the pixels.
    planes.y[0] = 200, planes.y[1] = 10, planes.y[2] = 30;
    // These two entries explain the literals 234 and 10 expected below.
    EXPECT_EQ(kWembToneTable[200], 234);
    EXPECT_EQ(kWembToneTable[20], 10);
    for (CpuLevel level : kLevels) {
        if (level > DetectedCpuLevel()) continue;
        std::vector<uint8_t> picture(kWembPictureBytes);
        WembConvertPictureRows(WembRowConversionFor(level), planes.y.data(), planes.cb.data(),
                               planes.cr.data(), 0, picture.data());
        // The picture is stored bottom row first, so its top row is the last one in the buffer.
        const uint8_t* topRow = &picture[(kWembPictureHeight - 1) * kWembPictureWidth * 3];
        EXPECT_EQ(std::vector<uint8_t>(topRow, topRow + 6),
                  (std::vector<uint8_t>{234, 234, 234, 10, 10, 10}))
            << CpuLevelName(level);
    }
}

TEST(WembThumbnail, SharesChromaOverTwoByTwoAndStoresBottomRowFirst) {
    // The layout is 52 * 36 = 1872 luma bytes, then two colour planes of 26 * 18 = 468, 2808 bytes
    // in all.
    std::vector<uint8_t> data(kWembThumbnailDataSize, 0);
    uint8_t* y = data.data();
    uint8_t* cb = y + 52 * 36;
    uint8_t* cr = cb + 26 * 18;
    std::fill(y, cb, 100);
    cb[0] = 0xF6;           // -10 for pixels (0..1, 0..1)
    cr[1 * 26 + 3] = 0x0A;  // +10 for rows 2..3, columns 6..7
    std::vector<uint8_t> out(kWembThumbnailBytes);
    ASSERT_EQ(WembDecodeThumbnail(data, out), WembResult::kOk);
    auto pixel = [&](int r, int c) {
        // Turns a row counted from the top into its place in the bottom-up output, at three bytes
        // per pixel in the order blue, green, red.
        const uint8_t* p = &out[((35 - r) * 52 + c) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> grey = {kWembToneTable[100], kWembToneTable[100], kWembToneTable[100]};
    const std::vector<int> bluish = {kWembToneTable[87], kWembToneTable[106], kWembToneTable[100]};
    // With cr = 10 the green term is 110/36 = 3, giving 97, and the red term 440/27 = 16, giving
    // 116.
    const std::vector<int> reddish = {kWembToneTable[100], kWembToneTable[97], kWembToneTable[116]};
    EXPECT_EQ(pixel(0, 0), bluish);
    EXPECT_EQ(pixel(1, 1), bluish);
    // The next pixels to the right and below stay grey, so the tint ends exactly at the edge of
    // its two-by-two square.
    EXPECT_EQ(pixel(0, 2), grey);
    EXPECT_EQ(pixel(2, 0), grey);
    EXPECT_EQ(pixel(2, 6), reddish);
    EXPECT_EQ(pixel(3, 7), reddish);
    EXPECT_EQ(pixel(35, 51), grey);
    EXPECT_EQ(WembDecodeThumbnail({data.data(), 100}, out), WembResult::kBadArgument);
}

// Y blocks all at difference 0 but the first (+8, quantiser 8: samples
// 136); padding ones close the Y plane; Cb flat at 0 (a predictor carried
// over from Y would give 8); Cr +16 at the first block (samples 16).
std::vector<uint8_t> ThreePlaneFixture() {
    WembBitWriter w;
    // Difference 8 times quantiser 8 is a first coefficient of 64. The transform divides it by 8,
    // so each sample is 8 above the middle level 128.
    PutDifference(w, WembExtendedDcLuminance(), 8);
    w.Put(kLumaEob);
    // Difference 0 keeps the predictor at 8, so one coded value sets the level of the whole plane.
    PutFlatBlocks(w, true, kLumaBlocks - 1);
    w.PadToByte();
    PutFlatBlocks(w, false, kChromaBlocks);
    w.PadToByte();
    PutDifference(w, WembExtendedDcChrominance(), 16);
    w.Put(kChromaEob);
    PutFlatBlocks(w, false, kChromaBlocks - 1);
    w.PadToByte();
    return WembPictureData(w.Stuffed(), 8);
}

TEST(WembDecodePlanes, ResetsThePredictorAndRealignsBetweenPlanes) {
    Planes planes;
    ASSERT_EQ(planes.Decode(ThreePlaneFixture()), WembResult::kOk);
    EXPECT_TRUE(std::all_of(planes.y.begin(), planes.y.end(), [](uint8_t v) { return v == 136; }));
    EXPECT_TRUE(std::all_of(planes.cb.begin(), planes.cb.end(), [](int8_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(planes.cr.begin(), planes.cr.end(), [](int8_t v) { return v == 16; }));
}

TEST(WembDecodePlanes, EndOfBlockFirstGivesTheMidLevelWhateverTheQuantiser) {
    WembBitWriter w;
    PutFlatBlocks(w, true, kLumaBlocks);
    w.PadToByte();
    // The two colour planes need no padding between them: a flat chrominance block is 4 bits, so
    // 300 blocks fill exactly 150 bytes and Cr starts on a byte boundary by itself.
    PutFlatBlocks(w, false, 2 * kChromaBlocks);
    Planes planes;
    ASSERT_EQ(planes.Decode(WembPictureData(w.Stuffed(), 77)), WembResult::kOk);
    EXPECT_TRUE(std::all_of(planes.y.begin(), planes.y.end(), [](uint8_t v) { return v == 128; }));
    EXPECT_TRUE(std::all_of(planes.cr.begin(), planes.cr.end(), [](int8_t v) { return v == 0; }));
}

// The first block's difference 2047 (category 11) starts the coded data
// with 0xFF; the next block returns to 0.
std::vector<uint8_t> StuffedFixture(uint8_t droppedByte) {
    WembBitWriter w;
    // The code for category 11 starts with eight ones, so the first byte is 0xFF whatever follows.
    PutDifference(w, WembExtendedDcLuminance(), 2047);
    w.Put(kLumaEob);
    // Brings the predictor back to 0; without it the remaining flat blocks would repeat the level
    // of the first.
    PutDifference(w, WembExtendedDcLuminance(), -2047);
    w.Put(kLumaEob);
    PutFlatBlocks(w, true, kLumaBlocks - 2);
    w.PadToByte();
    PutFlatBlocks(w, false, 2 * kChromaBlocks);
    std::vector<uint8_t> stuffed = w.Stuffed();
    // These check the premise of the fixture before the stuffed byte is replaced. They can't be
    // ASSERTs, which need a function that returns void.
    EXPECT_EQ(stuffed[0], 0xFF);
    EXPECT_EQ(stuffed[1], 0x00);
    stuffed[1] = droppedByte;
    return WembPictureData(stuffed, 1);
}

TEST(WembDecodePlanes, DropsTheByteAfterEvery0xFF) {
    // 0x00 is the usual stuffed byte; 0x37 shows that the byte is dropped without regard to its
    // value.
    for (uint8_t dropped : {0x00, 0x37}) {
        Planes planes;
        ASSERT_EQ(planes.Decode(StuffedFixture(dropped)), WembResult::kOk);
        EXPECT_EQ(planes.y[0], 255) << "2047 / 8 limited to 127, + 128";
        EXPECT_EQ(planes.y[7 * kWembLumaWidth + 7], 255);
        EXPECT_EQ(planes.y[8], 128);
        // The last sample shows that decoding stayed in step to the end of the plane. One byte
        // kept by mistake would shift the codes behind it.
        EXPECT_EQ(planes.y[kWembLumaWidth * kWembLumaHeight - 1], 128);
    }
}

// A block that fills position 63 ends there, without an end-of-block code.
TEST(WembDecodePlanes, BlockEndsAfterPosition63) {
    WembBitWriter w;
    w.Put("00");
    for (int i = 0; i < 3; ++i) w.Put(Code(WembStandardAcLuminance(), 0xF0));  // to position 49
    w.Put(Code(WembStandardAcLuminance(), 0xE1));  // 14 zeros, then 1 at 63
    w.Put("1");
    // Follows the last coefficient directly. A decoder that still waited for an end-of-block code
    // would take the next block's bits for it.
    PutFlatBlocks(w, true, kLumaBlocks - 1);
    w.PadToByte();
    PutFlatBlocks(w, false, 2 * kChromaBlocks);
    Planes planes;
    std::vector<uint8_t> data = WembPictureData(w.Stuffed(), 1);
    // With quantiser 1 this coefficient adds at most about 0.24 to a sample and rounds away. With
    // 64 it adds about 0.6 at the corner, which rounds to 1.
    data[kWembQuantOffset + 63] = 64;  // so that one coefficient shows
    ASSERT_EQ(planes.Decode(data), WembResult::kOk);
    EXPECT_NE(planes.y[0], 128);
    EXPECT_EQ(planes.y[8], 128);
}

struct FailureCase {
    const char* name;
    std::vector<uint8_t> data;
    WembResult expected;
};

std::vector<FailureCase> FailureCases() {
    std::vector<FailureCase> cases;
    std::vector<uint8_t> good = ThreePlaneFixture();
    auto withFormat = good;
    withFormat[0] = 0x01, withFormat[1] = 0x01;
    cases.push_back({"Format257", withFormat, WembResult::kUnknownFormat});
    cases.push_back({"Empty", {}, WembResult::kCorruptData});
    cases.push_back({"HeaderCut", std::vector<uint8_t>(good.begin(), good.begin() + 100),
                     WembResult::kCorruptData});
    auto longer = good;
    longer[6] = 0x10;  // the second colour segment claims 4096 more bytes
    cases.push_back({"LengthsPastTheData", longer, WembResult::kCorruptData});

    WembBitWriter noCode;
    noCode.Put("00");
    noCode.Put("1111111111111111");  // no luminance AC code is all ones
    cases.push_back(
        {"NoMatchingCode", WembPictureData(noCode.Stuffed()), WembResult::kCorruptData});
    WembBitWriter longRun;
    longRun.Put("00");
    // The first run starts at position 1, so four runs of sixteen lead to 65, past the last
    // position 63. Three lead to 49, which is still valid.
    for (int i = 0; i < 4; ++i) longRun.Put(Code(WembStandardAcLuminance(), 0xF0));
    longRun.PadToByte();
    cases.push_back(
        {"RunPastPosition63", WembPictureData(longRun.Stuffed()), WembResult::kCorruptData});
    return cases;
}

TEST(WembDecodePicture, FailsCleanlyOnShortOrCorruptData) {
    std::vector<uint8_t> picture(kWembPictureBytes);
    for (const FailureCase& c : FailureCases())
        EXPECT_EQ(WembDecodePicture(c.data, picture), c.expected) << c.name;
    // The data is good here; an output buffer that is too small is reported as an argument error,
    // not as corrupt data.
    EXPECT_EQ(WembDecodePicture(ThreePlaneFixture(), {picture.data(), 1000}),
              WembResult::kBadArgument);
}

// The coded data of `data` cut or lengthened to `size` bytes (zeros added),
// the segment lengths made to fit.
std::vector<uint8_t> WithCodedSize(std::vector<uint8_t> data, size_t size) {
    data.resize(kWembHeaderBytes + size);
    // The header holds three segment lengths of 16 bits, high byte first, at bytes 2, 4 and 6. The
    // luminance one takes up the change, so `size` must be at least the sum of the two colour
    // lengths, and the difference must fit in 16 bits.
    const size_t luminance = size - ((data[4] << 8 | data[5]) + (data[6] << 8 | data[7]));
    data[2] = static_cast<uint8_t>(luminance >> 8);
    data[3] = static_cast<uint8_t>(luminance);
    return data;
}

TEST(WembDecodePicture, DataEndingEarlyReadsZerosAndSaysSo) {
    const std::vector<uint8_t> good = ThreePlaneFixture();
    const size_t coded = good.size() - kWembHeaderBytes;
    std::vector<uint8_t> cut(kWembPictureBytes), padded(kWembPictureBytes);
    bool endedEarly = false;
    ASSERT_EQ(WembDecodePicture(good, padded, {}, &endedEarly), WembResult::kOk);
    EXPECT_FALSE(endedEarly);
    // Cut inside the colour planes, and the same bytes followed by enough
    // zeros for every block that remains.
    const auto shorter = WithCodedSize(good, coded - 300);
    // Zeros read past the end form valid colour blocks, as both the difference 0 and the
    // chrominance end of block are coded 00. Decoding therefore succeeds and the flag alone tells
    // of the missing data.
    ASSERT_EQ(WembDecodePicture(shorter, cut, {}, &endedEarly), WembResult::kOk);
    EXPECT_TRUE(endedEarly);
    ASSERT_EQ(
        WembDecodePicture(WithCodedSize(shorter, coded - 300 + 30000), padded, {}, &endedEarly),
        WembResult::kOk);
    // The flag was true after the previous call, so this also checks that the decoder clears it.
    EXPECT_FALSE(endedEarly);
    EXPECT_EQ(cut, padded);
}

TEST(WembDecodePicture, ReportsProgressThroughPlanesAndConversion) {
    std::vector<int> seen;
    std::vector<uint8_t> picture(kWembPictureBytes);
    ASSERT_EQ(WembDecodePicture(ThreePlaneFixture(), picture,
                                [&](int percent) {
                                    seen.push_back(percent);
                                    return true;
                                }),
              WembResult::kOk);
    // One report per block row (30, 15 and 15), then 120 from the conversion. An ASSERT, because
    // the lines below index into the list.
    ASSERT_EQ(seen.size(), 30u + 15 + 15 + 120);
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[29], 58);
    // Cb spans 60 to 70 in 15 steps, cut to whole numbers: step 1 gives 60 + 10/15 = 60, step 2
    // gives 61 and step 5 gives 63. Cr does the same from 70, and the conversion spans 80 to 100
    // in 120 steps, ending at 80 + 2380/120 = 99.
    EXPECT_EQ(std::vector<int>(seen.begin() + 30, seen.begin() + 36),
              (std::vector<int>{60, 60, 61, 62, 62, 63}));
    EXPECT_EQ(seen[45], 70);
    EXPECT_EQ(seen[59], 79);
    EXPECT_EQ(seen[60], 80);
    EXPECT_EQ(seen.back(), 99);
    // Y 136, Cb 0, Cr 16: blue 136, green 136 - 176/36, red 136 + 704/27.
    const uint8_t* top = &picture[(kWembPictureHeight - 1) * kWembPictureWidth * 3];
    EXPECT_EQ(top[0], kWembToneTable[136]);
    EXPECT_EQ(top[1], kWembToneTable[136 - 4]);
    EXPECT_EQ(top[2], kWembToneTable[136 + 26]);
}

TEST(WembDecodePicture, StopsAtOnceWhenCancelled) {
    int calls = 0;
    std::vector<uint8_t> picture(kWembPictureBytes);
    EXPECT_EQ(WembDecodePicture(ThreePlaneFixture(), picture,
                                [&](int) {
                                    ++calls;
                                    return false;
                                }),
              WembResult::kCancelled);
    // A single call shows that neither the later planes nor the conversion go on after the
    // callback returns false.
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace velmora::testing
