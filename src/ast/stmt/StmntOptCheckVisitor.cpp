// The reasons against the evaluation-block optimisation that statements give.
#include "ast/stmt/StmntOptCheckVisitor.h"

#include "ast/expr/ExprVisitor.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

// Refuses further statements once the list is full, whoever filled it. Without a list there is no
// limit and the walk goes on.
bool StmntOptCheckVisitor::filter(StatementRep& statement)
{
    if (reasons_ != nullptr && reasons_->size() >= kMaxEvalOptReasons) return false;
    return StatementVisitor::filter(statement);
}

bool StmntOptCheckVisitor::visitAssign(AssignStmnt& statement)
{
    const int kind = statement.targetKind();
    // Integer variables, genvars and integer arguments: the targets whose selects set bits.
    const bool integer = kind == 11 || kind == 15 || kind == 28;
    // A missing and an empty index list both mean the whole target is assigned. Kind 11 with one
    // index gives a reason; kind 10 with one index goes straight to the default walk.
    if (reasons_ != nullptr && integer && statement.indices() != nullptr &&
        !statement.indices()->empty()) {
        SourceLocation location = statement.location();
        std::string reason = "'";
        reason += location.beginFileName();
        reason += "', ";
        reason += std::to_string(location.beginLine);
        reason += ": Bit select of integer '";
        reason += statement.targetName() ? statement.targetName() : "";
        reason += "' is not supported.";
        reasons_->push_back(std::move(reason));
        // While there is room the default walk still follows, so the value and the indices can
        // give reasons of their own.
        if (reasons_->size() >= kMaxEvalOptReasons) return false;
    }
    return StatementVisitor::visitAssign(statement);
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
    // The reason that fills the list is kept, but its false result ends the walk: with a maximum
    // of n, the nth entry is stored and refuses.
    return reasons_->size() < kMaxEvalOptReasons;
}

} // namespace VLX
