// The lowering into element operations of the math functions that do not take the operation
// of their name: ceil, floor and clog2, hypot and the powers (limexp lowers beside its
// derivative, in expr/ExpFuncDerivative.cpp).
#include <memory>

#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/StackValue.h"
#include "functions/MathFunc.h"
#include "functions/PowFunc.h"

namespace VLX {

// ceil, floor and clog2 are steps: flat between their jumps. Each call stays a leaf that keeps
// its value, and the differentiators give a leaf they do not know the derivative zero.
StackValuePtr CeilFunc::toStackValue(DdxContext& context)
{
    return std::make_shared<GenericStackValue>(*this, &context.leafCache());
}

StackValuePtr FloorFunc::toStackValue(DdxContext& context)
{
    return std::make_shared<GenericStackValue>(*this, &context.leafCache());
}

StackValuePtr CeilLog2_Func::toStackValue(DdxContext& context)
{
    return std::make_shared<GenericStackValue>(*this, &context.leafCache());
}

// hypot(a, b) lowers into sqrt(a*a + b*b).
StackValuePtr HypotFunc::toStackValue(DdxContext& context)
{
    StackValuePtr a = argument(0)->toStackValue(context);
    StackValuePtr b = argument(1)->toStackValue(context);
    StackValuePtr p = context.pushOperation("*", a, a);
    StackValuePtr q = context.pushOperation("*", b, b);
    StackValuePtr r = context.pushOperation("+", p, q);
    return context.pushOperation("sqrt", r, StackValuePtr());
}

StackValuePtr PowFunc::toStackValue(DdxContext& context)
{
    StackValuePtr base = argument(0)->toStackValue(context);
    StackValuePtr exponent = argument(1)->toStackValue(context);
    // A real power is its own element operation, defined for negative bases where the
    // exponent allows it (exp(g*log(f)) under f > 0 would make it zero there).
    if (exponent->resultType() < ValueReal)
        return context.pushOperation("VLX_intPow", base, exponent);
    return context.pushOperation("pow", base, exponent);
}

} // namespace VLX
