// Support checks: whether a node fits the evaluation-block optimisation.
#include <string>

#include "ast/expr/BranchValue.h"
#include "ast/expr/NoiseContrib.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

constexpr int kSwitchBranch = 3;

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

} // namespace VLX
