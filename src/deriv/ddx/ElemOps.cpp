// C texts and result types of the element operations that do not print by their text kind
// alone.
#include "deriv/ddx/ElemOps.h"

#include <algorithm>

namespace VLX {

void ElemOpDiv::appendCText(std::string& out) const
{
    if (resultType() == 2) {
        ElemOp::appendCText(out);
        return;
    }
    // An integer quotient must not trap on a zero divisor: it is 0 there, as the runtime's
    // integer division guard answers.
    out.append("( (", 3);
    operand(1)->appendCText(out);
    out.append(") != 0 ? ((", 11);
    operand(0)->appendCText(out);
    out.append(") / (", 5);
    operand(1)->appendCText(out);
    out.append(")) : 0 )", 8);
}

void ElemOpAbs::appendCText(std::string& out) const
{
    out += resultType() == 2 ? "fabs(" : "abs(";
    operand(0)->appendCText(out);
    out += ")";
}

int ElemOpMinMax::resultType() const
{
    return std::max(operand(0)->resultType(), operand(1)->resultType());
}

void ElemOpMinMax::appendCText(std::string& out) const
{
    out += macroName();
    operand(0)->appendCText(out);
    out += ", ";
    operand(1)->appendCText(out);
    out += ")";
}

} // namespace VLX
