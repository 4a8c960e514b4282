// The steps of the inline expansion of analog-function and table-model calls that the
// statements share: a statement whose expressions hold such calls is replaced by a block that
// runs the calls' set-up statements first.
#include "ast/stmt/CallExpansion.h"

#include "ast/expr/ExprActions.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/ModuleCallExpansionSteps.h"
#include "ast/stmt/UnrollGenerate.h"

namespace VLX {

void gatherCalls(
    GenericExpr* expression, StatementRep& statement, ModuleRep* module, CallList& calls)
{
    if (expression == nullptr) return;
    GatherExpandFuncCall gather(calls, &statement, module);
    expression->applyPostOrder(gather);
}

void expandChildInFunction(StatementRep*& slot, AnalogFunctionSpec* function)
{
    expandChild(slot, [&](StatementRep& child, bool& keep) {
        return child.expandCallsInFunction(function, keep);
    });
}

// An `if` or `case` whose condition or selector holds calls: the set-ups first, then the
// statement, without markers.
StatementRep* hoistInFunction(
    const CallList& calls, StatementRep& statement, AnalogFunctionSpec* function)
{
    if (calls.empty()) return &statement;
    return wrapInExpansionBlock(calls, &statement, function, false);
}

void expandChildInModule(StatementRep*& slot, ModuleRep* module)
{
    expandChild(slot,
        [&](StatementRep& child, bool& keep) { return child.expandCallsInModule(module, keep); });
}

StatementRep* hoistInModule(const CallList& calls, StatementRep& statement, ModuleRep* module)
{
    if (calls.empty()) return &statement;
    return wrapInModuleExpansionBlock(calls, &statement, module, false);
}

} // namespace VLX
