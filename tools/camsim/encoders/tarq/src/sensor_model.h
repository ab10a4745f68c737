// What the sensor saw: the camera samples that the image library's colour
// processing (linearisation, colour matrix, tone table) turns into a given
// displayed colour.
#pragma once

#include <cstdint>
#include <vector>

#include "tarqip.h"
#include "velmora/tarq_encoders.h"

namespace velmora::tarq {

// The colour mosaic of the picture: even lines green, red, green, ...; odd
// lines blue, green, blue, ...; one camera sample per pixel, top line first.
std::vector<uint8_t> SensorMosaic(const RgbPicture& picture, const IpCameraColorMatrix& matrix);

}  // namespace velmora::tarq
