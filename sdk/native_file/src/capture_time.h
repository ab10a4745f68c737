// The DateTime text of Tarq files and the camera clock (half-seconds since
// 1994-01-01 00:00:00 local time) it comes from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace native {

inline constexpr size_t kDateTimeLength = 19;  // "YYYY:MM:DD hh:mm:ss"

// Local time with summer time applied, month 01..12; NUL-terminated.
void FormatTarqDateTime(int32_t halfSeconds, char (&text)[kDateTimeLength + 1]);

// The inverse: the text is read as local time with summer time decided by
// the C library, so that a written text comes back to the same clock.
int32_t TarqTimeFromDateTime(std::span<const uint8_t, kDateTimeLength> text);

}  // namespace native
