// The gathering of the calls that expand inline, for the statements' call expansion.
#include "ast/expr/ExprActions.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "driver/ground/CompilerOptions.h"
#include "driver/session/Session.h"
#include "driver/ground/TreeHost.h"
#include "ast/expr/ExpandFuncCall.h"
#include "functions/UserFunctionCall.h"
#include "module/ModuleRep.h"

namespace VLX {

bool GatherExpandFuncCall::callsFunctionWithoutCForm(GenericExpr& node) const
{
    auto* call = dynamic_cast<UserFunctionCall*>(&node);
    if (!call || !module()) return false;
    AnalogFunctionSpec* callee = module()->findAnalogFunction(call->writtenName());
    return callee && !callee->isCallable();
}

GenericExpr* GatherExpandFuncCall::apply(GenericExpr& node)
{
    ExpandFuncCall* call = expandableCall(node);
    if (!call) return nullptr;
    if (call->isUserFunctionCall()) {
        TreeHost* context = node.context();
        bool inlining = context && context->session().options().settings().inlineAnalogFunctions();
        // A function with output, inout or array arguments has no C function to call: its
        // calls are expanded whether or not the others are.
        if (!inlining && !callsFunctionWithoutCForm(node)) return &node;
    }
    calls_.push_back(&node);
    return &node;
}

} // namespace VLX
