// The camera clock: a signed count of half-seconds since 1994-01-01
// 00:00:00 local time.
#ifndef TARQ_CLOCK_H
#define TARQ_CLOCK_H

#include <cstdint>

#include "tarq.h"

namespace velmora::tarq {

// False (and a zeroed record) when the host cannot break the time down.
bool CameraClockToKxClock(int32_t value, KxClock* clock);
// False when the host cannot convert the record's local time.
bool KxClockToCameraClock(const KxClock& clock, int32_t* value);

}  // namespace velmora::tarq

#endif
