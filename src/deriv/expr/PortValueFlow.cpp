// The data flow and derivatives of port accesses.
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
#include "deriv/FlowContext.h"
#include "deriv/VarDepState.h"
#include "deriv/expr/ExprFlowSteps.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

// Ties a port access to the unknown named after its branch. The dependency answer and the sign
// query derive that name in the same way, so they agree on the unknown, which is linear. A read in
// the static initial block turns the evaluation-block optimisation off.
DependencyLevelMap PortValue::dependencyLevels() const
{
    ModuleRep* module = enclosingModule(this);
    if (!module || branchName_.empty()) return {};
    return {{module->dependencyVarName(branchName_.c_str()), 0}};
}

int PortValue::unknownDerivativeSign(const std::string& unknown) const
{
    // Tested before the module lookup, so an access without a branch name answers 0 and raises no
    // error even outside a module.
    if (branchName_.empty()) return 0;
    ModuleRep* module = enclosingModule(this);
    if (!module) raiseCompileError(location(), VLX_MSG(InternalPortAccessOutsideModule));
    return module->dependencyVarName(branchName_.c_str()) == unknown ? 1 : 0;
}

void PortValue::checkInitialStaticBlock(FlowContext& flow)
{
    if (flow.analysisLevel() == 2) return;
    // Null names become empty text, since appending a null pointer to a string is undefined.
    refuseEvalOptInStaticBlock(flow,
        staticReadLinePrefix(*this) + "Port access " + (accessName_ ? accessName_ : "") + "(<" +
            (portName_ ? portName_ : "") + ">) inside initial static block.");
}

} // namespace VLX
