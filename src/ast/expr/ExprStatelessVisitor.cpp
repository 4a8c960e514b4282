// The stateless test: value nodes keep the walk going only when genvar-constant.
#include "ast/expr/ExprStatelessVisitor.h"

#include "ast/expr/GenericExpr.h"
#include "functions/AnalogOperator.h"
#include "functions/SystemCall.h"

namespace VLX {

bool ExprStatelessVisitor::onValue(GenericExpr& node)
{
    return node.isGenvarExpression();
}

bool ExprStatelessVisitor::enterOperation(GenericExpr& node)
{
    if (dynamic_cast<AnalogOperator*>(&node) != nullptr ||
        dynamic_cast<SystemCallBase*>(&node) != nullptr)
        return onValue(node);
    return ExprVisitor::enterOperation(node);
}

} // namespace VLX
