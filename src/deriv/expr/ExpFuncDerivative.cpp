// The derivative trees of exp and limexp: the exponential of the argument times the argument's
// derivative, with limexp continuing as a straight line above its limit; and the lowering of
// limexp into element operations.
#include "ast/expr/BinaryOperation.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/WrapperExpr.h"
#include "deriv/ddx/DdxContext.h"
#include "deriv/ddx/ElemOps.h"
#include "deriv/ddx/StackValue.h"
#include "functions/MathFunc.h"
#include "functions/MinMaxFunc.h"

namespace VLX {

namespace {

// D * exp(x) over a reference to the call's argument, null when D is zero.
GenericExpr* exponentialChain(const FunctionCall& call, const GenericExpr* by, bool protectedExp)
{
    if (by == &call) return new RealConst(call.context(), "1.0", call.location(), call.parent());
    GenericExpr* d = call.argument(0)->derivative(by);
    if (d == nullptr) return nullptr;
    GenericExpr* reference =
        WrapperExpr::reference(call.context(), call.parent(), call.argument(0));
    auto* exp =
        new ExpFunc(call.context(), reference, call.location(), protectedExp, call.parent());
    return new MultExpr(call.context(), d, exp, call.location(), call.parent());
}

} // namespace

GenericExpr* ExpFunc::derivative(const GenericExpr* by) const
{
    return exponentialChain(*this, by, true);
}

// Without a registry index the call is exp; with one, D * exp(min(x, limit)): limexp is exp
// up to its limit and a straight line above it.
GenericExpr* LimexpFunc::derivative(const GenericExpr* by) const
{
    if (limexpIndex_ < 0 || by == this) return exponentialChain(*this, by, false);
    GenericExpr* d = argument(0)->derivative(by);
    if (d == nullptr) return nullptr;
    auto* arguments = new ExprList {WrapperExpr::reference(context(), parent(), argument(0)),
        new RealConst(context(), kLimexpLinearFromText, location(), parent())};
    auto* clamped = new MinMaxFunc(context(), arguments, "min", location(), parent());
    auto* slope = new ExpFunc(context(), clamped, location(), false, parent());
    return new MultExpr(context(), d, slope, location(), parent());
}

// Without a registry index limexp lowers as exp; with one, into the limited exponential over
// its index.
StackValuePtr LimexpFunc::toStackValue(DdxContext& context)
{
    StackValuePtr operand = argument(0)->toStackValue(context);
    if (limexpIndex_ < 0) return context.pushOperation("exp", operand, StackValuePtr());
    return context.pushOperation("VLX_LIMEXP", operand, explicitInt(limexpIndex_));
}

} // namespace VLX
