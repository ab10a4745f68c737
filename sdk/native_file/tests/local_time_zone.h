// Runs a test in a time zone with summer time, whatever the machine's.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace native_test {

class LocalTimeZone {
  public:
    explicit LocalTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved_ = old, hadZone_ = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalTimeZone() {
        if (hadZone_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

  private:
    std::string saved_;
    bool hadZone_ = false;
};

// Central Europe: summer time from the last Sunday of March to the last of October.
inline constexpr const char* kZoneWithSummerTime = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace native_test
