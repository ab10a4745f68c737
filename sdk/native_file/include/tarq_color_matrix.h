// The Tarq camera's colour matrix in its two forms: doubles for the image
// library, and numerator/denominator pairs for the native file's matrix tag.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr size_t kTarqMatrixElements = 12;  // 3 rows of 4
inline constexpr size_t kTarqMatrixRecordSize = 100;

struct TarqMatrixRational {
    int32_t numerator;
    int32_t denominator;
};

using TarqRationalMatrix = std::array<TarqMatrixRational, kTarqMatrixElements>;

// Parses the camera's matrix record: four digits the SDK ignores, then twelve
// eight-character fields (sign, five mantissa digits, exponent direction,
// exponent digit). False when a digit position holds something else.
bool TarqParseColorMatrix(std::span<const uint8_t, kTarqMatrixRecordSize> record,
                          std::span<double, kTarqMatrixElements> elements,
                          TarqRationalMatrix& rationals);
