// Right-hand-side correction terms of contributions whose value depends on the result of a
// limiting call: limiter unknowns ("_lim_" + limiter number) and the runtime terms written for
// them.
#pragma once

#include <string>

namespace VLX {

class CodeValue;
class StatementRep;

// The correction term of one limiter unknown with the factor text; "" for other unknowns.
std::string limitCorrectionTerm(
    const StatementRep& statement, const std::string& unknown, const std::string& factor);
// The terms of every limiter unknown of the value's derivatives, in unknown-name order,
// joined by " + "; "" when there is none.
std::string limitCorrectionSum(const StatementRep& statement, const CodeValue& value);

} // namespace VLX
