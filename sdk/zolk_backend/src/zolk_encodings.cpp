// Camera hex commands, the configuration word and the camera time.
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "zolk_answers.h"

namespace velmora::zolk {
namespace {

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

constexpr char kHexAboveNine = '`';  // "a".."f" come after it
constexpr int kCameraHexShift = 39;  // "a" - ":"

std::time_t CameraEpoch() {
    std::tm origin{};
    origin.tm_year = 94;
    origin.tm_mday = 1;
    origin.tm_isdst = 0;
    return std::mktime(&origin);
}

}  // namespace

ZolkCommand ZolkFormatCommand(char letter, const char* argumentFormat, ...) {
    ZolkCommand command;
    char text[sizeof command.bytes];
    va_list arguments;
    va_start(arguments, argumentFormat);
    const int written = std::vsnprintf(text, sizeof text, argumentFormat, arguments);
    va_end(arguments);
    command.bytes[0] = 0x1B;
    command.bytes[1] = static_cast<uint8_t>(letter);
    const size_t digits = written > 0 ? static_cast<size_t>(written) : 0;
    for (size_t i = 0; i < digits && i + 2 < command.bytes.size(); ++i) {
        char c = text[i];
        if (c > kHexAboveNine) c = static_cast<char>(c - kCameraHexShift);
        command.bytes[i + 2] = static_cast<uint8_t>(c);
    }
    command.length = 2 + digits;
    return command;
}

ZolkCommand ZolkFormatCommand(char letter) {
    ZolkCommand command;
    command.bytes[0] = 0x1B;
    command.bytes[1] = static_cast<uint8_t>(letter);
    command.length = 2;
    return command;
}

uint32_t ZolkPackConfig(const ZolkConfig& config) {
    uint32_t word = 0;
    for (size_t i = 0; i < kConfigBytes; ++i) {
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

uint16_t ZolkIdCheckValue(uint32_t idNumber) {
    return static_cast<uint16_t>(0u - (idNumber >> 16) - idNumber);
}

}  // namespace velmora::zolk
