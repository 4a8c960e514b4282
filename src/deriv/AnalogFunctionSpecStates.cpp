// The data-flow states an analog function makes and owns, and the question whether an actual
// argument of a call carries a solution-dependent value into the function.
#include <memory>

#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "deriv/VarDepState.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"
#include "driver/TreeHost.h"
#include "module/SymbolKind.h"

namespace VLX {

VarDepState* AnalogFunctionSpec::cloneVarDepState(const VarDepState* state)
{
    if (!state) return newVarDepState(nullptr, nullptr);
    ownedStates_.push_back(std::make_shared<VarDepState>(*state));
    return ownedStates_.back().get();
}

VarDepState* AnalogFunctionSpec::newVarDepState(
    TempNameRegistry* registry, const VarDepState* copyFrom)
{
    if (context() == nullptr)
        raiseCompileError(location(), VLX_MSG(InternalDependencyStateOutsideRun));
    ownedStates_.push_back(std::make_shared<VarDepState>(context()->session(), registry, copyFrom));
    return ownedStates_.back().get();
}

bool argumentDependsOnSolution(GenericExpr& expression, const VarDepState* state)
{
    if (!expression.noiseSources().empty()) return true;
    ExprCollection stimuli;
    expression.collectMatching(stimuli, [](const GenericExpr& node, const ExprCollection&) {
        return node.acStimName() != nullptr;
    });
    if (!stimuli.empty()) return true;
    if (!state) return false;
    ExprCollection variables;
    expression.collectMatching(variables, [](const GenericExpr& node, const ExprCollection&) {
        auto* identifier = exprAs<const SymbolicIdentifier>(&node);
        return identifier && identifier->symbolKind() == SymbolReal;
    });
    for (GenericExpr* node : variables) {
        const Symbol* symbol = static_cast<SymbolicIdentifier*>(node)->symbol();
        if (symbol && !state->acStimNamesOf(symbol).empty()) return true;
    }
    return false;
}

} // namespace VLX
