// What a node read in the static initial block records against it: branch accesses and noise
// contributions outside the analog block turn the evaluation-block optimisation off, and a
// variable read notes what it saw in the flow context.
#include <string>
#include <string_view>

#include "ast/expr/BranchValue.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "deriv/FlowContext.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

std::string staticReadLinePrefix(const GenericExpr& node)
{
    return "[line " + std::to_string(node.location().beginLine) + "] ";
}

// Turns the optimisation off for the module of the context and gives the reason.
void refuseEvalOptInStaticBlock(FlowContext& flow, const std::string& reason)
{
    ModuleRep* module = flow.module();
    if (!module) return;
    module->disableEvalOptimisation();
    module->evalOptReasons().push_back(reason);
}

} // namespace

void BranchValue::checkInitialStaticBlock(FlowContext& flow)
{
    if (flow.analysisLevel() == 2) return;
    std::string reason = staticReadLinePrefix(*this) + "Branch access " +
        (accessName_ ? accessName_ : "") + "(" + (firstName_ ? firstName_ : "");
    if (secondName_) reason += std::string(",") + secondName_;
    reason += ") inside initial static block.";
    refuseEvalOptInStaticBlock(flow, reason);
}

void NoiseContrib::checkInitialStaticBlock(FlowContext& flow)
{
    if (flow.analysisLevel() == 2) return;
    refuseEvalOptInStaticBlock(
        flow, staticReadLinePrefix(*this) + "Noise contribution inside initial static block.");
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

} // namespace VLX
