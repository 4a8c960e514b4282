// The finder of the contributions each AC source drives.
#include "codegen/AC_StimContribFinder.h"

#include <cstdio>
#include <memory>
#include <typeinfo>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/StatementClassify.h"
#include "codegen/ModuleCodeGen.h"
#include "deriv/VarDepState.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The number of a stimulus name: the digits after "acStim", -1 when none follow.
int stimulusNumber(const std::string& name)
{
    int number = -1;
    if (std::sscanf(name.c_str(), "acStim%d", &number) != 1) number = -1;
    return number;
}

} // namespace

AC_StimContribFinder::AC_StimContribFinder(const ModuleRep& module) : module_(module)
{
}

// The contribution is filed once for every use of a stimulus the load code turns into a
// small-signal entry: every stimulus in its value, and every stimulus that reaches it through a
// real variable its value depends on. A list may thus name the same contribution more than once.
void AC_StimContribFinder::operator()(StatementRep& statement, int phase)
{
    if (phase != 0) return;
    // The contribution class is final: the statement's type is compared, not cast to.
    if (typeid(statement) != typeid(BranchContribStmnt)) return;
    auto* contribution = static_cast<BranchContribStmnt*>(&statement);
    if (!contribution->value() || !contribution->branch()) return;
    GenericExpr& value = *contribution->value();
    // A named branch is its own unknown; an implicit one is its node pair.
    const Branch& branch = *contribution->branch();
    std::string pair;
    if (branch.branchType() != 0) {
        pair = branchVarText(module_, branch.name()) + ", 0";
    } else {
        const std::string& first = branch.firstNode();
        const std::string& second = branch.secondNode();
        pair = (first.empty() ? std::string("0") : branchVarText(module_, first)) + ", " +
            (second.empty() ? std::string("0") : branchVarText(module_, second));
    }
    auto file = [&](const std::string& name) {
        if (isAcStimName(name)) contributions_[stimulusNumber(name)].push_back(pair);
    };

    ExprCollection stimuli;
    value.collectMatching(stimuli, [](const GenericExpr& node, const ExprCollection&) {
        return node.acStimName() != nullptr;
    });
    for (GenericExpr* node : stimuli) file(node->acStimName());

    VarDepState* state = contribution->outputState();
    if (!state) return;
    ExprCollection reads;
    value.collectMatching(reads, [](const GenericExpr& node, const ExprCollection&) {
        auto* identifier = dynamic_cast<const SymbolicIdentifier*>(&node);
        return identifier && identifier->symbol() && identifier->symbolKind() == SymbolReal;
    });
    for (GenericExpr* node : reads) {
        auto* read = static_cast<SymbolicIdentifier*>(node);
        VarDepState::StimulusNames names = state->acStimNamesOf(read->symbol());
        if (names.empty()) continue;
        if (!std::unique_ptr<GenericExpr>(value.derivative(read))) continue;
        for (const std::string& name : names) file(name);
    }
}

std::vector<std::string> AC_StimContribFinder::contributionsFor(int number) const
{
    auto found = contributions_.find(number);
    return found == contributions_.end() ? std::vector<std::string>() : found->second;
}

} // namespace VLX
