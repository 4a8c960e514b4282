// String method calls: the derivative tree, one by the call itself and zero by anything else.
#include "functions/RteFunctionCall.h"

#include "ast/expr/RealConst.h"

namespace VLX {

GenericExpr* RteFunctionCall::derivative(const GenericExpr* by) const
{
    if (by != this) return nullptr;
    return new RealConst(context(), "1.0", location(), parent());
}

} // namespace VLX
