// Rationals of the native file read as the readers need them: scaled and
// truncated in exact integer arithmetic, a zero denominator counting as 1.
#ifndef VELMORA_NATIVE_RATIONAL_VALUE_H
#define VELMORA_NATIVE_RATIONAL_VALUE_H

#include <cstdint>

#include "tiff_directory.h"

namespace native {

// value x scale, truncated toward zero.
inline uint64_t ScaledTruncated(const Rational& r, uint32_t scale) {
    uint64_t scaled = uint64_t{r.numerator} * scale;
    return r.denominator == 0 ? scaled : scaled / r.denominator;
}

}  // namespace native

#endif
