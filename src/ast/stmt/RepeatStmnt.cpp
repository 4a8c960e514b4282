// The repeat loop.
#include "ast/stmt/RepeatStmnt.h"

#include "ast/expr/GenericExpr.h"

namespace VLX {

RepeatStmnt::RepeatStmnt(
    ParseContext* context, GenericExpr* count, StatementRep* body, const SourceLocation& location)
    : StatementRep(context, location, 0), count_(count), body_(body)
{
    adopt(body_);
}

RepeatStmnt::~RepeatStmnt()
{
    delete count_;
    delete body_;
}

void RepeatStmnt::resetFlowState()
{
    clearFlowStates();
    if (body_) body_->resetFlowState();
}

} // namespace VLX
