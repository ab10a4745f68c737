/*
 * Converts between camera half-seconds and 19-character local time text. Both directions use the C
 * library's local calendar and CameraEpoch(), so they agree only while the time zone stays the
 * same. The text holds whole seconds, so reading it back gives an even clock value.
 */
#include "capture_time.h"

#include <cstdio>
#include <ctime>

#include "half_second_clock.h"

namespace native {

namespace {

int Digits(std::span<const uint8_t, kDateTimeLength> text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

void FormatTarqDateTime(int32_t halfSeconds, char (&text)[kDateTimeLength + 1]) {
    // The epoch is added before halving so that clocks before 1994 round down too: -1 becomes the
    // last second of 1993, where halving it alone would give 0.
    std::time_t seconds = static_cast<std::time_t>((halfSeconds + 2 * CameraEpoch()) / 2);
    std::tm local{};
    // A failed conversion prints as 1900:01:00 00:00:00.
    if (localtime_r(&seconds, &local) == nullptr) local = std::tm{};
    std::snprintf(text, sizeof text, "%04u:%02u:%02u %02u:%02u:%02u",
                  static_cast<unsigned>(local.tm_year + 1900),
                  static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday),
                  static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min),
                  static_cast<unsigned>(local.tm_sec));
}

int32_t TarqTimeFromDateTime(std::span<const uint8_t, kDateTimeLength> text) {
    std::tm local{};
    local.tm_year = Digits(text, 0, 4) - 1900;
    local.tm_mon = Digits(text, 5, 2) - 1;
    local.tm_mday = Digits(text, 8, 2);
    local.tm_hour = Digits(text, 11, 2);
    local.tm_min = Digits(text, 14, 2);
    local.tm_sec = Digits(text, 17, 2);
    local.tm_isdst = -1;
    int64_t seconds = static_cast<int64_t>(std::mktime(&local));
    return static_cast<int32_t>(2 * (seconds - CameraEpoch()));
}

}  // namespace native
