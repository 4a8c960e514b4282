// The finder of the contributions each AC source drives.
#include "codegen/AC_StimContribFinder.h"

#include <set>

#include "ast/expr/AC_Stim.h"
#include "ast/expr/ExprAction.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Gathers the numbers of the AC stimuli inside an expression.
class StimulusNumbers : public ExprAction {
public:
    GenericExpr* apply(GenericExpr& node) override
    {
        auto* stimulus = dynamic_cast<AC_Stim*>(&node);
        if (!stimulus || stimulus->stimulusIndex() < 0) return nullptr;
        numbers.insert(stimulus->stimulusIndex());
        return &node;
    }
    std::set<int> numbers;
};

} // namespace

AC_StimContribFinder::AC_StimContribFinder(const ModuleRep& module) : module_(module)
{
}

void AC_StimContribFinder::operator()(StatementRep& statement, int phase)
{
    if (phase != 0) return;
    auto* contribution = dynamic_cast<BranchContribStmnt*>(&statement);
    if (!contribution || !contribution->value() || !contribution->branch()) return;
    StimulusNumbers stimuli;
    contribution->value()->applyPostOrder(stimuli);
    if (stimuli.numbers.empty()) return;
    // A named branch is its own unknown; an implicit one is its node pair.
    const Branch& branch = *contribution->branch();
    std::string pair;
    if (branch.branchType() != 0) {
        pair = module_.branchVarText(branch.name()) + ", 0";
    } else {
        const std::string& first = branch.firstNode();
        const std::string& second = branch.secondNode();
        pair = (first.empty() ? std::string("0") : module_.branchVarText(first)) + ", " +
            (second.empty() ? std::string("0") : module_.branchVarText(second));
    }
    for (int number : stimuli.numbers) contributions_[number].push_back(pair);
}

std::vector<std::string> AC_StimContribFinder::contributionsFor(int number) const
{
    auto found = contributions_.find(number);
    return found == contributions_.end() ? std::vector<std::string>() : found->second;
}

} // namespace VLX
