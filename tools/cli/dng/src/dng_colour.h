// The colour tags of a DNG file from what the image library renders with:
// the picture's camera colour matrix, the reference primaries, the display
// characteristics and the tone table. docs/dng.md gives the arithmetic.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "tarqip.h"

namespace velmora::dng {

inline constexpr uint16_t kIlluminantD65 = 21;  // CalibrationIlluminant value

struct DngColour {
    double colorMatrix[3][3];  // ColorMatrix1: XYZ to camera
    double asShotNeutral[3];   // camera values the library shows as display white
    double baselineExposure;   // EV between a plain sRGB rendering and the tone table
    uint16_t calibrationIlluminant = kIlluminantD65;
};

// `toneExposure` is ToneTableExposure of the tone table the library renders
// with. Nothing when the camera matrix cannot be inverted (or holds values
// that are not numbers), so that no colour can be derived from it.
std::optional<DngColour> DeriveDngColour(const IpCameraColorMatrix& camera,
                                         const IpDisplayCharacteristics& display,
                                         double toneExposure);

// The exposure shift, in steps of 1/100 EV, that brings a plain sRGB
// rendering of linear values 1..1023 closest (least squares in L*) to the
// tone table shown as sRGB.
double ToneTableExposure(std::span<const uint8_t, 1024> toneTable);

}  // namespace velmora::dng
