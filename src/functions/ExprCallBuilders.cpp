// The calls the expression tree's own nodes build: a smoothed step's tanh and a resolved user call.
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "functions/TanhFunc.h"
#include "functions/UserFunctionCall.h"

namespace VLX {

GenericExpr* makeTanhCall(
    TreeHost* context, GenericExpr* argument, const SourceLocation& location, TopItem* owner)
{
    return new TanhFunc(context, argument, location, owner);
}

void AccessOrUserFuncCall::resolveAsUserCall()
{
    ExprList* arguments = arguments_;
    arguments_ = nullptr;
    setTarget(new UserFunctionCall(context(), name_, arguments, location(), parent()));
}

} // namespace VLX
