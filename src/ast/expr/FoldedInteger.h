// Folded constants that are used as integers: vector bounds, element indices and genvar values.
#pragma once

#include <cmath>

namespace VLX {

// Whether a folded value, rounded half away from zero, is an int; NaN and infinities are not.
inline bool roundsIntoInt(double value)
{
    double rounded = std::trunc(value > 0 ? value + 0.5 : value - 0.5);
    return rounded >= -2147483648.0 && rounded <= 2147483647.0;
}

} // namespace VLX
