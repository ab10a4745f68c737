// Colour filter array interpolation: the two missing colours of every mosaic
// site, a cored sharpening signal from the interpolated greens, and the
// colour and tone tables applied per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ipm_state.h"

namespace tarqip {

// Rows of the window buffer kept for the interpolation.
constexpr int kGreenRingRows = 8;
constexpr int kRowColourRingRows = 4;
constexpr int kScratchRows = 3;

// The mosaic after orientation: `rows` x `columns` samples at `origin`, with
// two rows and columns of zeros around it.
struct Mosaic {
    const uint8_t* origin;
    ptrdiff_t stride;
    int rows, columns;
    int greenParity;   // (row + column) & 1 of the green sites
    int redRowParity;  // row & 1 of the rows whose other sites are red
};

Mosaic MosaicOf(const ConversionState& conversion);
// Bytes of window memory the interpolation of `columns` wide rows needs.
size_t WindowBytes(int columns);

// Called when a picture starts: forgets the window's rows and chooses the
// row kernels of the processor level in force for the whole picture.
void StartWindow(ConversionState& conversion);

struct PixelTables {
    const ColourTables* tables;
    uint32_t format;  // 0 grey, 1 blue-green-red
};

// Writes mosaic row y as output pixels.
void InterpolateRow(ConversionState& conversion, const PixelTables& pixels, int y, uint8_t* out);

}  // namespace tarqip
