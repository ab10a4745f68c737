// The output of interpolated pixels: the colour tables, the tone table and
// the cored sharpening applied to whole rows.
#pragma once

#include <cstdint>

#include "ipm_state.h"
#include "velmora/cpu_level.h"

namespace tarqip {

// The pixel kernels of one processor level; every level gives the same bytes.
struct PixelKernels {
    // The whole colour output of a row, sharpening included, for any
    // tables.
    void (*colourPixels)(const ColourTables& t, const uint8_t* red, const uint8_t* green,
                         const uint8_t* blue, const int8_t* sharpening, int columns, uint8_t* out);
    // The whole colour output, sharpening included, of a row of at least 64
    // pixels whose colour sums lie in the wide tone table's range; null
    // where the level has none.
    void (*colourPixelsWide)(const ColourTables& t, const uint8_t* red, const uint8_t* green,
                             const uint8_t* blue, const int8_t* sharpening, int columns,
                             uint8_t* out);
};

const PixelKernels& PixelKernelsFor(velmora::CpuLevel level);

// Grey bytes: tone[Lin[green]] plus the sharpening, limited.
void GreyPixels(const ColourTables& t, const uint8_t* green, const int8_t* sharpening, int columns,
                uint8_t* out);

// Blue-green-red bytes of the pixels' red, green and blue.
void ColourPixels(const PixelKernels& kernels, const ColourTables& t, const uint8_t* red,
                  const uint8_t* green, const uint8_t* blue, const int8_t* sharpening, int columns,
                  uint8_t* out);

}  // namespace tarqip
