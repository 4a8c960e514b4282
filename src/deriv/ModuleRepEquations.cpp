// The matrix entries of a module's classified branches and of its analog operators, registered
// once the module is checked: ModuleRep::completeModule (pipeline/FinishModule.cpp) calls
// registerBranchEquations before the module has its derivatives.
#include <string>
#include <typeinfo>

#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/StmntAction.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Decides whether a contribution depends on its branch's own controlling quantity: the node
// pair for implicit and current branches, the branch current for the others.
class DetermineResistance : public StmntAction {
public:
    explicit DetermineResistance(const ModuleRep& module) : module_(module) { }
    void operator()(StatementRep& statement, int phase) override
    {
        if (phase != 0) return;
        // The contribution class is final: the statement's type is compared, not cast to.
        if (typeid(statement) != typeid(BranchContribStmnt)) return;
        auto* contribution = static_cast<BranchContribStmnt*>(&statement);
        if (!contribution->branch() || !contribution->value()) return;
        Branch& branch = *contribution->branch();
        if (branch.resistanceState() == 1) return;
        int type = branch.branchType();
        std::string first, second;
        if (type == ImplicitCurrentBranch || type == CurrentBranch) {
            first = branch.firstNode();
            second = branch.secondNode();
        } else {
            first = branch.name();
        }
        if (first.empty()) first = "0";
        if (second.empty()) second = "0";
        for (const auto& entry : contribution->value()->dependencyLevels()) {
            std::pair<std::string, std::string> split = module_.dependencyName(entry.first);
            if (split.first == first && split.second == second) {
                branch.setResistanceState(1);
                return;
            }
        }
        branch.setResistanceState(0);
    }

private:
    const ModuleRep& module_;
};

} // namespace

void ModuleRep::registerBranchEquations()
{
    StatementRep* block = analogBlock();
    if (!block) return;
    block->registerBranches(this);
    DetermineResistance resistance(*this);
    block->traverse(resistance);
    registerOperatorJacobianEntries();
    for (const auto& entry : branches_) {
        Branch& branch = *entry.second;
        int type = branch.branchType();
        if (type == ImplicitCurrentBranch) continue;
        const char* first = branch.firstNode().empty() ? nullptr : branch.firstNode().c_str();
        const char* second = branch.secondNode().empty() ? nullptr : branch.secondNode().c_str();
        std::string own = dependencyVarName(branch.name().c_str(), nullptr);
        addRhsPair(first, second);
        addDerivQuartet(first, second, own, false);
        if (isProbeNode(first) || isProbeNode(second)) continue;
        addRhsPair(branch.name().c_str(), nullptr);
        if (type == VoltageBranch || type == SwitchBranch)
            addDerivQuartet(
                branch.name().c_str(), nullptr, dependencyVarName(first, second), false);
        if (type == CurrentBranch || type == SwitchBranch)
            addDerivQuartet(branch.name().c_str(), nullptr, own, false);
    }
}

} // namespace VLX
