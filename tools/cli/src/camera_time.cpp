#include "camera_time.h"

#include <cstdio>
#include <ctime>

namespace velmora::cli {

CameraTime FromKxClock(const KxClock& clock) {
    return {clock.year + 1900, clock.month + 1, clock.day,
            clock.hours,       clock.minutes,   clock.seconds};
}

KxClock ToKxClock(const CameraTime& time) {
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    tm.tm_isdst = -1;
    std::tm normalised = tm;
    std::mktime(&normalised);  // fills week day, year day and summer time
    KxClock clock{};
    clock.seconds = static_cast<SHORT>(time.second);
    clock.minutes = static_cast<SHORT>(time.minute);
    clock.hours = static_cast<SHORT>(time.hour);
    clock.day = static_cast<SHORT>(time.day);
    clock.month = static_cast<SHORT>(time.month - 1);
    clock.year = static_cast<SHORT>(time.year - 1900);
    clock.weekDay = static_cast<SHORT>(normalised.tm_wday);
    clock.yearDay = static_cast<SHORT>(normalised.tm_yday);
    clock.summerTime = static_cast<SHORT>(normalised.tm_isdst > 0 ? 1 : 0);
    return clock;
}

std::string FormatCameraTime(const CameraTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return text;
}

std::optional<CameraTime> ParseCameraTime(const std::string& text) {
    CameraTime time;
    if (text == "now") {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return CameraTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
    }
    char separator = 0;
    int consumed = 0;
    int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n:%2d%n", &time.year, &time.month,
                             &time.day, &separator, &time.hour, &time.minute, &consumed,
                             &time.second, &consumed);
    if (fields < 6 || (separator != ' ' && separator != 'T') ||
        static_cast<size_t>(consumed) != text.size())
        return std::nullopt;
    if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31 || time.hour > 23 ||
        time.minute > 59 || time.second > 59 || time.hour < 0 || time.minute < 0 || time.second < 0)
        return std::nullopt;
    return time;
}

}  // namespace velmora::cli
