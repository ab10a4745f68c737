// The Zolk writer's fixed layout and its number rules.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "file_bytes.h"
#include "native_file.h"
#include "native_samples.h"

namespace {

using namespace native_test;

// Builds Zolk files from a sample record and checks them at fixed offsets: IFD0 at 8, the SubIFD
// at 425, data from 1152 and the thumbnail in the last 18432 bytes. Unlike the Tarq layout, small
// values stand in the low half of their field, and texts have fixed widths with no evening, so odd
// offsets are normal. The first test fixes the whole layout; the others change one input at a time
// and look at the matrix, resolution, date or buffer limits.
TEST(ZolkHeader, FixedLayoutWithRightJustifiedValues) {
    ZolkSample z = SampleZolk();
    std::vector<uint8_t> f = CompleteZolkFile(z);
    // The thumbnail starts at n - 18432. The sensor data fills what lies between it and the
    // 1152-byte header, hence n - 19584.
    const uint32_t n = z.info.fileSize;
    EXPECT_EQ(std::memcmp(f.data(), "MM\x00\x2A\x00\x00\x00\x08", 8), 0);
    ExpectDirectory(
        f, 8, {{254, 4, 1, 1},         {256, 3, 1, 96},   {257, 3, 1, 64},   {258, 3, 3, 302},
               {259, 3, 1, 1},         {262, 3, 1, 2},    {271, 2, 22, 308}, {272, 2, 18, 330},
               {273, 4, 1, n - 18432}, {277, 4, 1, 3},    {278, 4, 1, 64},   {279, 4, 1, 18432},
               {282, 5, 1, 348},       {283, 5, 1, 356},  {284, 3, 1, 1},    {296, 3, 1, 2},
               {305, 2, 13, 364},      {306, 2, 20, 377}, {330, 4, 1, 425},  {33434, 5, 1, 397},
               {33437, 5, 1, 405},     {37385, 3, 1, 24}, {37393, 3, 1, 12}, {37398, 2, 12, 413}});
    // The table's count is 174, but its bytes are spread over 348: each is followed by a zero, so
    // the matrix starts at 627 + 348 = 975.
    ExpectDirectory(f, 425,
                    {{254, 4, 1, 0},
                     {256, 3, 1, 756},
                     {257, 3, 1, 504},
                     {258, 3, 1, 8},
                     {259, 3, 1, 32867},
                     {262, 3, 1, 32803},
                     {273, 4, 1, 1152},
                     {277, 3, 1, 1},
                     {279, 4, 1, n - 19584},
                     {282, 5, 1, 611},
                     {283, 5, 1, 619},
                     {284, 3, 1, 1},
                     {296, 3, 1, 2},
                     {33425, 7, 174, 627},
                     {37400, 10, 12, 975}});
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(U16(f, 302 + 2 * i), 8);
    EXPECT_EQ(Text(f, 308), "Halvex Company");
    // The field is 18 bytes wide, and the entry's count gives that width rather than the length of
    // the name.
    EXPECT_EQ(Text(f, 330), "Zolk");
    EXPECT_EQ(Text(f, 364), "QPX.DLL V1.6");
    EXPECT_EQ(Text(f, 377), "1997:00:02 03:04:05") << "the month stays 0-based";
    EXPECT_EQ(Text(f, 413), "TIFF/EP 0.5");
    const uint32_t rationals[][3] = {{348, 72, 1},  {356, 72, 1},  {397, 16670, 1000000},
                                     {405, 56, 10}, {611, 144, 1}, {619, 144, 1}};
    for (const auto& r : rationals) {
        EXPECT_EQ(U32(f, r[0]), r[1]) << "at " << r[0];
        EXPECT_EQ(U32(f, r[0] + 4), r[2]) << "at " << r[0];
    }
    for (size_t i = 0; i < kNativeTableSize; ++i) {
        EXPECT_EQ(f[627 + 2 * i], z.table[i]) << "table byte " << i;
        EXPECT_EQ(f[628 + 2 * i], 0) << "between table bytes " << i;
    }
    // Twelve matrix rationals of 8 bytes end at 975 + 96 = 1071; the rest of the header is zero.
    for (size_t i = 1071; i < 1152; ++i) EXPECT_EQ(f[i], 0) << i;
}

TEST(ZolkHeader, MatrixElementsOverOneMillionWithEvenNumerators) {
    struct Case {
        double element;
        int32_t numerator;
    };
    // Each numerator is twice the element times 500000 rounded to a whole number, so it is even.
    // 0.0000015 gives 0.75, which rounds to 1 and is stored as 2; 0.0000005 gives 0.25 and is
    // stored as 0. Huge elements stop at 2147483646, the largest even 32-bit signed value, and its
    // negative.
    const Case cases[] = {{1.5, 1500000},     {0.0000015, 2},      {-0.0000015, -2},
                          {0.0, 0},           {-0.25, -250000},    {0.123456, 123456},
                          {0.0000005, 0},     {2.000001, 2000002}, {-3.0000009, -3000000},
                          {1e12, 2147483646}, {-1e12, -2147483646}};
    for (const Case& c : cases) {
        ZolkSample z = SampleZolk();
        z.matrix.fill(0.0);
        z.matrix[5] = c.element;
        std::vector<uint8_t> f = CompleteZolkFile(z);
        // Element 5 lies at 975 + 40 = 1015. The cast restores the sign of negative numerators.
        EXPECT_EQ(static_cast<int32_t>(U32(f, 975 + 8 * 5)), c.numerator) << c.element;
        EXPECT_EQ(U32(f, 975 + 8 * 5 + 4), 1000000u) << c.element;
    }
}

TEST(ZolkHeader, QualityFlagChoosesTheResolution) {
    ZolkSample z = SampleZolk();
    z.qualityFlag = false;
    std::vector<uint8_t> f = CompleteZolkFile(z);
    EXPECT_EQ(U32(f, 611), 72u);
    EXPECT_EQ(U32(f, 619), 72u);
}

TEST(ZolkHeader, WritesOnlyTheHeaderPartAndClearsItWhateverWasThere) {
    ZolkSample z = SampleZolk();
    // Two builds over different fillings must agree in the header part, so a byte the writer
    // forgot would show as 0xA5 against 0.
    std::vector<uint8_t> f(z.info.fileSize, 0xA5);
    ASSERT_EQ(NativeBuildZolkHeader(z.info, z.shot, f, z.qualityFlag, z.matrix, z.table), 0);
    std::vector<uint8_t> zeroed(z.info.fileSize, 0);
    ASSERT_EQ(NativeBuildZolkHeader(z.info, z.shot, zeroed, z.qualityFlag, z.matrix, z.table), 0);
    EXPECT_TRUE(std::equal(f.begin(), f.begin() + kZolkDataOffset, zeroed.begin()));
    // Data already placed behind the header survives, so a caller may build the header after the
    // image data is in.
    for (size_t i = kZolkDataOffset; i < f.size(); ++i) ASSERT_EQ(f[i], 0xA5) << i;
}

TEST(ZolkHeader, RefusesSizesThatCannotHoldTheFile) {
    ZolkSample z = SampleZolk();
    std::vector<uint8_t> f(z.info.fileSize - 1);
    EXPECT_EQ(NativeBuildZolkHeader(z.info, z.shot, f, true, z.matrix, z.table), KX_ERR_PARAMETER);
    // The buffer can hold this smaller size, so the refusal comes from the file size being below
    // the fixed parts.
    z.info.fileSize = kZolkFixedSize - 1;
    EXPECT_EQ(NativeBuildZolkHeader(z.info, z.shot, f, true, z.matrix, z.table), KX_ERR_PARAMETER);
}

TEST(ZolkHeader, OutOfRangeDateFieldsStayInsideTheirField) {
    ZolkSample z = SampleZolk();
    // A sign, three digits or five digits would overflow the two- and four-digit places of the
    // date text.
    z.info.taken = KxClock{-1, 99, 200, 31, 11, 30000, 0, 0, 0};
    std::vector<uint8_t> f = CompleteZolkFile(z);
    // The date keeps its 19 characters and its NUL at 396; the exposure time follows at once at
    // 397.
    EXPECT_EQ(f[377 + 19], 0);
    EXPECT_EQ(Text(f, 397 - 20).size(), 19u);
    EXPECT_EQ(U32(f, 397), 16670u) << "the next item is untouched";
}

}  // namespace
