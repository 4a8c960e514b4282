// The data flow of ddx operators: their dependency levels and the differentiator of the
// with-respect-to access, made by the statement-context check, named for the tree and deleted
// with the operator.
#include <string>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "deriv/VarDepState.h"
#include "deriv/ddx/Differentiator.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

DependencyLevelMap ddxOp::dependencyLevels() const
{
    return operand_->dependencyLevels();
}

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
