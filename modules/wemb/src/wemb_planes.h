// The first half of picture decoding: picture data to the three coded
// planes, before the colour conversion.
#pragma once

#include <cstdint>
#include <span>

#include "velmora/cpu_level.h"
#include "velmora/wemb_format.h"
#include "velmora/wemb_result.h"

namespace velmora {

// Y 480 × 240, Cb and Cr 160 × 120 (signed), row by row.
struct WembPlaneBuffers {
    uint8_t* y;
    int8_t* cb;
    int8_t* cr;
};

// Progress 0..79 after each block row. `level` chooses the transform's
// kernels for the whole picture. Codes that run past the data read zeros;
// `dataEndedEarly` then tells so.
WembResult WembDecodePlanes(std::span<const uint8_t> data, const WembPlaneBuffers& planes,
                            const WembProgress& progress = {}, CpuLevel level = CpuLevelInForce(),
                            bool* dataEndedEarly = nullptr);

}  // namespace velmora
