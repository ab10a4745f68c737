// Decoding of a compressed picture into a colour mosaic: groups of four
// picture lines, each a green plane and two colour-difference planes, laid
// out with a centred crop in one of four orientations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "code_tables.h"
#include "tarqip.h"

namespace tarqip {

// Where assembled line k, pixel j goes: origin + k * lineStep + j * pixelStep.
struct Placement {
    uint8_t* origin;
    ptrdiff_t lineStep;
    ptrdiff_t pixelStep;
};

// Placement of a crop of w x h in orientation 0..3 into a buffer whose rows
// are `stride` bytes apart (rows of w bytes for orientations 0 and 2, of h
// for 1 and 3), starting at `first`.
Placement OrientedPlacement(uint8_t* first, int orientation, int w, int h, ptrdiff_t stride);

struct PictureGeometry {
    int fullWidth, fullHeight;  // fullWidth / 2 at most kMaxPlaneSamples - 1
    int cropWidth, cropHeight;  // even, not above the full size
};

// Decodes the stream and writes the crop's lines; lines the groups do not
// reach are left as they are. Returns IP_OK or IP_CANCELLED; `endedEarly`,
// where given, tells whether the codes ran past `length`.
IpResult DecodePicture(const CodeTables& codes, const uint8_t* data, size_t length,
                       const PictureGeometry& geometry, const Placement& placement,
                       const IpProgress* progress, bool* endedEarly = nullptr);

}  // namespace tarqip
