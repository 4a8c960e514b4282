// The block that replaces a module statement holding expandable calls: a marker, the calls'
// set-up statements, appended by the calls themselves, the statement and a closing marker (the
// markers only when asked for); and the hoisting of the calls of an `if` or `case` in a module.
#include <vector>

#include "ast/expr/ExpandFuncCall.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/ModuleCallExpansionSteps.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

void appendCallSetupsInModule(
    const std::vector<GenericExpr*>& calls, ExpandedSequenceBlock& block, ModuleRep* module)
{
    for (GenericExpr* call : calls) expandableGatheredCall(call)->expandInModule(block, module);
}

} // namespace

StatementRep* wrapInModuleExpansionBlock(const std::vector<GenericExpr*>& calls,
    StatementRep* statement, ModuleRep* module, bool markers)
{
    auto* block = new ExpandedSequenceBlock(statement->context(), module, statement->location());
    if (markers) block->appendStatement(newExpansionMarker(*statement, module));
    appendCallSetupsInModule(calls, *block, module);
    block->appendStatement(statement);
    if (markers) block->appendStatement(newExpansionMarker(*statement, module));
    return block;
}

StatementRep* hoistInModule(const CallList& calls, StatementRep& statement, ModuleRep* module)
{
    if (calls.empty()) return &statement;
    return wrapInModuleExpansionBlock(calls, &statement, module, false);
}

} // namespace VLX
