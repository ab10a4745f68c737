// Camera hex commands, the configuration word and the camera time.
#include <ctime>

#include "zolk_answers.h"

namespace velmora::zolk {
namespace {

// shift is the position of the field's lowest bit in the word, and width is its number of bits.
struct ConfigField {
    uint8_t shift;
    uint8_t width;
};

// Where each configuration byte sits in the word; bit 2 stays 0.
constexpr std::array<ConfigField, kConfigBytes> kConfigFields = {{
    {0, 2},
    {3, 1},
    {4, 1},
    {5, 1},
    {6, 1},
    {7, 1},
    {8, 2},
    {10, 2},
    {12, 3},
    {15, 1},
    {16, 2},
    {18, 2},
    {20, 3},
    {23, 1},
    {24, 8},
}};

// Digits 10 to 15 continue through the character codes after '9', so 10 is ':' and 15 is '?', not
// letters.
constexpr uint8_t kDigitZero = '0';  // camera hex: digit d is '0' + d

// Midnight on 1 January 1994 in local standard time; the month stays 0, which is January.
std::time_t CameraEpoch() {
    std::tm origin{};
    origin.tm_year = 94;
    origin.tm_mday = 1;
    origin.tm_isdst = 0;
    return std::mktime(&origin);
}

}  // namespace

// Builds ESC, the letter and then each field with its highest digit first. The value 0x1F in four
// digits becomes "001?".
ZolkCommand ZolkFormatCommand(char letter, std::initializer_list<ZolkField> fields) {
    ZolkCommand command;
    command.bytes[0] = kEsc;
    command.bytes[1] = static_cast<uint8_t>(letter);
    size_t at = 2;
    for (const ZolkField& field : fields) {
        // Digits that no longer fit in the command array are dropped, and length counts only what
        // was stored.
        for (int digit = field.digits - 1; digit >= 0 && at < command.bytes.size(); --digit) {
            command.bytes[at++] =
                static_cast<uint8_t>(kDigitZero + (field.value >> (4 * digit) & 0xF));
        }
    }
    command.length = at;
    return command;
}

uint32_t ZolkPackConfig(const ZolkConfig& config) {
    uint32_t word = 0;
    for (size_t i = 0; i < kConfigBytes; ++i) {
        // The mask keeps an oversized value out of its neighbours: 9 in a three-bit field is
        // stored as 1.
        const uint32_t mask = (1u << kConfigFields[i].width) - 1;
        word |= (config[i] & mask) << kConfigFields[i].shift;
    }
    return word;
}

ZolkConfig ZolkUnpackConfig(uint32_t word) {
    ZolkConfig config{};
    for (size_t i = 0; i < kConfigBytes; ++i) {
        const uint32_t mask = (1u << kConfigFields[i].width) - 1;
        config[i] = static_cast<uint8_t>((word >> kConfigFields[i].shift) & mask);
    }
    return config;
}

// Takes the fields as std::tm does: month from 0 and year counted from 1900. The result is in
// seconds, so midnight on 2 January 1994 (0, 2, 94) gives 86400 if the zone's offset is the same
// on both days.
uint32_t ZolkCameraTime(int month, int day, int year, int hour, int minute, int second) {
    std::tm calendar{};
    calendar.tm_mon = month;
    calendar.tm_mday = day;
    calendar.tm_year = year;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    calendar.tm_isdst = 0;
    return static_cast<uint32_t>(std::mktime(&calendar) - CameraEpoch());
}

ZolkClock ZolkClockFromCameraTime(uint32_t cameraTime) {
    const std::time_t seconds = CameraEpoch() + static_cast<std::time_t>(cameraTime);
    std::tm local{};
    // A time that cannot be converted yields a clock with all fields zero.
    if (localtime_r(&seconds, &local) == nullptr) return ZolkClock{};
    return ZolkClock{static_cast<uint8_t>(local.tm_mon),
                     static_cast<uint8_t>(local.tm_mday),
                     static_cast<uint8_t>(local.tm_year),
                     static_cast<uint8_t>(local.tm_hour),
                     static_cast<uint8_t>(local.tm_min),
                     static_cast<uint8_t>(local.tm_sec),
                     static_cast<uint8_t>(local.tm_wday),
                     static_cast<uint8_t>(local.tm_yday),
                     static_cast<uint8_t>(local.tm_isdst > 0 ? 1 : 0)};
}

// Chosen so that both halves of the number and the check value add up to 0 modulo 65536. For
// 0x00012345 it is 0xDCBA, since 0x0001 + 0x2345 + 0xDCBA = 0x10000.
uint16_t ZolkIdCheckValue(uint32_t idNumber) {
    return static_cast<uint16_t>(0u - (idNumber >> 16) - idNumber);
}

}  // namespace velmora::zolk
