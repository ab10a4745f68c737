/*
 * Builds the fixed-size answers of the simulated camera and converts its hexadecimal numbers,
 * configuration word and clock. The text answers are assembled from ZolkHex fields and then fitted
 * by PutText, while the matrix answer is filled byte by byte. Nothing is kept between calls.
 */
#include "camsim/zolk_records.h"

#include <algorithm>

#include "camsim/matrix_element.h"

namespace velmora::camsim {
namespace {

struct Field {
    int byte;
    int shift;
    int bits;
};

// Entries are configuration byte, lowest bit and width. The fields do not overlap and cover every
// bit but bit 2, so that bit packs as 0 and is ignored on unpacking.
constexpr Field kConfigFields[15] = {
    {0, 0, 2},   {1, 3, 1},   {2, 4, 1},   {3, 5, 1},   {4, 6, 1},
    {5, 7, 1},   {6, 8, 2},   {7, 10, 2},  {8, 12, 3},  {9, 15, 1},
    {10, 16, 2}, {11, 18, 2}, {12, 20, 3}, {13, 23, 1}, {14, 24, 8},
};

template <size_t N>
void PutText(std::array<uint8_t, N>& answer, const std::string& text) {
    // Spaces go in first, so short text ends up padded; text longer than N is cut.
    std::fill(answer.begin(), answer.end(), ' ');
    std::copy_n(text.begin(), std::min(text.size(), N), answer.begin());
}

}  // namespace

// Digits are '0' plus the nibble, so 10 to 15 become ':' to '?', and 0xAF in four digits is
// "00:?". Higher bits that do not fit are dropped.
std::string ZolkHex(uint32_t value, int digits) {
    std::string text(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<size_t>(i)] = static_cast<char>('0' + (value & 0xF));
        value >>= 4;
    }
    return text;
}

// Letters are refused, since 'a' to 'f' lie above '?'. An empty span gives 0, and beyond eight
// digits the earliest ones are shifted out.
std::optional<uint32_t> ZolkParseHex(std::span<const uint8_t> digits) {
    uint32_t value = 0;
    for (uint8_t c : digits) {
        if (c < '0' || c > '?') return std::nullopt;
        value = (value << 4) | static_cast<uint32_t>(c - '0');
    }
    return value;
}

uint32_t ZolkPackConfig(const ZolkConfig& config) {
    uint32_t word = 0;
    for (const Field& f : kConfigFields) {
        const uint32_t mask = (1u << f.bits) - 1;
        // Masking keeps an oversized value out of the neighbouring fields: 5 in a two-bit field is
        // stored as 1.
        word |= (config[static_cast<size_t>(f.byte)] & mask) << f.shift;
    }
    return word;
}

ZolkConfig ZolkUnpackConfig(uint32_t word) {
    ZolkConfig config{};
    for (const Field& f : kConfigFields) {
        config[static_cast<size_t>(f.byte)] =
            static_cast<uint8_t>((word >> f.shift) & ((1u << f.bits) - 1));
    }
    return config;
}

// Counts seconds from midnight on 1 January 1994 in local time, because mktime reads base as
// local. Earlier times wrap to large unsigned values.
uint32_t ZolkCameraTimeOf(std::time_t when) {
    std::tm base{};
    base.tm_year = 94;
    base.tm_mday = 1;
    base.tm_isdst = 0;
    return static_cast<uint32_t>(when - std::mktime(&base));
}

std::array<uint8_t, zolk::kStatusAnswerSize> ZolkStatusAnswer(const ZolkStatusValues& v) {
    std::string version;
    for (uint8_t d : v.version) version += static_cast<char>('0' + (d & 0xF));
    // With a four-digit version this is 120 characters including the closing space that ends the
    // last token; PutText pads the rest.
    const std::string text = "S" + ZolkHex(v.programCode, 4) + " V" + version + " C" +
                             ZolkHex(ZolkPackConfig(v.config), 8) + " H0000 W0000 h" +
                             ZolkHex(v.thumbnailHeight, 4) + " w" + ZolkHex(v.thumbnailWidth, 4) +
                             " N" + ZolkHex(v.pictures, 4) + " n" + ZolkHex(v.room, 4) + " B" +
                             ZolkHex(v.battery, 4) + " I" + ZolkHex(v.identification, 8) + " T" +
                             ZolkHex(v.clock, 8) + " P0001 D00000000 X0000 x" +
                             ZolkHex(v.apertureCode, 4) + ZolkHex(v.exposureTime, 8) + " ";
    std::array<uint8_t, zolk::kStatusAnswerSize> answer;
    PutText(answer, text);
    return answer;
}

std::array<uint8_t, zolk::kShortStatusSize> ZolkShortStatusAnswer(uint16_t pictures) {
    // The count has two digits at positions 12 and 13, so it is capped at 255; 256 would otherwise
    // read as "00".
    const std::string text =
        "0001" + std::string("1203") + "0000" + ZolkHex(std::min<uint16_t>(pictures, 255), 2) + "0";
    std::array<uint8_t, zolk::kShortStatusSize> answer;
    PutText(answer, text);
    return answer;
}

std::array<uint8_t, zolk::kPictureHeaderSize> ZolkPictureHeaderAnswer(const ZolkPictureFacts& f) {
    const std::string text = "S" + ZolkHex(f.compressedSize, 8) + " E" +
                             ZolkHex(f.exposureTime, 4) + " T" + ZolkHex(f.captureTime, 8) + " F" +
                             ZolkHex(f.flash, 4) + " N" + ZolkHex(f.aperture, 4);
    std::array<uint8_t, zolk::kPictureHeaderSize> answer;
    PutText(answer, text);
    return answer;
}

std::array<uint8_t, zolk::kColorMatrixAnswerSize> ZolkMatrixAnswer(const double (&matrix)[3][4]) {
    std::array<uint8_t, zolk::kColorMatrixAnswerSize> answer{};
    answer[0] = '0';
    answer[1] = '1';
    answer[2] = '0';
    answer[3] = '0';
    for (int i = 0; i < 12; ++i) {
        const MatrixElement e = SplitMatrixElement(matrix[i / 4][i % 4]);
        uint8_t* number = &answer[4 + 8 * static_cast<size_t>(i)];
        number[0] = e.negative ? 1 : 0;
        long m = e.mantissa;
        // Fills the five digits from the last to the first, as plain values and not characters:
        // 1.893 has mantissa 18930 and power 4, giving 1 8 9 3 0. A mantissa above 99999 would
        // lose its leading digits.
        for (int d = 5; d >= 1; --d) {
            number[d] = static_cast<uint8_t>(m % 10);
            m /= 10;
        }
        number[6] = 1;
        number[7] = static_cast<uint8_t>(e.divisorPower);
    }
    return answer;
}

}  // namespace velmora::camsim
