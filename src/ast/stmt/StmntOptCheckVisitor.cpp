// The reasons against the evaluation-block optimisation that statements give.
#include "ast/stmt/StmntOptCheckVisitor.h"

#include "ast/expr/ExprVisitor.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

bool StmntOptCheckVisitor::filter(StatementRep& statement)
{
    if (reasons_ != nullptr && reasons_->size() >= kMaxEvalOptReasons) return false;
    return StatementVisitor::filter(statement);
}

bool StmntOptCheckVisitor::addReason(StatementRep& statement)
{
    if (reasons_ == nullptr) return true;
    SourceLocation location = statement.location();
    std::string reason = "[";
    reason += location.beginFileName();
    reason += "', line ";
    reason += std::to_string(location.beginLine);
    reason += "] ";
    reason += statement.className();
    reason += " is not supported.";
    reasons_->push_back(std::move(reason));
    return reasons_->size() < kMaxEvalOptReasons;
}

} // namespace VLX
