// The data-flow answers of identifiers: what the flow context's variable records and the
// statement's data-flow state say about the variable an identifier reads.
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignableVariable.h"
#include "deriv/FlowContext.h"
#include "deriv/VarDepState.h"

namespace VLX {

bool SymbolicIdentifier::flowStateHasNoDependencies(const VarDepState& state, const Symbol* symbol)
{
    return state.hasNoDependencies(symbol);
}

bool SymbolicIdentifier::flowStateHasNoNoiseSources(const VarDepState& state, const Symbol* symbol)
{
    return state.hasNoNoiseSources(symbol);
}

NoiseSourceSet SymbolicIdentifier::flowStateNoiseSources(
    const VarDepState& state, const Symbol* symbol)
{
    return state.noiseSourcesOf(symbol);
}

bool SymbolicIdentifier::isBiasIndependentGiven(const FlowContext& flow) const
{
    if (symbolKind_ == 27) {
        auto* function = dynamic_cast<AnalogFunctionSpec*>(parent());
        if (function && function->isBiasDependentArgument(resolvedName_)) return false;
    }
    const FlowContext::VariableRecord* record = flow.findVariable(resolvedName_);
    if (!record) return !isAssignableVariableExpr(this);
    if (record->assignKind == 2) return false;
    return record->isStatic;
}

} // namespace VLX
