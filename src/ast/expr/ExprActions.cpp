// Post-order actions: plain smoothed comparisons and the gathering of expandable calls.
#include "ast/expr/ExprActions.h"

#include "ast/expr/SmoothBooleanOperation.h"
#include "driver/CompilerOptions.h"
#include "driver/Session.h"
#include "functions/ExpandFuncCall.h"
#include "parser/ParseContext.h"

namespace VLX {

GenericExpr* DisableSmartSmoothing::apply(GenericExpr& node)
{
    auto* smooth = dynamic_cast<SmoothBooleanOperation*>(&node);
    if (!smooth) return nullptr;
    smooth->setPlain();
    return smooth;
}

GenericExpr* GatherExpandFuncCall::apply(GenericExpr& node)
{
    auto* call = dynamic_cast<ExpandFuncCall*>(&node);
    if (!call) return nullptr;
    if (call->isUserFunctionCall()) {
        ParseContext* context = node.context();
        bool inlining = context && context->session().options().settings().inlineAnalogFunctions();
        if (!inlining) return &node;
    }
    calls_.push_back(&node);
    return &node;
}

} // namespace VLX
