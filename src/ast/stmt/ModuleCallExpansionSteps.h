// The steps of call expansion in module code that the statements share: gathering the
// expandable calls of an expression, expanding a child statement in its slot and running the
// calls' set-ups before a statement.
#pragma once

#include <vector>

namespace VLX {

class BlankStmnt;
class ExpandFuncCall;
class GenericExpr;
class ModuleRep;
class StatementRep;
class TopItem;

using CallList = std::vector<GenericExpr*>;

// The expandable calls of an expression, inner calls before the calls that hold them.
// The module resolves names of calls that are not yet bound (statement parents are set only by
// the context checks that follow the expansion).
void gatherCalls(
    GenericExpr* expression, StatementRep& statement, ModuleRep* module, CallList& calls);

// The child in the slot expanded in the module: a replaced child that is no longer kept is
// deleted; the slot takes the result.
void expandChildInModule(StatementRep*& slot, ModuleRep* module);

// The debug marker of an expansion block, owned by the item that owns the block.
BlankStmnt* newExpansionMarker(const StatementRep& statement, TopItem* owner);
// A gathered call as expandable; an internal error for any other node.
ExpandFuncCall* expandableGatheredCall(GenericExpr* call);

// An `if` or `case` whose condition or selector holds calls: the set-ups first, then the
// statement, without markers; the statement itself when there are none.
StatementRep* hoistInModule(const CallList& calls, StatementRep& statement, ModuleRep* module);

} // namespace VLX
