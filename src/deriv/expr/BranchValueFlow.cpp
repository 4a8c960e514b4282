// The data flow and derivatives of branch accesses: the unknowns they depend on, their
// derivative trees and what a read in the static initial block records against them.
#include <string>
#include <string_view>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/ExprCTextBasics.h"
#include "ast/expr/ExternNetValue.h"
#include "ast/expr/GenericValue.h"
#include "ast/expr/InlineAssn.h"
#include "ast/expr/LogicValue.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/PortValue.h"
#include "ast/expr/ProxyExpr.h"
#include "ast/expr/QuestionColon.h"
#include "ast/expr/RealConst.h"
#include "ast/expr/SmoothBooleanOperation.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/UnaryOperation.h"
#include "ast/expr/WrapperExpr.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "deriv/FlowContext.h"
#include "deriv/VarDepState.h"
#include "deriv/expr/ExprFlowSteps.h"
#include "functions/SystemCall.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

DependencyLevelMap BranchValue::dependencyLevels() const
{
    ModuleRep* module = enclosingModule(this);
    if (!module || !branch_) return {};
    if (branch_->accessKind(accessName_) == 1) {
        if (branch_->firstNode().empty() && branch_->secondNode().empty()) return {};
        return {
            {module->dependencyVarName(branch_->firstNode().c_str(), branch_->secondNode().c_str()),
                0}};
    }
    if (branch_->name().empty()) return {};
    return {{module->dependencyVarName(branch_->name().c_str()), 0}};
}

GenericExpr* BranchValue::derivative(const GenericExpr* by) const
{
    if (by != this) return nullptr;
    Maker make(*this);
    return isReversed() ? make.neg(make.one()) : make.one();
}

void BranchValue::checkInitialStaticBlock(FlowContext& flow)
{
    if (flow.analysisLevel() == 2) return;
    std::string reason = staticReadLinePrefix(*this) + "Branch access " +
        (accessName_ ? accessName_ : "") + "(" + (firstName_ ? firstName_ : "");
    if (secondName_) reason += std::string(",") + secondName_;
    reason += ") inside initial static block.";
    refuseEvalOptInStaticBlock(flow, reason);
}

} // namespace VLX
