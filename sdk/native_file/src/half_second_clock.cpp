/*
 * Converts between the camera's signed 32-bit half-second count and a broken-down KxClock in local
 * time. Both directions go through the C library's calendar and measure from CameraEpoch(), so a
 * change of time zone between calls shifts the results.
 */
#include "half_second_clock.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace native {

int64_t CameraEpoch() {
    std::tm base{};
    base.tm_year = 94;
    base.tm_mday = 1;
    base.tm_isdst = 0;
    return static_cast<int64_t>(std::mktime(&base));
}

bool CameraClockToKxClock(int32_t value, KxClock* clock) {
    std::memset(clock, 0, sizeof *clock);
    const long long seconds = (2LL * CameraEpoch() + value) / 2;
    const time_t when = static_cast<time_t>(seconds);
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return false;
    clock->seconds = static_cast<SHORT>(local.tm_sec);
    clock->minutes = static_cast<SHORT>(local.tm_min);
    clock->hours = static_cast<SHORT>(local.tm_hour);
    clock->day = static_cast<SHORT>(local.tm_mday);
    // Month stays 0..11 and year counts from 1900, as in std::tm; KxClockToHalfSeconds hands both
    // back unchanged.
    clock->month = static_cast<SHORT>(local.tm_mon);
    clock->year = static_cast<SHORT>(local.tm_year);
    clock->weekDay = static_cast<SHORT>(local.tm_wday);
    clock->yearDay = static_cast<SHORT>(local.tm_yday);
    clock->summerTime = static_cast<SHORT>(local.tm_isdst > 0 ? 1 : 0);
    return true;
}

bool KxClockToHalfSeconds(const KxClock& clock, int64_t* halfSeconds) {
    std::tm local{};
    local.tm_sec = clock.seconds;
    local.tm_min = clock.minutes;
    local.tm_hour = clock.hours;
    local.tm_mday = clock.day;
    local.tm_mon = clock.month;
    local.tm_year = clock.year;
    local.tm_isdst = clock.summerTime;
    // mktime also returns -1 for the valid second before 1970, so errno, cleared here, has to tell
    // that from a failure.
    errno = 0;
    const time_t when = std::mktime(&local);
    if (when == static_cast<time_t>(-1) && errno != 0) return false;
    const int64_t base = CameraEpoch();
    if (base == -1) return false;
    *halfSeconds = 2 * (static_cast<int64_t>(when) - base);
    return true;
}

bool KxClockToCameraClock(const KxClock& clock, int32_t* value) {
    int64_t halfSeconds = 0;
    if (!KxClockToHalfSeconds(clock, &halfSeconds)) return false;
    // 32 bits of half-seconds reach about 34 years either side of 1994; a clock beyond that is
    // refused instead of wrapping.
    if (halfSeconds < INT32_MIN || halfSeconds > INT32_MAX) return false;
    *value = static_cast<int32_t>(halfSeconds);
    return true;
}

}  // namespace native
