// The output of interpolated pixels: the colour tables, the tone table and
// the cored sharpening applied to whole rows.
#ifndef TARQIP_PIXEL_OUTPUT_H
#define TARQIP_PIXEL_OUTPUT_H

#include <cstdint>

#include "ipm_state.h"

namespace tarqip {

// Grey bytes: tone[Lin[green]] plus the sharpening, limited.
void GreyPixels(const ColourTables& t, const uint8_t* green, const int8_t* sharpening, int columns,
                uint8_t* out);

// Blue-green-red bytes of the pixels' red, green and blue.
void ColourPixels(const ColourTables& t, const uint8_t* red, const uint8_t* green,
                  const uint8_t* blue, const int8_t* sharpening, int columns, uint8_t* out);

// The cored sharpening of `count` differences (d + 128, limited):
// coring[difference], sixteen a step where the processor has SSSE3.
void CoreDifferences(const int8_t* coring, const uint8_t* difference, int count, int8_t* out);

// Adds the sharpening to toned blue-green-red pixels x .. columns - 1,
// limited: the portable form.
void SharpenPixelsFrom(int x, const int8_t* sharpening, int columns, uint8_t* out);
// The same for a whole row, sixteen pixels a step where the processor has
// SSSE3.
void SharpenPixels(const int8_t* sharpening, int columns, uint8_t* out);

}  // namespace tarqip

#endif
