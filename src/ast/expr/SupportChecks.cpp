// Support checks: whether a node fits the evaluation-block optimisation, and what a node read
// in the static initial block records against it.
#include <string>
#include <string_view>

#include "ast/expr/BranchValue.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "deriv/FlowContext.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

constexpr int kSwitchBranch = 3;

std::string linePrefix(const GenericExpr& node)
{
    return "[line " + std::to_string(node.location().beginLine) + "] ";
}

// Turns the optimisation off for the module of the context and gives the reason.
void refuseInStaticBlock(FlowContext& flow, const std::string& reason)
{
    ModuleRep* module = flow.module();
    if (!module) return;
    module->disableEvalOptimisation();
    module->evalOptReasons().push_back(reason);
}

} // namespace

int BranchValue::checkEvalOptSupport(std::string& reason) const
{
    if (!branch_ || branch_->branchType() != kSwitchBranch) return EvalOptSupported;
    auto nodeName = [](const std::string& name) {
        return name.empty() ? std::string("<gnd>") : name;
    };
    reason += branch_->name() + "(" + nodeName(branch_->firstNode()) + ", " +
        nodeName(branch_->secondNode()) + ") is a switch branch and it is not supported.";
    return EvalOptNotSupported;
}

void BranchValue::checkInitialStaticBlock(FlowContext& flow)
{
    if (flow.analysisLevel() == 2) return;
    std::string reason = linePrefix(*this) + "Branch access " + (accessName_ ? accessName_ : "") +
        "(" + (firstName_ ? firstName_ : "");
    if (secondName_) reason += std::string(",") + secondName_;
    reason += ") inside initial static block.";
    refuseInStaticBlock(flow, reason);
}

void NoiseContrib::checkInitialStaticBlock(FlowContext& flow)
{
    if (flow.analysisLevel() == 2) return;
    refuseInStaticBlock(
        flow, linePrefix(*this) + "Noise contribution inside initial static block.");
}

int SymbolicIdentifier::checkEvalOptSupport(std::string& reason) const
{
    const std::string name = displayName();
    switch (symbolKind_) {
    case 4:
    case 5:
    case 18:
    case 19:
        reason += "Digital symbol '" + name + "' is not supported.";
        return EvalOptNotSupported;
    case 2:
    case 7:
    case 9:
        reason += "Vector state variable access '" + name + "' is not supported.";
        return EvalOptNotSupported;
    case 23:
    case 24:
        reason += "Array parameter '" + name + "' is not supported.";
        return EvalOptNotSupported;
    case 22:
        reason += "String parameter '" + name + "' is not supported.";
        return EvalOptNotSupported;
    case 12:
    case 16:
    case 17: {
        ModuleRep* module = enclosingModule(this);
        bool persistent = module && module->isPersistentVariable(resolvedName_);
        if (symbolKind_ == 12 && !persistent) {
            // The evaluation block has no instance, and string storage and string calls need
            // one.
            reason += "String variable '" + name + "' is not supported.";
            return EvalOptNotSupported;
        }
        if (persistent) {
            reason += "Variable '" + name +
                "' is initialized in inital_step block, but it is not type of real or "
                "integer.";
            return EvalOptNotSupported;
        }
        return EvalOptSupported;
    }
    default:
        return EvalOptSupported;
    }
}

// A read of the variable: noted in the context; in the analog initial block and initial-step
// code a read before full initialisation is remembered for the module's report; a statically
// initialised variable read in the analog block is marked; any other read that may see a value
// of an earlier evaluation makes the variable a memory state.
void SymbolicIdentifier::checkInitialStaticBlock(FlowContext& flow)
{
    if (isParameterKind()) return;
    const std::string& key = resolvedName_;
    if (std::string_view(key).substr(0, 6) == "_ufnid" || flow.isMemoryState(key)) return;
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
