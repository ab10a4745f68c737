#pragma once

#include <cstdint>

#include "velmora/cpu_level.h"
#include "velmora/wemb_format.h"

namespace velmora {

// The colour terms of a chroma row, channel by channel.
struct WembRowTerms {
    alignas(64) int16_t blue[kWembChromaWidth], green[kWembChromaWidth], red[kWembChromaWidth];
};

// Converts one row of luminance samples with its chroma row's terms into a
// row of blue-green-red pixels.
using WembRowConversion = void (*)(const uint8_t* y, const WembRowTerms& terms, uint8_t* out);
// The row conversion of a processor level; every level gives the same bytes.
WembRowConversion WembRowConversionFor(CpuLevel level);

// Converts the two picture rows of one chroma row into the bottom-up
// blue-green-red picture.
void WembConvertPictureRows(WembRowConversion convertRow, const uint8_t* yPlane,
                            const int8_t* cbPlane, const int8_t* crPlane, int chromaRow,
                            uint8_t* picture);

}  // namespace velmora
