// The exposure time code the camera's settings report for an exposure time.
#ifndef TARQ_EXPOSURE_CODE_H
#define TARQ_EXPOSURE_CODE_H

#include <cstdint>

namespace velmora::tarq {

int16_t TarqExposureTimeCode(int32_t exposureMicroseconds);

}  // namespace velmora::tarq

#endif
