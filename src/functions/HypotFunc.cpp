// hypot(x, y): construction, copy, folding and the derivative tree.
#include <cmath>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/WrapperExpr.h"
#include "functions/MathFunc.h"

namespace VLX {

// Represents a two-argument hypot call that can be copied, folded to a number from constant
// arguments, and differentiated into a new tree. The derivative is (x*dx + y*dy) / sqrt(x*x +
// y*y), where a null result from an argument means that it does not depend on the variable. The
// new tree takes over dx and dy but only refers to x and y, which stay with this call.
HypotFunc::HypotFunc(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, TopItem* owner)
    : FunctionCall(context, "hypot", 2, arguments, location, owner)
{
}

GenericExpr* HypotFunc::clone(const SubstitutionMap& map) const
{
    return new HypotFunc(context(), cloneArguments(map), location(), parent());
}

double HypotFunc::evaluateConstant() const
{
    double a = argument(0)->evaluateConstant();
    double b = argument(1)->evaluateConstant();
    return std::sqrt(b * b + a * a);
}

GenericExpr* HypotFunc::derivative(const GenericExpr* by) const
{
    TreeHost* c = context();
    const SourceLocation& at = location();
    TopItem* owner = parent();
    if (by == this) return new RealConst(c, "1.0", at, owner);
    const GenericExpr* x = argument(0);
    const GenericExpr* y = argument(1);
    GenericExpr* dx = x->derivative(by);
    GenericExpr* dy = y->derivative(by);
    if (dx == nullptr && dy == nullptr) return nullptr;
    auto ref = [&](const GenericExpr* referred) -> GenericExpr* {
        return WrapperExpr::reference(c, owner, referred);
    };
    GenericExpr* px = dx ? new MultExpr(c, ref(x), dx, at, owner) : nullptr;
    GenericExpr* py = dy ? new MultExpr(c, ref(y), dy, at, owner) : nullptr;
    // At least one product exists here, because the case of two null derivatives has already
    // returned; a lone product becomes the numerator by itself.
    GenericExpr* numerator = px && py ? new AddExpr(c, px, py, at, owner) : (px ? px : py);
    GenericExpr* sum = new AddExpr(c, new MultExpr(c, ref(x), ref(x), at, owner),
        new MultExpr(c, ref(y), ref(y), at, owner), at, owner);
    return new DivExpr(c, numerator, new SqrtFunc(c, sum, at, owner), at, owner);
}

} // namespace VLX
