// The while loop.
#include "ast/stmt/WhileStmnt.h"
#include "ast/stmt/StatementVisitor.h"
#include "ast/stmt/StmntAction.h"

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/BranchCensus.h"

namespace VLX {

WhileStmnt::WhileStmnt(
    TreeHost* context, GenericExpr* condition, StatementRep* body, const SourceLocation& location)
    : StatementRep(context, location, 0), condition_(condition), body_(body)
{
    adopt(body_);
    nestStatement(body_);
}

WhileStmnt::~WhileStmnt()
{
    delete condition_;
    delete body_;
}

bool WhileStmnt::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterWhile(*this) && visitor.visitWhile(*this);
}

void WhileStmnt::traverse(StmntAction& action)
{
    action(*this, 0);
    if (body_) body_->traverse(action);
    action(*this, 1);
}

void WhileStmnt::branchCensus(BranchCensus& census)
{
    if (body_ != nullptr) body_->branchCensus(census);
}

} // namespace VLX
