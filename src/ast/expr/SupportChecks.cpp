// Support checks: whether a node fits the evaluation-block optimisation.
#include <string>

#include "ast/expr/BranchValue.h"
#include "ast/expr/NoiseContrib.h"
#include "module/Branch.h"

namespace VLX {

namespace {

// Reports a branch value on a switch branch as unsupported, naming the branch and its two nodes in
// the reason; a value with no branch, or with another branch type, is supported.
constexpr int kSwitchBranch = 3;

} // namespace

int BranchValue::checkEvalOptSupport(std::string& reason) const
{
    if (!branch_ || branch_->branchType() != kSwitchBranch) return EvalOptSupported;
    auto nodeName = [](const std::string& name) {
        return name.empty() ? std::string("<gnd>") : name;
    };
    // Appended, so text already in the reason is kept.
    reason += branch_->name() + "(" + nodeName(branch_->firstNode()) + ", " +
        nodeName(branch_->secondNode()) + ") is a switch branch and it is not supported.";
    return EvalOptNotSupported;
}

} // namespace VLX
