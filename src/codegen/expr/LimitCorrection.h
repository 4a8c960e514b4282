// Right-hand-side correction terms of contributions and operator operands whose value depends on
// the result of a limiting call: limiter unknowns ("_lim_" + limiter number) and the runtime terms
// written for them.
#pragma once

#include <string>

namespace VLX {

class CodeValue;
class VerilogaItem;

// The correction term of one limiter unknown with the factor text; "" for other unknowns.
std::string limitCorrectionTerm(
    const VerilogaItem& item, const std::string& unknown, const std::string& factor);
// The terms of every limiter unknown of the value's derivatives, in unknown-name order,
// joined by " + "; "" when there is none.
std::string limitCorrectionSum(const VerilogaItem& item, const CodeValue& value);
// The value's text with its correction terms added ("(" text " + " terms ")"), the text itself
// when it depends on no limiter unknown: an analog operator's operand linearised at the
// unknowns' values, as a contribution's right-hand side is.
std::string limitCorrectedText(const VerilogaItem& item, const CodeValue& value);
// The same with another C text of the value (an operator that writes its operand's text anew).
std::string limitCorrectedText(
    const VerilogaItem& item, const std::string& text, const CodeValue& value);

} // namespace VLX
