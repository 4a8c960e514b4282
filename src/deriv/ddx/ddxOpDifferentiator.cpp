// The differentiator of a ddx operator: made by the statement-context check from the
// with-respect-to access, named for the tree, and deleted with the operator.
#include <string>

#include "ast/expr/ddxOp.h"
#include "deriv/ddx/Differentiator.h"
#include "module/ModuleRep.h"

namespace VLX {

void ddxOp::BranchDiffDelete::operator()(BranchDiff* diff) const
{
    delete diff;
}

const std::string* ddxOp::differentiatorName() const
{
    return branchDiff_ ? &branchDiff_->name() : nullptr;
}

const std::string* ddxOp::differentiatorUnknownName() const
{
    return branchDiff_ ? &branchDiff_->unknownName() : nullptr;
}

void ddxOp::checkStatementContext(StatementRep* statement)
{
    if (reference_) branchDiff_.reset(new BranchDiff(*reference_, enclosingModule(this)));
    operand_->checkStatementContext(statement);
}

} // namespace VLX
