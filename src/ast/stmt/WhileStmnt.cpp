// The while loop.
#include "ast/stmt/WhileStmnt.h"

#include "ast/expr/GenericExpr.h"

namespace VLX {

WhileStmnt::WhileStmnt(ParseContext* context, GenericExpr* condition, StatementRep* body,
    const SourceLocation& location)
    : StatementRep(context, location, 0), condition_(condition), body_(body)
{
    adopt(body_);
}

WhileStmnt::~WhileStmnt()
{
    delete condition_;
    delete body_;
}

void WhileStmnt::resetFlowState()
{
    clearFlowStates();
    if (body_) body_->resetFlowState();
}

} // namespace VLX
