// The Tarq camera's clock, which its files keep and the Zolk driver reads
// back from them: a signed count of half-seconds since 1994-01-01 00:00:00
// local time.
#pragma once

#include <cstdint>

#include "tarq.h"

namespace native {

// Seconds of the camera clock's origin (summer time off), taken afresh
// each time so that a changed TZ applies.
int64_t CameraEpoch();

// False (and a zeroed record) when the host cannot break the time down.
bool CameraClockToKxClock(int32_t value, KxClock* clock);
// Half-seconds from the camera's epoch to the record's local time, not yet
// bounded to the camera's 32 bits; false when the host cannot convert it.
bool KxClockToHalfSeconds(const KxClock& clock, int64_t* halfSeconds);
// False when the host cannot convert the record's local time or the
// camera's signed count cannot hold it.
bool KxClockToCameraClock(const KxClock& clock, int32_t* value);

}  // namespace native
