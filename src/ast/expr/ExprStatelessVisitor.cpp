// The stateless test: value nodes keep the walk going only when genvar-constant.
#include "ast/expr/ExprStatelessVisitor.h"

#include "ast/expr/GenericExpr.h"

namespace VLX {

bool ExprStatelessVisitor::onValue(GenericExpr& node)
{
    return node.isGenvarExpression();
}

} // namespace VLX
