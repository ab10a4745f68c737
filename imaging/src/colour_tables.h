// The colour tables: display matrix from the display characteristics,
// combined with the camera matrix into per-channel lookup tables, and the
// tone table for the display gamma.
#pragma once

#include <cstdint>

#include "tarqip.h"

namespace tarqip {

struct ColourLookup {
    int16_t colour[3][3][256];
    int16_t offsets[3];
};

// Tables of the default camera matrix and display characteristics.
const ColourLookup& DefaultColourTables();

// Matrix from the reference primaries to the display's own.
void CalculateDisplayMatrix(const IpDisplayCharacteristics& display, double matrix[3][3]);

void CalculateColourLookup(const double display[3][3], const IpCameraColorMatrix& camera,
                           const int16_t linearisation[256], ColourLookup& out);

void CalculateToneTable(const uint8_t base[1024], double gamma, uint8_t tone[1024]);

}  // namespace tarqip
