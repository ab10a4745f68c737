// The inverse transform in 16-bit multiplies for processors with AVX2: the
// same integer results as the 32-bit transform, for blocks whose values fit.
#pragma once

#include <cstdint>

#include "wemb_block.h"

namespace velmora {

// False (nothing written) when an intermediate value leaves 16 bits; the
// caller then runs the 32-bit transform. The block's coefficients must fit
// 16 bits. Only to be called when the processor has AVX2.
bool WembInverseTransformAvx2(const WembCoefficients& block, uint8_t* out, int stride, int offset);

}  // namespace velmora
