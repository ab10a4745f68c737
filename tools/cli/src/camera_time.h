// Camera clocks as the SDK keeps them (KxClock) and as people write them.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "camera_source.h"
#include "tarq.h"

namespace velmora::cli {

CameraTime FromKxClock(const KxClock& clock);
KxClock ToKxClock(const CameraTime& time);
// The time as the C library's broken-down local time, summer time left to
// the library (tm_isdst -1).
std::tm LocalTimeFields(const CameraTime& time);
// "2026-12-22 14:05:00"
std::string FormatCameraTime(const CameraTime& time);
// "now" (local time), "YYYY-MM-DD HH:MM[:SS]" or "YYYY-MM-DDTHH:MM[:SS]".
std::optional<CameraTime> ParseCameraTime(const std::string& text);

}  // namespace velmora::cli
