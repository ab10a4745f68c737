// The exposure time code the camera's settings report for an exposure time.
#pragma once

#include <cstdint>

namespace velmora::tarq {

int16_t TarqExposureTimeCode(int32_t exposureMicroseconds);

}  // namespace velmora::tarq
