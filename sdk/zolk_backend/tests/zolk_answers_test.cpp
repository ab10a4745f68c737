// The camera's encodings and the parsers of its answers.
#include "zolk_answers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace velmora::zolk {
namespace {

// Pads with zeros, not spaces, so a last token written without a space is not closed by the
// padding. Text longer than size is cut.
std::vector<uint8_t> Answer(const std::string& text, size_t size = 127) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.resize(size, 0);
    return bytes;
}

// Digits above 9 go out as ':' to '?': 0xBE in four digits is 00;> and 950, or 0x3B6, is 000003;6
// in eight. The length counts the leading ESC, hence one more than the text.
TEST(ZolkCommandsTest, ArgumentsGoOutInCameraHex) {
    const struct {
        ZolkCommand command;
        std::string text;
    } cases[] = {
        {ZolkFormatCommand('S'), "S"},
        {ZolkFormatCommand('A', {{0xBE, 4}}), "A00;>"},
        {ZolkFormatCommand('c', {{1, 4}, {0x3FF, 8}, {0x3FF, 8}}), "c0001000003??000003??"},
        {ZolkFormatCommand('X', {{35, 4}, {950, 8}}), "X0023000003;6"},
        {ZolkFormatCommand('B', {{0, 3}, {10, 1}}), "B000:"},
        {ZolkFormatCommand('T', {{0xFFFF, 4}}), "T????"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.command.length, c.text.size() + 1) << c.text;
        EXPECT_EQ(c.command.bytes[0], 0x1B);
        EXPECT_EQ(
            std::string(c.command.bytes.begin() + 1, c.command.bytes.begin() + c.command.length),
            c.text);
    }
}

TEST(ZolkCommandsTest, ConfigurationWordPacksAndUnpacks) {
    // Bit 23 alone must set byte 13, the acknowledge mode, and leave the other bytes at 0.
    const ZolkConfig onlyAck = ZolkUnpackConfig(1u << 23);
    for (size_t i = 0; i < kConfigBytes; ++i) EXPECT_EQ(onlyAck[i], i == 13 ? 1 : 0) << i;
    EXPECT_EQ(ZolkPackConfig(onlyAck), 1u << 23);

    // All fields are nonzero, so one that packing dropped could not survive the round trip.
    const ZolkConfig all = {1, 1, 1, 1, 1, 1, 2, 2, 5, 1, 2, 2, 5, 1, 255};
    const uint32_t word = ZolkPackConfig(all);
    EXPECT_EQ(word & 4u, 0u);  // bit 2 stays clear
    EXPECT_EQ(ZolkUnpackConfig(word), all);
}

// The check value brings the sum of both 16-bit halves to a multiple of 65536. For 123456 the
// halves are 1 and 57920, so it must equal 7615 modulo 65536.
TEST(ZolkCommandsTest, IdCheckValueCancelsTheNumberHalves) {
    for (uint32_t id : {0u, 1u, 0xFFFFu, 0x10000u, 123456u, 0xFFFFFFu, 0xABCDEFu}) {
        const uint32_t sum = ZolkIdCheckValue(id) + (id >> 16) + (id & 0xFFFF);
        EXPECT_EQ(sum % 65536, 0u) << id;
    }
}

// Months count from 0 and years from 1900, so the camera's time 0 is month 0, day 1, year 94: the
// first of January 1994.
TEST(ZolkCommandsTest, CameraTimeRoundTripsThroughLocalTime) {
    const uint32_t time = ZolkCameraTime(5, 17, 99, 13, 45, 30);
    const ZolkClock clock = ZolkClockFromCameraTime(time);
    EXPECT_EQ(ZolkCameraTime(0, 1, 94, 0, 0, 0), 0u);
    EXPECT_EQ(clock.year, 99);
    EXPECT_EQ(clock.month, 5);
    EXPECT_EQ(clock.day, 17);
    EXPECT_EQ(clock.minute, 45);
    EXPECT_EQ(clock.second, 30);
}

TEST(ZolkAnswersTest, SingleTokens) {
    const struct {
        const char* answer;
        char letter;
        bool valid;
        uint32_t value;
    } cases[] = {
        {"S0001 C00800000 I0001>240 ", 'C', true, 0x800000},
        {"S0001 I0001>240 ", 'I', true, 123456},
        {"S0001 I000!>240 ", 'I', true, 0x000FE240},  // an odd character counts as 15
        {"S0001 C0080!000 ", 'C', false, 0},
        {"S0001 C ", 'C', false, 0},               // no digits
        {"S0001 C0080000", 'C', false, 0},         // the run does not end
        {"S0001 C0000000000001 ", 'C', false, 0},  // 13 digits
        {"S0001 I00001 ", 'C', false, 0},          // no C at all
    };
    for (const auto& c : cases) {
        uint32_t value = 0;
        const std::vector<uint8_t> answer = Answer(c.answer);
        EXPECT_EQ(ZolkParseToken(answer, c.letter, &value), c.valid) << c.answer;
        // After a refused token the value is left open; just the return value counts.
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.answer;
        }
    }
}

TEST(ZolkAnswersTest, FullStatusTokens) {
    ZolkStatus status;
    // The token in the answer carries 0x23, or 35, so finding 77 afterwards proves that the field
    // was not written.
    status.apertureCode = 77;
    // The last token has no space after it: its field keeps its value.
    const auto answer = Answer(
        "S0001 V1234 C00800001 h0040 w0060 N0003 n0011 B01;; I0001>240 T00000010 P0001 X0000 "
        "x0023000003;6",
        127);
    ASSERT_TRUE(ZolkParseStatus(answer, &status));
    EXPECT_EQ(status.version, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    // 00800001 has bits 23 and 0 set, which are bytes 13 and 0 of the unpacked configuration.
    EXPECT_EQ(status.config[13], 1);
    EXPECT_EQ(status.config[0], 1);
    EXPECT_EQ(status.thumbnailHeight, 64);
    EXPECT_EQ(status.thumbnailWidth, 96);
    EXPECT_EQ(status.picturesStored, 3);
    EXPECT_EQ(status.picturesLeft, 17);
    EXPECT_EQ(status.battery, 0x1BB);
    EXPECT_EQ(status.idNumber, 123456u);
    EXPECT_EQ(status.cameraTime, 16u);
    EXPECT_EQ(status.pValue, 1);
    EXPECT_EQ(status.apertureCode, 77);

    // A token shorter than its digits is an invalid answer, not a read past it.
    EXPECT_FALSE(ZolkParseStatus(Answer("S0001 C008 "), &status));
}

TEST(ZolkAnswersTest, IdentStopsAfterItsLastToken) {
    ZolkIdent ident;
    // The second S token would replace program code 0x28 by 1 if the parser went on after P, so
    // the 40 of the loader shows that it stopped.
    ASSERT_TRUE(ZolkParseIdent(Answer("S0028 V0102 I0001>240 P0005 S0001 "), &ident));
    EXPECT_EQ(ident.programCode, kLoaderProgramCode);
    EXPECT_EQ(ident.idNumber, 123456u);
    EXPECT_EQ(ident.pValue, 5);
}

TEST(ZolkAnswersTest, ShortStatusAndPictureHeader) {
    uint16_t pictures = 0;
    // These 15 characters have the layout of the fake camera's J answer: the count is the hex pair
    // at offsets 12 and 13, so 12 means 18 pictures.
    const auto shortStatus = Answer("000012340000120", 15);
    EXPECT_TRUE(
        ZolkParseShortStatus(std::span<const uint8_t, 15>(shortStatus.data(), 15), &pictures));
    EXPECT_EQ(pictures, 0x12);

    ZolkPictureHeader header;
    // The two leading characters make sure that tokens are found by their letter and not at fixed
    // offsets.
    const auto text = Answer("xxS00001000 E03;6 T00000020 F0001 N0023");
    ASSERT_TRUE(ZolkParsePictureHeader(std::span<const uint8_t, 127>(text.data(), 127), &header));
    EXPECT_EQ(header.compressedSize, 0x1000u);
    EXPECT_EQ(header.exposureTime, 950);
    EXPECT_EQ(header.cameraTime, 32u);
    EXPECT_EQ(header.flash, 1);
    EXPECT_EQ(header.aperture, 35);
    // Digits that would run past the answer make it invalid.
    auto cut = Answer("");
    // Two bytes are left after offset 124, too few for the eight digits of the size.
    cut[124] = 'S';
    EXPECT_FALSE(ZolkParsePictureHeader(std::span<const uint8_t, 127>(cut.data(), 127), &header));
}

// Byte 0 is the sign, bytes 1 to 5 are decimal digits, byte 6 is the sign of the exponent and byte
// 7 the exponent. The first case is thus -12345 times 10 to the -3, and the third 15 times 10
// squared.
TEST(ZolkAnswersTest, MatrixNumbers) {
    const struct {
        std::array<uint8_t, 8> bytes;
        bool valid;
        double value;
    } cases[] = {
        {{1, 1, 2, 3, 4, 5, 1, 3}, true, -12.345},
        {{0, 0, 0, 0, 0, 1, 0, 0}, true, 1.0},
        {{0, 0, 0, 0, 1, 5, 0, 2}, true, 1500.0},
        {{0, 0, 0, 0, 1, 10, 0, 0}, false, 0},  // a digit above 9
    };
    for (const auto& c : cases) {
        double value = 0;
        EXPECT_EQ(ZolkMatrixNumber(c.bytes, &value), c.valid);
        if (c.valid) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

}  // namespace
}  // namespace velmora::zolk
