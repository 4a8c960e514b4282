// The rounding of the folded bounds of old-style generate statements.
#include "ast/stmt/UnrollGenerate.h"

#include <climits>
#include <cmath>

namespace VLX {

long long truncateFoldedBound(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<long long>(value);
}

int roundGenerateBound(double value)
{
    return static_cast<int>(truncateFoldedBound(std::round(value)));
}

} // namespace VLX
