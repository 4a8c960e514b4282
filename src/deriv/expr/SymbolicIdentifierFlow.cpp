// The data flow and derivatives of identifiers: the unknowns they depend on and the operator
// marking, their derivative trees, what a read in the static initial block notes in the flow
// context, and what the flow context's variable records and the statement's data-flow state
// say about the variable an identifier reads: its invariance, bias dependence and noise sources.
#include <string>
#include <string_view>

#include "ast/expr/BinaryOperation.h"
#include "ast/expr/BranchValue.h"
#include "ast/expr/ConnTerm.h"
#include "ast/expr/ConstSymbol.h"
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
#include "module/AssignableVariable.h"
#include "deriv/FlowContext.h"
#include "deriv/VarDepState.h"
#include "deriv/expr/ExprFlowSteps.h"
#include "functions/SystemCall.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/Symbol.h"
#include "module/SymbolKind.h"

namespace VLX {

DependencyLevelMap SymbolicIdentifier::dependencyLevels() const
{
    if (symbolKind_ == 10 || symbolKind_ == 16) {
        VarDepState* state = dataFlowState();
        return state && symbol_ ? state->dependenciesOf(symbol_) : DependencyLevelMap();
    }
    // A real argument that some call site passes a solution-dependent value is an unknown of
    // the function's body, linear in itself.
    if (symbolKind_ == 27)
        if (auto* function = dynamic_cast<AnalogFunctionSpec*>(parent()))
            if (function->isBiasDependentArgument(resolvedName_))
                return {{function->argumentUnknown(resolvedName_), 0}};
    return {};
}

void SymbolicIdentifier::registerDependencies()
{
    ModuleRep* module = enclosingModule(this);
    if (!module) return;
    auto mark = [module](const DependencyLevelMap& levels) {
        for (const auto& entry : levels)
            if (isOperatorTempName(entry.first)) module->markOperatorReferenced(entry.first, true);
    };
    // A real variable's unknowns are read in place from its data-flow state.
    if (symbolKind_ == 10 || symbolKind_ == 16) {
        const VarDepState* state = dataFlowState();
        if (state && symbol_) mark(state->dependenciesRef(symbol_));
        return;
    }
    mark(dependencyLevels());
}

GenericExpr* SymbolicIdentifier::derivative(const GenericExpr* by) const
{
    Maker make(*this);
    if (by == this) return make.one();
    int kind = symbolKind();
    if ((kind != 10 && kind != 16) || by == nullptr || symbol() == nullptr) return nullptr;
    VarDepState* state = dataFlowState();
    if (state == nullptr) return nullptr;
    for (NoiseContrib* source : state->noiseSourcesOf(symbol())) {
        if (source != by) continue;
        std::string name = "_n" + source->indexText() + "_" + symbol()->cIdentifier();
        if (kind == 10) return make.text(name);
        return make.text("(*VLX_realRef(" + name + ", " + arrayIndexText(name, indexList()) + "))");
    }
    return nullptr;
}

// A read of the variable: noted in the context; in the analog initial block and initial-step
// code a read before full initialisation is remembered for the module's report; a statically
// initialised variable read in the analog block is marked; any other read that may see a value
// of an earlier evaluation makes the variable a memory state.
void SymbolicIdentifier::checkInitialStaticBlock(FlowContext& flow)
{
    if (isParameterKind()) return;
    const std::string& key = resolvedName_;
    const bool expansionTemp =
        symbol_ ? symbol_->isExpansionTemp() : std::string_view(key).substr(0, 6) == "_ufnid";
    if (expansionTemp || flow.isMemoryState(key)) return;
    const FlowContext::VariableRecord* record = flow.findVariable(key);
    bool assigned = record && record->assignKind == 1 && record->definite;
    ModuleRep* module = flow.module();
    if (!assigned && flow.analysisLevel() != 2 && module)
        module->uninitialisedStaticReads().emplace(key, this);
    flow.noteRead(key, assigned);
    auto initialised = flow.initVariables().find(key);
    if (initialised != flow.initVariables().end()) {
        if (flow.analysisLevel() == 2) initialised->second.readInAnalog = true;
        if (!record || record->assignKind == 1) return;
    }
    bool minimize = flow.minimizeMemory();
    bool countsAssigned = minimize ? (!record || record->assignKind != 2 || record->definite)
                                   : (record && record->definite && record->assignKind != 2);
    if (!countsAssigned) flow.addMemoryState(key);
}

// The kind and the symbol rule most reads out before the module's name sets are asked.
bool SymbolicIdentifier::isInvariant() const
{
    if (!symbol_ || symbol_->assignState() == 2) return false;
    switch (symbolKind_) {
    case 10:
    case 11:
    case 15:
    case 20:
    case 21:
    case 23:
    case 24:
        break;
    default:
        return false;
    }
    if (ModuleRep* module = enclosingModule(this)) {
        if (module->hasNonInvariantAssignment(resolvedName_) ||
            module->isMemoryState(resolvedName_))
            return false;
    }
    if (symbolKind_ == 10) {
        // A real variable is invariant when its data-flow entry at the reading statement has
        // neither dependencies nor noise sources; without a state nothing is known.
        const VarDepState* state = dataFlowState();
        return state != nullptr && state->hasNoDependencies(symbol_) &&
            state->hasNoNoiseSources(symbol_);
    }
    return everySelectIndex(indices_.get(), [](const GenericExpr& e) { return e.isInvariant(); });
}

bool SymbolicIdentifier::isBiasDependent() const
{
    switch (symbolKind_) {
    case 10:
    case 16:
        // The unknowns a variable depends on come from the data-flow state of the enclosing
        // statement; a variable outside any statement has none.
        if (!scope() || !symbol_) return false;
        if (VarDepState* state = dataFlowState())
            return !state->hasNoDependencies(symbol_);
        return false;
    case 27:
        if (auto* function = dynamic_cast<AnalogFunctionSpec*>(parent()))
            return function->isBiasDependentArgument(resolvedName_);
        return false;
    default:
        return false;
    }
}

NoiseSourceSet SymbolicIdentifier::noiseSources() const
{
    // Real variables and real arrays carry the noise sources their data-flow state records.
    if (symbolKind_ == 10 || symbolKind_ == 16) {
        VarDepState* state = dataFlowState();
        if (state && symbol_) return state->noiseSourcesOf(symbol_);
    }
    return {};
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
