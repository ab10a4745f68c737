// Rationals of the native file read as the readers need them: scaled and
// truncated in exact integer arithmetic, a zero denominator counting as 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "big_endian.h"
#include "tiff_directory.h"

namespace native {

// value x scale, truncated toward zero.
inline uint64_t ScaledTruncated(const Rational& r, uint32_t scale) {
    uint64_t scaled = uint64_t{r.numerator} * scale;
    return r.denominator == 0 ? scaled : scaled / r.denominator;
}

// A colour matrix of `count` SRATIONAL elements, each numerator over
// denominator; a zero denominator stands for a huge element.
inline void SignedRationalElements(std::span<const uint8_t> bytes, double* elements, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        auto numerator = static_cast<int32_t>(GetU32(&bytes[8 * i]));
        auto denominator = static_cast<int32_t>(GetU32(&bytes[8 * i + 4]));
        elements[i] =
            denominator == 0 ? 9.9999999e+99 : static_cast<double>(numerator) / denominator;
    }
}

}  // namespace native
