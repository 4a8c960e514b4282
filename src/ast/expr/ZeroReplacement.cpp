// Zero right-hand sides become the integer constant 0.
#include "ast/expr/ZeroReplacement.h"

#include "ast/expr/IntegerConst.h"

namespace VLX {

GenericExpr* replaceZeroByIntegerConst(GenericExpr* expression)
{
    if (!expression) return nullptr;
    // A literal stays as written.
    if (expression->kind() == ExprKind::IntegerConstant ||
        expression->kind() == ExprKind::RealConstant)
        return expression;
    bool zero = (expression->isNumericLiteral() && expression->evaluateConstant() == 0.0) ||
        expression->isZero();
    if (!zero) return expression;
    auto* constant =
        new IntegerConst(expression->context(), 0, expression->location(), expression->parent());
    delete expression;
    return constant;
}

} // namespace VLX
