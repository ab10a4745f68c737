/*
 * Parses the camera's digit-text colour matrix into doubles and 32-bit rationals at once. Each
 * eight-character field holds a sign, five mantissa digits, a direction and a power of ten. A bad
 * field stops the parse, leaving the earlier elements already written.
 */
#include "tarq_color_matrix.h"

#include <cmath>
#include <limits>

namespace {

constexpr size_t kSkippedDigits = 4;
constexpr size_t kFieldLength = 8;

bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool TarqParseColorMatrix(std::span<const uint8_t, kTarqMatrixRecordSize> record,
                          std::span<double, kTarqMatrixElements> elements,
                          TarqRationalMatrix& rationals) {
    for (size_t i = 0; i < kTarqMatrixElements; ++i) {
        const uint8_t* field = &record[kSkippedDigits + i * kFieldLength];
        int64_t mantissa = 0;
        for (size_t d = 1; d <= 5; ++d) {
            if (!IsDigit(field[d])) return false;
            mantissa = mantissa * 10 + (field[d] - '0');
        }
        if (!IsDigit(field[7])) return false;
        int64_t power = 1;
        for (int k = field[7] - '0'; k > 0; --k) power *= 10;
        // Both forms divide for any direction character but '0'.
        bool divide = field[6] != '0';
        // The field 10512314 gives mantissa 5123 and power 10000, so -5123/10000 or -0.5123;
        // 00000201 multiplies and gives 20/1.
        int64_t sign = field[0] == '1' ? -1 : 1;
        int64_t numerator = sign * (divide ? mantissa : mantissa * power);
        // Only multiplying can exceed 32 bits, as in 99999 x 100000; the largest power, 10^9,
        // still fits the denominator.
        if (numerator > std::numeric_limits<int32_t>::max() ||
            numerator < std::numeric_limits<int32_t>::min())
            return false;
        rationals[i] = {static_cast<int32_t>(numerator), static_cast<int32_t>(divide ? power : 1)};
        elements[i] = divide ? static_cast<double>(numerator) / static_cast<double>(power)
                             : static_cast<double>(numerator);
    }
    return true;
}
