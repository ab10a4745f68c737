#include "camsim/matrix_element.h"

#include <algorithm>
#include <cmath>

namespace velmora::camsim {

MatrixElement SplitMatrixElement(double value) {
    MatrixElement e;
    e.negative = value < 0;
    const double magnitude = std::fabs(value);
    // As many digits after the point as still fit into five.
    while (e.divisorPower < 9 &&
           std::lround(magnitude * std::pow(10.0, e.divisorPower + 1)) <= 99999) {
        ++e.divisorPower;
    }
    e.mantissa = std::min(99999L, std::lround(magnitude * std::pow(10.0, e.divisorPower)));
    return e;
}

}  // namespace velmora::camsim
