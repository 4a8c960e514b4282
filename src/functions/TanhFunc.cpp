// The hyperbolic tangent call: copy, folding and the derivative tree.
#include "functions/TanhFunc.h"

#include <cmath>
#include <memory>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/WrapperExpr.h"

namespace VLX {

// Builds tree nodes for the call and folds it through std::tanh; a derivative comes out as (1.0 -
// t*t) * d, where t is the same call and d its argument's derivative.
GenericExpr* TanhFunc::clone(const SubstitutionMap& map) const
{
    std::unique_ptr<GenericExpr> argument(cloneExprWith(arguments().front(), map));
    return new TanhFunc(context(), argument.release(), location(), parent());
}

double TanhFunc::evaluateConstant() const
{
    return std::tanh(argument(0)->evaluateConstant());
}

GenericExpr* TanhFunc::derivative(const GenericExpr* by) const
{
    TreeHost* c = context();
    const SourceLocation& at = location();
    TopItem* owner = parent();
    if (by == this) return new RealConst(c, "1.0", at, owner);
    GenericExpr* d = argument(0)->derivative(by);
    // A null derivative of the argument is handed on as null, so no product is built.
    if (d == nullptr) return nullptr;
    // Each use builds a fresh node, because the two factors of the square cannot share one; the
    // argument itself is only referenced.
    auto tanhOf = [&]() {
        auto* node =
            new TanhFunc(c, new ExprList {WrapperExpr::reference(c, owner, argument(0))}, at);
        node->setParent(owner);
        return node;
    };
    auto* square = new MultExpr(c, tanhOf(), tanhOf(), at, owner);
    auto* factor = new SubtractExpr(c, new RealConst(c, "1.0", at, owner), square, at, owner);
    return new MultExpr(c, factor, d, at, owner);
}

} // namespace VLX
