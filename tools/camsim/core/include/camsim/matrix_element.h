// A colour matrix element as the cameras write it: a sign, five decimal
// digits and a power of ten that divides them.
#pragma once

namespace velmora::camsim {

struct MatrixElement {
    bool negative = false;
    long mantissa = 0;     // 0..99999
    int divisorPower = 0;  // 0..9: value = mantissa / 10^divisorPower
};

// The closest five-digit form of `value` (magnitudes up to 99999).
MatrixElement SplitMatrixElement(double value);

}  // namespace velmora::camsim
