// The default walks of the statement visitor.
#include "ast/stmt/StatementVisitor.h"

#include "ast/expr/ExprVisitor.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/WhileStmnt.h"

namespace VLX {

// An absent child counts as accepted, so hooks can pass optional parts, such as a missing else
// branch, without testing them first.
bool StatementVisitor::acceptStatement(StatementRep* statement)
{
    return statement == nullptr || statement->accept(*this);
}

// Without an expression visitor every expression is accepted unvisited, so hooks that also walk
// child statements can call this unconditionally and still reach those children.
bool StatementVisitor::acceptExpression(GenericExpr* expression)
{
    return expressionVisitor_ == nullptr || expression == nullptr ||
        expression->accept(*expressionVisitor_);
}

// Hands the statement's location to the expression visitor before its expressions are walked; an
// override that skips this call leaves the previous statement's location in place.
bool StatementVisitor::filter(StatementRep& statement)
{
    if (expressionVisitor_ != nullptr) expressionVisitor_->setLocation(statement.location());
    return true;
}

bool StatementVisitor::visitSystemTask(SystemTask& statement)
{
    if (expressionVisitor_ == nullptr) return true;
    for (GenericExpr* argument : statement.workingArguments())
        if (!acceptExpression(argument)) return false;
    return true;
}

// Walks the selector, then item by item the values before the item's statement. An item without a
// value list still has its statement walked, and a null item is skipped.
bool StatementVisitor::visitCase(CaseStmnt& statement)
{
    if (!acceptExpression(statement.selector())) return false;
    if (statement.items() == nullptr) return true;
    for (CaseItem* item : *statement.items()) {
        if (item == nullptr) continue;
        if (item->values != nullptr)
            for (GenericExpr* value : *item->values)
                if (!acceptExpression(value)) return false;
        if (!acceptStatement(item->statement)) return false;
    }
    return true;
}

bool StatementVisitor::visitRepeat(RepeatStmnt& statement)
{
    return acceptExpression(statement.count()) && acceptStatement(statement.body());
}

bool StatementVisitor::visitWhile(WhileStmnt& statement)
{
    return acceptExpression(statement.loopCondition()) && acceptStatement(statement.body());
}

// Each part is walked once, in the order initial value, condition, step, body, so the step is seen
// before the body although a running loop evaluates it afterwards.
bool StatementVisitor::visitFor(ForStmnt& statement)
{
    return acceptExpression(statement.initValue()) && acceptExpression(statement.loopCondition()) &&
        acceptExpression(statement.stepValue()) && acceptStatement(statement.body());
}

// There are no child statements here, so without an expression visitor nothing is left to do. A
// net without an index passes as an absent expression.
bool StatementVisitor::visitBranchContrib(BranchContribStmnt& statement)
{
    if (expressionVisitor_ == nullptr) return true;
    return acceptExpression(statement.value()) && acceptExpression(statement.firstNet().index) &&
        acceptExpression(statement.secondNet().index);
}

// The value is walked before the target's indices; the target itself is not handed over as an
// expression.
bool StatementVisitor::visitAssign(AssignStmnt& statement)
{
    if (expressionVisitor_ == nullptr) return true;
    if (!acceptExpression(statement.value())) return false;
    if (statement.indices() != nullptr)
        for (GenericExpr* index : *statement.indices())
            if (!acceptExpression(index)) return false;
    return true;
}

// The result tells whether the walk may go on, not what the condition evaluates to: both branches
// are walked, unless an earlier part refuses.
bool StatementVisitor::visitCond(CondStmnt& statement)
{
    return acceptExpression(statement.condition()) && acceptStatement(statement.thenPart()) &&
        acceptStatement(statement.elsePart());
}

bool StatementVisitor::visitSequenceBlock(SequenceBlock& statement)
{
    for (StatementRep* child : statement.statements())
        if (!acceptStatement(child)) return false;
    return true;
}

bool StatementVisitor::visitStatement(StatementRep& /*statement*/)
{
    return true;
}

// Only the body is walked; the expression visitor gets nothing from the event block itself.
bool StatementVisitor::visitEventBlock(EventBlockStmnt& statement)
{
    return acceptStatement(statement.body());
}

} // namespace VLX
