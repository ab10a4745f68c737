// The pel work of a blit: reading a DIVE buffer and scaling it.
#pragma once

#include <velmora/dive.h>

#include "image.h"

namespace velmora::win::graphics {

// A buffer's memory as DIVE describes it.
struct DiveImage {
    const BYTE* bytes = nullptr;
    FOURCC format = 0;
    ULONG width = 0, height = 0;
    ULONG lineBytes = 0;
};

ULONG BytesPerPel(FOURCC format);  // 0 for a format we do not take

// The part (x, y, width, height; y counts memory rows) as an image, bottom
// row first; `inverted` says the memory holds the bottom row first.
Pixels ReadDiveImage(const DiveImage& source, ULONG x, ULONG y, ULONG width, ULONG height,
                     bool inverted);

// Scales to the size: each target pel averages the source pels it covers,
// so that reductions keep fine detail as grey rather than dropping it.
Pixels Resample(const Pixels& source, LONG width, LONG height);

}  // namespace velmora::win::graphics
