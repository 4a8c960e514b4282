// The data flow and derivatives of branch accesses: the unknowns they depend on, their
// derivative trees and what a read in the static initial block records against them.
#include <string>
#include <string_view>
#include <utility>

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
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "functions/SystemCall.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The unknown of the quantity an access of the branch reads, named by the module: that of the
// node pair for the potential, that of the branch for the flow; empty for a quantity that is
// always zero (a potential between ground and ground, the flow of a branch without a name).
std::string accessUnknown(const Branch& branch, const char* accessName, ModuleRep& module)
{
    if (branch.accessKind(accessName) == 1) {
        if (branch.firstNode().empty() && branch.secondNode().empty()) return std::string();
        return module.dependencyVarName(branch.firstNode().c_str(), branch.secondNode().c_str());
    }
    if (branch.name().empty()) return std::string();
    return module.dependencyVarName(branch.name().c_str());
}

} // namespace

DependencyLevelMap BranchValue::dependencyLevels() const
{
    ModuleRep* module = enclosingModule(this);
    if (!module || !branch_) return {};
    std::string unknown = accessUnknown(*branch_, accessName_, *module);
    if (unknown.empty()) return {};
    return {{std::move(unknown), 0}};
}

int BranchValue::unknownDerivativeSign(const std::string& unknown) const
{
    if (!branch_) raiseCompileError(location(), VLX_MSG(InternalBranchAccessNotBound));
    ModuleRep* module = enclosingModule(this);
    if (!module) raiseCompileError(location(), VLX_MSG(InternalBranchAccessOutsideModule));
    std::string own = accessUnknown(*branch_, accessName_, *module);
    if (own.empty() || own != unknown) return 0;
    return reversed_ ? -1 : 1;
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
