// The post-order action that marks smoothed comparisons plain.
#include "ast/expr/ExprActions.h"

#include "ast/expr/SmoothBooleanOperation.h"

namespace VLX {

GenericExpr* DisableSmartSmoothing::apply(GenericExpr& node)
{
    auto* smooth = exprAs<SmoothBooleanOperation>(&node);
    if (!smooth) return nullptr;
    smooth->setPlain();
    return smooth;
}

} // namespace VLX
