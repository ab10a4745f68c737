// The Zolk camera's encodings: camera hex, the configuration word, and the
// answers it sends (token answers, short status, picture header, colour
// matrix).
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zolk_protocol_constants.h"

namespace velmora::camsim {

using ZolkConfig = std::array<uint8_t, zolk::kConfigBytes>;

// `digits` camera-hex digits of `value`, most significant first.
std::string ZolkHex(uint32_t value, int digits);
// Camera-hex digits back to a number; nullopt for a character outside "0".."?".
std::optional<uint32_t> ZolkParseHex(std::span<const uint8_t> digits);

uint32_t ZolkPackConfig(const ZolkConfig& config);
ZolkConfig ZolkUnpackConfig(uint32_t word);

// Seconds since 1994-01-01 00:00:00 local time (daylight saving off).
uint32_t ZolkCameraTimeOf(std::time_t when);

struct ZolkStatusValues {
    uint16_t programCode = 0x12;
    std::array<uint8_t, 4> version{1, 2, 0, 3};
    ZolkConfig config{};
    uint16_t thumbnailWidth = 96;
    uint16_t thumbnailHeight = 64;
    uint16_t pictures = 0;
    uint16_t room = 0;
    uint16_t battery = 0x1A0;
    uint32_t identification = 0;  // 24 bits, further byte on top
    uint32_t clock = 0;
    uint16_t apertureCode = 28;
    uint32_t exposureTime = 1000;  // 10-microsecond units
};

// The 127-byte answer of every S command, tokens in the camera's order,
// padded with spaces.
std::array<uint8_t, zolk::kStatusAnswerSize> ZolkStatusAnswer(const ZolkStatusValues& v);
std::array<uint8_t, zolk::kShortStatusSize> ZolkShortStatusAnswer(uint16_t pictures);

struct ZolkPictureFacts {
    uint32_t compressedSize = 0;
    uint16_t exposureTime = 1000;
    uint32_t captureTime = 0;
    uint16_t flash = 0;
    uint16_t aperture = 28;
};
// The first 127 bytes of the A answer.
std::array<uint8_t, zolk::kPictureHeaderSize> ZolkPictureHeaderAnswer(const ZolkPictureFacts& f);

// The V0001 answer of a 3 x 4 matrix: four bytes, twelve numbers in plain
// byte digits, one byte more.
std::array<uint8_t, zolk::kColorMatrixAnswerSize> ZolkMatrixAnswer(const double (&matrix)[3][4]);

}  // namespace velmora::camsim
