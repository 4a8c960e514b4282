// The right-hand-side and Jacobian entries a branch contribution registers, through the ddt
// operators its value reads to the unknowns of their operands.
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "functions/AnalogOperator.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"

namespace VLX {

void BranchContribStmnt::registerBranches(ModuleRep* module)
{
    if (branch_ == nullptr || module == nullptr) return;
    std::string first;
    std::string second;
    bool named = branch_->branchType() != 0;
    if (named) {
        first = branch_->name();
    } else {
        // An implicit branch has no unknown of its own: its equation is its node pair, also
        // when the contribution names the branch (or an element of a branch vector).
        first = branch_->firstNode();
        second = branch_->secondNode();
    }
    const char* secondText = named || second.empty() ? nullptr : second.c_str();
    // A probe branch of a behavioural source loads no right-hand side of its own.
    if (!branch_->isBsourceProbe()) module->addRhsPair(first.c_str(), secondText);
    for (const auto& [unknown, level] : value_->dependencyLevels()) {
        if (module->isBranchDdtOperator(unknown)) {
            module->addRhsPairQ(first.c_str(), secondText);
            AnalogOperator* op = module->findAnalogOperator(unknown);
            if (op == nullptr) continue;
            for (const auto& [operandUnknown, operandLevel] : op->operandDependencies())
                module->addDerivQuartetQ(
                    first.c_str(), secondText, operandUnknown, operandLevel == 1);
        } else {
            module->addDerivQuartet(first.c_str(), secondText, unknown, level == 1);
        }
    }
}

} // namespace VLX
