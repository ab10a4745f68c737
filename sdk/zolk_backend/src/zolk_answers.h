// The Zolk camera's encodings: camera hex, commands, the answer records and
// their parsers, the configuration word and the camera time. Parsers take
// the answer bytes as untrusted and report a malformed field as false (the
// command layer records last error 19).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "zolk_protocol_constants.h"

namespace velmora::zolk {

inline constexpr size_t kColorMatrixElements = 12;

// ESC, the command letter and its arguments in camera hex.
struct ZolkCommand {
    std::array<uint8_t, 24> bytes{};
    size_t length = 0;
    std::span<const uint8_t> Bytes() const { return {bytes.data(), length}; }
};

// A numeric argument: its value written with a fixed number of digits.
struct ZolkField {
    uint32_t value;
    int digits;
};

// ESC, the letter, then each argument in camera hex, most significant digit
// first.
ZolkCommand ZolkFormatCommand(char letter, std::initializer_list<ZolkField> fields = {});

using ZolkConfig = std::array<uint8_t, kConfigBytes>;

uint32_t ZolkPackConfig(const ZolkConfig& config);
ZolkConfig ZolkUnpackConfig(uint32_t word);

struct ZolkClock {
    uint8_t month;  // 0..11
    uint8_t day;
    uint8_t year;  // since 1900
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t weekDay;
    uint8_t yearDay;
    uint8_t summerTime;
};

// Seconds since 1994-01-01 00:00:00 local time, summer time off.
uint32_t ZolkCameraTime(int month, int day, int year, int hour, int minute, int second);
ZolkClock ZolkClockFromCameraTime(uint32_t cameraTime);

// The check value the Z command sends with an identification number.
uint16_t ZolkIdCheckValue(uint32_t idNumber);

struct ZolkIdent {
    uint16_t programCode = 0;
    std::array<uint8_t, 4> version{};
    uint32_t idNumber = 0;  // 24 bits
    uint8_t idFurther = 0;
    uint16_t pValue = 0;
};

struct ZolkStatus {
    uint16_t programCode = 0;
    std::array<uint8_t, 4> version{};
    ZolkConfig config{};
    uint16_t hValue = 0;
    uint16_t wValue = 0;
    uint16_t thumbnailHeight = 0;
    uint16_t thumbnailWidth = 0;
    uint16_t picturesStored = 0;
    uint16_t picturesLeft = 0;
    uint16_t battery = 0;
    uint32_t idNumber = 0;
    uint8_t idFurther = 0;
    uint32_t cameraTime = 0;
    ZolkClock clock{};
    uint16_t pValue = 0;
    std::array<uint8_t, 6> dValues{};
    uint16_t xValue = 0;
    uint16_t apertureCode = 0;
    uint32_t exposureTime = 0;  // 10-microsecond units
};

struct ZolkPictureHeader {
    uint32_t compressedSize = 0;
    uint16_t exposureTime = 0;  // 10-microsecond units
    uint32_t cameraTime = 0;
    ZolkClock clock{};
    uint16_t flash = 0;
    uint16_t aperture = 0;  // aperture number x 10
};

struct ZolkColorMatrix {
    std::array<uint8_t, 4> lead{};
    std::array<double, kColorMatrixElements> elements{};
};

// Token answers of the S command (127 bytes). A token is parsed only when a
// space follows it; fields of tokens not parsed keep their values.
bool ZolkParseIdent(std::span<const uint8_t> answer, ZolkIdent* ident);
bool ZolkParseStatus(std::span<const uint8_t> answer, ZolkStatus* status);
// The first token with the letter; its digits run to the next space.
bool ZolkParseToken(std::span<const uint8_t> answer, char letter, uint32_t* value);
// The number of pictures stored, from the J answer.
bool ZolkParseShortStatus(std::span<const uint8_t, kShortStatusSize> answer, uint16_t* pictures);
bool ZolkParsePictureHeader(std::span<const uint8_t, kPictureHeaderSize> answer,
                            ZolkPictureHeader* header);
bool ZolkParseColorMatrix(std::span<const uint8_t, kColorMatrixAnswerSize> answer,
                          ZolkColorMatrix* matrix);
// One 8-byte number of the colour matrix answer.
bool ZolkMatrixNumber(std::span<const uint8_t, 8> bytes, double* value);

}  // namespace velmora::zolk
