// The steps that the context checks of statements share whatever item owns the tree: binding an
// expression and checking a child statement in the owner's kind of scope, and the rules of
// indices, loop variables and block declarations.
#include "ast/stmt/StatementCheckSteps.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/SequenceBlock.h"
#include "driver/ground/CompilerError.h"

namespace VLX {

// Lets one set of statement rules serve modules, analog functions and paramsets by choosing the
// owner's form of each check. The index rules reach expressions through bindIn, and
// checkStatements reaches child statements through checkChild, which passes the parent and guard
// on. No state is kept between calls. Neither switch has a default, so a new owner kind needs a
// case in both or it would be skipped silently.
void bindIn(CheckOwner owner, GenericExpr* expression, StatementRep* statement, TopItem* item)
{
    if (expression == nullptr) return;
    switch (owner) {
    case CheckOwner::Module:
        expression->bindInModule(statement, item);
        break;
    case CheckOwner::Function:
        expression->bindInAnalogFunction(statement, item);
        break;
    case CheckOwner::Paramset:
        expression->bindInParamset(statement, item);
        break;
    }
}

void checkChild(CheckOwner owner, StatementRep* child, TopItem* item, StatementRep* parent,
    const IfBranchGuard* guard)
{
    // A missing child ends the check here, so callers can hand over list entries and optional
    // bodies untested.
    if (child == nullptr) return;
    switch (owner) {
    case CheckOwner::Module:
        child->checkInModule(item, parent, guard);
        break;
    case CheckOwner::Function:
        child->checkInAnalogFunction(item, parent, guard);
        break;
    case CheckOwner::Paramset:
        child->checkInParamset(item, parent, guard);
        break;
    }
}

// --- Assignments -----------------------------------------------------------------------------

void checkTargetIndices(CheckOwner owner, const ExprList& indices, bool rangeSelect, int kind,
    const char* name, StatementRep* statement, TopItem* item, const char* integerMessage)
{
    // The limit is 1, or 2 with a range select: two indices on a scalar raise the error without a
    // range and pass with one.
    size_t allowed = 1 + (rangeSelect ? 1 : 0);
    if (!isArrayVariableKind(kind) && indices.size() > allowed)
        raiseErrorAtName(
            statement->context(), name, VLX_MSG(AttemptedArrayAccessNon), nameText(name));
    for (GenericExpr* index : indices) {
        if (index == nullptr) continue;
        bindIn(owner, index, statement, item);
        if (index->valueType() != ValueInteger)
            raiseErrorAtName(statement->context(), name, integerMessage, nameText(name));
    }
}

// --- for -------------------------------------------------------------------------------------

void checkLoopIndices(CheckOwner owner, const ExprList* indices, int kind, const char* name,
    StatementRep& statement, TopItem* item, const char* tooManyMessage)
{
    // A scalar without an index list is finished here, while an array variable without one is an
    // error.
    if (indices == nullptr) {
        if (isArrayVariableKind(kind))
            raiseErrorAtName(statement.context(), name, VLX_MSG(MissingArrayIndex), nameText(name));
        return;
    }
    if (!isArrayVariableKind(kind) && indices->size() > 1)
        raiseErrorAtName(statement.context(), name, tooManyMessage, nameText(name));
    for (GenericExpr* index : *indices) {
        if (index == nullptr) continue;
        bindIn(owner, index, &statement, item);
        if (index->valueType() != ValueInteger)
            raiseErrorAtName(
                statement.context(), name, VLX_MSG(ArrayIndexIntegerValued), nameText(name));
    }
}

// --- Blocks ----------------------------------------------------------------------------------

void checkStatements(
    CheckOwner owner, SequenceBlock& block, TopItem* item, const IfBranchGuard* guard)
{
    // The block is passed as the parent and the guard goes through unchanged, so wrapping a branch
    // in begin and end does not lose it.
    for (StatementRep* statement : block.statements())
        checkChild(owner, statement, item, &block, guard);
}

} // namespace VLX
