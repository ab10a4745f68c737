// The camera clock: a signed count of half-seconds since 1994-01-01
// 00:00:00 local time.
#ifndef TARQ_CLOCK_H
#define TARQ_CLOCK_H

#include <cstdint>

#include "tarq.h"

namespace velmora::tarq {

// False (and a zeroed record) when the host cannot break the time down.
bool CameraClockToKxClock(int32_t value, KxClock* clock);
// Half-seconds from the camera's epoch to the record's local time, not yet
// bounded to the camera's 32 bits; false when the host cannot convert it.
bool KxClockToHalfSeconds(const KxClock& clock, int64_t* halfSeconds);
// False when the host cannot convert the record's local time or the
// camera's signed count cannot hold it.
bool KxClockToCameraClock(const KxClock& clock, int32_t* value);

}  // namespace velmora::tarq

#endif
