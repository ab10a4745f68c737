/*
 * Checks the record builders and parsers on their own, without a camera or a line. Numbers are
 * compared in the camera's digits, where ':' to '?' stand for 10 to 15, and answers are checked
 * for both content and exact length.
 */
#include "camsim/zolk_records.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::camsim {
namespace {

std::string Text(std::span<const uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(ZolkRecords, CameraHexUsesTheSixCharactersAfterNine) {
    EXPECT_EQ(ZolkHex(0xAF, 4), "00:?");
    EXPECT_EQ(ZolkHex(0x12345678, 8), "12345678");
    const std::string digits = "1:3?";
    EXPECT_EQ(
        ZolkParseHex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(digits.data()), 4)),
        0x1A3Fu);
    const std::string bad = "1a";
    EXPECT_FALSE(
        ZolkParseHex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bad.data()), 2)));
}

TEST(ZolkRecords, ConfigurationWordPacksAndUnpacks) {
    ZolkConfig ackOnly = ZolkUnpackConfig(1u << 23);
    // Bit 23 belongs to configuration byte 13, so that byte alone may be set.
    for (size_t i = 0; i < ackOnly.size(); ++i) EXPECT_EQ(ackOnly[i], i == 13 ? 1 : 0) << i;
    EXPECT_EQ(ZolkPackConfig(ackOnly), 1u << 23);
    // Each value fits its field's width, for example 5 in three bits and 200 in eight, so masking
    // loses nothing and the round trip must be exact.
    const ZolkConfig full = {1, 1, 1, 1, 0, 1, 2, 1, 5, 1, 2, 0, 4, 1, 200};
    EXPECT_EQ(ZolkUnpackConfig(ZolkPackConfig(full)), full);
    EXPECT_EQ(ZolkPackConfig(full) & 4u, 0u);  // bit 2 is always 0
}

TEST(ZolkRecords, StatusAnswerCarriesEveryTokenFollowedByASpace) {
    ZolkStatusValues v;
    v.programCode = zolk::kLoaderProgramCode;
    v.pictures = 3;
    v.room = 21;
    v.identification = 0x00ABCDEF;
    v.clock = 0x01020304;
    v.apertureCode = 35;
    v.exposureTime = 950;
    const std::string text = Text(ZolkStatusAnswer(v));
    ASSERT_EQ(text.size(), 127u);
    // Room 21 is 0x15. The x token joins two numbers without a space: aperture 35 as "0023" and
    // exposure 950, or 0x3B6, as "000003;6". The h, w and V tokens come from the defaults of
    // ZolkStatusValues.
    for (const char* token : {"S0028 ", "V1203 ", " N0003 ", " n0015 ", " I00:;<=>? ",
                              " T01020304 ", " h0040 ", " w0060 ", " x0023000003;6 "}) {
        EXPECT_NE(text.find(token), std::string::npos) << token << " in " << text;
    }
    EXPECT_NE(text.find(" P0001 "), std::string::npos);
    EXPECT_LT(text.find(" P0001 "), text.find(" x"));  // identification parsing stops at P
}

TEST(ZolkRecords, ShortStatusAndPictureHeaderAtTheirPositions) {
    const std::string shortStatus = Text(ZolkShortStatusAnswer(0x1C));
    ASSERT_EQ(shortStatus.size(), 15u);
    EXPECT_EQ(shortStatus.substr(12, 2), "1<");
    ZolkPictureFacts facts;
    facts.compressedSize = 40000;
    facts.captureTime = 0x10;
    const std::string header = Text(ZolkPictureHeaderAnswer(facts));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // 40000 is 0x9C40, hence "00009<40"; exposure and aperture are defaults.
    EXPECT_EQ(header.rfind("S00009<40 E03>8 T00000010 F0000 N001<", 0), 0u) << header;
    EXPECT_EQ(header.size(), 127u);
}

TEST(ZolkRecords, MatrixNumbersArePlainByteDigits) {
    double matrix[3][4] = {{-12.345, 1.893, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const auto answer = ZolkMatrixAnswer(matrix);
    // Sign, five digits, a constant 1 and the power of ten: -12.345 is 12345 over 10^3. The first
    // number starts after four leading bytes, the second eight bytes later.
    const uint8_t expected[8] = {1, 1, 2, 3, 4, 5, 1, 3};
    EXPECT_TRUE(std::equal(expected, expected + 8, answer.begin() + 4));
    const uint8_t second[8] = {0, 1, 8, 9, 3, 0, 1, 4};
    EXPECT_TRUE(std::equal(second, second + 8, answer.begin() + 12));
}

}  // namespace
}  // namespace velmora::camsim
