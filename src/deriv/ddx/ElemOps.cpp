// C texts and result types of the element operations that do not print by their text kind
// alone.
#include "deriv/ddx/ElemOps.h"

#include <algorithm>

namespace VLX {

std::string ElemOpAdd::toCText() const
{
    return ElemOp::toCText();
}

std::string ElemOpSubtract::toCText() const
{
    return ElemOp::toCText();
}

std::string ElemOpMult::toCText() const
{
    return ElemOp::toCText();
}

std::string ElemOpDiv::toCText() const
{
    if (resultType() == 2) return ElemOp::toCText();
    // An integer quotient must not trap on a zero divisor: it is 0 there, as the runtime's
    // integer division guard answers.
    std::string a = operand(0)->toCText();
    std::string b = operand(1)->toCText();
    return "( (" + b + ") != 0 ? ((" + a + ") / (" + b + ")) : 0 )";
}

std::string ElemOpAbs::toCText() const
{
    return std::string(resultType() == 2 ? "fabs" : "abs") + "(" + operand(0)->toCText() + ")";
}

int ElemOpMinMax::resultType() const
{
    return std::max(operand(0)->resultType(), operand(1)->resultType());
}

std::string ElemOpMinMax::toCText() const
{
    return macroName() + operand(0)->toCText() + ", " + operand(1)->toCText() + ")";
}

} // namespace VLX
