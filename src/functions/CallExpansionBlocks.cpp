// The blocks that replace a statement holding expandable calls: the calls' set-up statements,
// appended by the calls themselves, then the statement, with the debug markers around it when
// asked for.
#include <string>
#include <vector>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/BlankStmnt.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "functions/ExpandFuncCall.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

constexpr const char* kExpansionStatementMarker = "DBG_STMNT_ENTER";

// The marker borrows the context and location of the statement it announces, but its parent is the
// owner passed in, which is the function or module that also owns the block.
BlankStmnt* newExpansionMarker(const StatementRep& statement, TopItem* owner)
{
    auto* marker = new BlankStmnt(
        statement.context(), statement.location(), kExpansionStatementMarker, std::string());
    marker->setParent(owner);
    return marker;
}

// Reaches the expansion interface of a gathered node through asExpandableCall(). The list holds
// plain GenericExpr pointers, so a node without that interface is reported as an internal error at
// the call's location.
ExpandFuncCall* expandableGatheredCall(GenericExpr* call)
{
    ExpandFuncCall* found = call->asExpandableCall();
    if (found == nullptr)
        raiseCompileError(call->location(), VLX_MSG(InternalGatheredCallNotExpandable));
    return found;
}

// Each call writes its own set-up into the block, in list order: for calls {f, g} the statements
// of f come before those of g.
void appendCallSetupsInFunction(const std::vector<GenericExpr*>& calls,
    ExpandedSequenceBlock& block, AnalogFunctionSpec* function)
{
    for (GenericExpr* call : calls) expandableGatheredCall(call)->expandInFunction(block, function);
}

void appendCallSetupsInModule(
    const std::vector<GenericExpr*>& calls, ExpandedSequenceBlock& block, ModuleRep* module)
{
    for (GenericExpr* call : calls) expandableGatheredCall(call)->expandInModule(block, module);
}

} // namespace

// With markers on, the block reads marker, set-ups, statement. There is no closing marker here:
// the statement itself is flagged through setMarked() instead. The set-ups must come before the
// statement, which relies on what they compute. An empty call list still gives a block, holding
// just the statement and, if asked for, the marker.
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

// Same order as in a function, except that the markers bracket the whole: marker, set-ups,
// statement, marker. The statement is not flagged with setMarked(), and the closing marker is a
// second node, since each one is appended to the block separately.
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

} // namespace VLX
