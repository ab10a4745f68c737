/*
 * Converts camera times between the KxClock structure, the C library's std::tm and written text.
 * CameraTime is the common form, with the full year and months from 1, so each conversion to or
 * from the other two shifts by 1900 and by 1. ParseCameraTime reads text through TimeText, which
 * moves one position forward as fields match, and its result can go on to ToKxClock.
 */
#include "camera_time.h"

#include <cstdio>
#include <ctime>
#include <string_view>

namespace velmora::cli {
namespace {

// Reads a written time field by field: digits only, no signs or spaces.
class TimeText {
  public:
    // Keeps a view only, so the text must outlive this object.
    explicit TimeText(std::string_view text) : text_(text) {}

    // One to `width` digits.
    bool Number(size_t width, int* value) {
        // Stops after `width` digits and leaves the rest for the next step: "20245" with width 4
        // gives 2024 and leaves '5'. Without a digit it fails, the value is 0 and the position
        // stays.
        size_t start = at_;
        *value = 0;
        while (at_ < text_.size() && at_ - start < width && text_[at_] >= '0' && text_[at_] <= '9')
            *value = *value * 10 + (text_[at_++] - '0');
        return at_ > start;
    }
    // One of the characters.
    bool Take(std::string_view choices) {
        if (at_ >= text_.size() || choices.find(text_[at_]) == std::string_view::npos) return false;
        ++at_;
        return true;
    }
    bool AtEnd() const { return at_ == text_.size(); }

  private:
    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace

CameraTime FromKxClock(const KxClock& clock) {
    // Year 124 and month 0 become January 2024.
    return {clock.year + 1900, clock.month + 1, clock.day,
            clock.hours,       clock.minutes,   clock.seconds};
}

std::tm LocalTimeFields(const CameraTime& time) {
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    // A negative value lets mktime work out whether summer time applies.
    tm.tm_isdst = -1;
    return tm;
}

KxClock ToKxClock(const CameraTime& time) {
    // mktime may shift the fields of this copy, so only week day, year day and summer time are
    // taken from it. For 2024-03-01 they add week day 5 and year day 60 to month 2 and year 124.
    std::tm normalised = LocalTimeFields(time);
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
    // A four-digit year makes 19 characters and the terminator, and ParseCameraTime can read that
    // form back.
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
    TimeText in{text};
    // Each step runs only if the one before matched. Short fields pass, so "2024-3-1T9:05" is
    // read.
    bool read = in.Number(4, &time.year) && in.Take("-") && in.Number(2, &time.month) &&
                in.Take("-") && in.Number(2, &time.day) && in.Take(" T") &&
                in.Number(2, &time.hour) && in.Take(":") && in.Number(2, &time.minute);
    // Seconds may be left out and stay 0, but text after the minutes must be a colon and digits,
    // so a lone trailing ":" fails.
    if (read && !in.AtEnd()) read = in.Take(":") && in.Number(2, &time.second);
    if (!read || !in.AtEnd()) return std::nullopt;
    // TimeText reads no signs, so hour, minute and second need only an upper bound.
    if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31 || time.hour > 23 ||
        time.minute > 59 || time.second > 59)
        return std::nullopt;
    return time;
}

}  // namespace velmora::cli
