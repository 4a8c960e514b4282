// The steps of the inline expansion of analog-function and table-model calls that the
// statements share: a statement whose expressions hold such calls is replaced by a block that
// runs the calls' set-up statements first, appended by the calls themselves, with the debug
// markers around the statement when asked for. The module form of the block is made with the
// modules (module/stmt/CallExpansionInModule.cpp).
#include "ast/stmt/CallExpansion.h"

#include <string>
#include <vector>

#include "ast/expr/ExpandFuncCall.h"
#include "ast/expr/ExprActions.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/ModuleCallExpansionSteps.h"
#include "ast/stmt/UnrollGenerate.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

namespace {

constexpr const char* kExpansionStatementMarker = "DBG_STMNT_ENTER";

void appendCallSetupsInFunction(const std::vector<GenericExpr*>& calls,
    ExpandedSequenceBlock& block, AnalogFunctionSpec* function)
{
    for (GenericExpr* call : calls) expandableGatheredCall(call)->expandInFunction(block, function);
}

} // namespace

BlankStmnt* newExpansionMarker(const StatementRep& statement, TopItem* owner)
{
    auto* marker = new BlankStmnt(
        statement.context(), statement.location(), kExpansionStatementMarker, std::string());
    marker->setParent(owner);
    return marker;
}

ExpandFuncCall* expandableGatheredCall(GenericExpr* call)
{
    ExpandFuncCall* found = expandableCall(*call);
    if (found == nullptr)
        raiseCompileError(call->location(), VLX_MSG(InternalGatheredCallNotExpandable));
    return found;
}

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

StatementRep* wrapInExpansionBlock(const std::vector<GenericExpr*>& calls, StatementRep* statement,
    AnalogFunctionSpec* function, bool markers)
{
    auto* block = new ExpandedSequenceBlock(statement->context(), function, statement->location());
    if (markers) block->appendStatement(newExpansionMarker(*statement, function));
    appendCallSetupsInFunction(calls, *block, function);
    if (markers) statement->setMarked();
    block->appendStatement(statement);
    return block;
}

} // namespace VLX
