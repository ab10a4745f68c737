// The image library's fixed data (shared with the camera-side encoders): defaults of the three
// configurable records, the sensor linearisation, the base tone table and the reference primaries.
#pragma once

#include <cstdint>

#include "tarqip.h"

namespace tarqip {

extern const IpCameraColorMatrix kDefaultCameraMatrix;
extern const IpDisplayCharacteristics kDefaultDisplay;
extern const IpCompressionTable kDefaultCompressionTable;
// Camera sample value to linear value 0..1023.
extern const int16_t kLinearisation[256];
// XYZ (x 100) of the reference red, green and blue; columns are the primaries.
extern const double kReferencePrimaries[3][3];

// Linear value 0..1023 to display value, made for display gamma 2.3.
const uint8_t* BaseToneTable();

// Chromaticity (x, y) of the white point the display characteristics name by
// its colour temperature: 6500 K exactly is (0.3127, 0.3291), others follow
// the daylight formula.
void DisplayWhitePoint(double temperature, double& xw, double& yw);

// Sharpening coring, indexed by difference + 128 (entry 256 stays 0).
void FillCoringTable(int8_t coring[257]);

}  // namespace tarqip
