// Probe and contribution bookkeeping of a branch, its classification and the branch steps at
// the end of the module.
#include "module/Branch.h"

#include <algorithm>
#include <memory>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/IntegerConst.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// The contribution's branch, or none for other statements.
const BranchContribStmnt* asContribution(const StatementRep* statement)
{
    // The kind is tested before the cast because a static_cast checks nothing at run time; a null
    // statement, such as a read outside statements, gives null here too.
    if (statement == nullptr || statement->statementKind() != StmtKind::Contribution)
        return nullptr;
    return static_cast<const BranchContribStmnt*>(statement);
}

// An empty name stands for ground, so it is ruled out before the symbol lookup; without a module
// no node counts as internal.
bool isInternalNode(const ModuleRep* module, const std::string& node)
{
    return module && !node.empty() && module->getSymbolKind(node.c_str()) == SymbolInternalNode;
}

// Known to be zero, or a literal expression of value zero.
bool isZeroConstant(const GenericExpr& value)
{
    if (value.isZero()) return true;
    // The literal test comes first, so that only literal expressions reach evaluateConstant.
    return value.isNumericLiteral() && value.evaluateConstant() == 0.0;
}

} // namespace

const char* branchTypeLabel(int type)
{
    switch (type) {
    case ImplicitCurrentBranch:
        return "Current Branch (implicit)";
    case CurrentBranch:
        return "Current Branch";
    case VoltageBranch:
        return "Voltage Branch";
    case SwitchBranch:
        return "Switch Branch";
    default:
        return "";
    }
}

// A read made by one of this branch's own contributions sets only the general mark. A null
// statement, another kind of statement or a contribution to another branch also sets the
// "elsewhere" mark, which is never cleared here, so later reads need no further test.
void Branch::noteFlowProbe(StatementRep* statement)
{
    flowProbed_ = true;
    forgetHeldShortedness();
    if (flowProbedElsewhere_) return;
    const BranchContribStmnt* contribution = asContribution(statement);
    if (!contribution || contribution->branch() != this) flowProbedElsewhere_ = true;
}

// A statement may be recorded more than once, for example under several guards; the search keeps
// it single and preserves the order of first recording.
void Branch::addContribution(StatementRep* statement)
{
    forgetHeldShortedness();
    if (std::find(contributions_.begin(), contributions_.end(), statement) == contributions_.end())
        contributions_.push_back(statement);
}

void Branch::addFlowContribution(StatementRep* statement, const IfBranchGuard* guard)
{
    hasFlowContribution_ = true;
    flowContexts_.insert(guard);
    addContribution(statement);
}

void Branch::addPotentialContribution(StatementRep* statement, const IfBranchGuard* guard)
{
    hasPotentialContribution_ = true;
    potentialContexts_.insert(guard);
    addContribution(statement);
}

// The zero contributions set the same potential flag as the others but keep their guards in a set
// of their own. findStaticallyShorted relies on this split: an empty potentialContexts_ means that
// no other potential contribution was recorded.
void Branch::addZeroPotentialContribution(StatementRep* statement, const IfBranchGuard* guard)
{
    hasPotentialContribution_ = true;
    zeroPotentialContexts_.insert(guard);
    addContribution(statement);
}

// The order of the tests decides the type. A shorted branch is implicit even though its zero
// potential contribution would otherwise make it a voltage or switch branch. A potential
// contribution alone gives VoltageBranch, but SwitchBranch once potentialOnAllPaths_ is cleared or
// a flow contribution exists.
int Branch::branchType() const
{
    if (isStaticallyShorted() || permanentlyShorted_) return ImplicitCurrentBranch;
    if (hasPotentialContribution_)
        return hasFlowContribution_ || !potentialOnAllPaths_ ? SwitchBranch : VoltageBranch;
    // No potential contribution exists from here on. A probed flow needs its current as a solution
    // variable, so a probed branch without any contribution becomes a VoltageBranch.
    if (flowProbed_) return hasFlowContribution_ ? CurrentBranch : VoltageBranch;
    if (module_ && module_->allCurrentsForOutput() && !isUnnamed()) return CurrentBranch;
    return ImplicitCurrentBranch;
}

bool Branch::keepsAnswers() const
{
    return module_ && module_->stage() >= ModuleStage::checked &&
        module_->stage() < ModuleStage::completed;
}

// The held value has three states: -1 for no answer, 0 for no and 1 for yes. It is read and
// written only while keepsAnswers holds, so at other stages each call works the answer out afresh.
bool Branch::isStaticallyShorted() const
{
    bool keep = keepsAnswers();
    if (keep && heldShorted_ >= 0) return heldShorted_ == 1;
    bool shorted = findStaticallyShorted();
    if (keep) heldShorted_ = shorted ? 1 : 0;
    return shorted;
}

// This branch's own answers are cleared first, which also covers a branch without a module. The
// walk over the other branches is needed because shortedness depends on which branches share a
// node or run in parallel.
void Branch::forgetHeldShortedness() const
{
    heldShorted_ = -1;
    heldIndependentSource_ = -1;
    // Outside the completion's analysed stages no branch keeps an answer: nothing to walk.
    if (!keepsAnswers()) return;
    for (const auto& entry : module_->branches())
        if (entry.second) {
            entry.second->heldShorted_ = -1;
            entry.second->heldIndependentSource_ = -1;
        }
}

// The accepted pattern is a single guarded zero potential contribution, with any flow
// contributions in the opposite arm of the same if statement. With the zero in arm 1 and a flow in
// arm 2 of that statement the search goes on; a flow in arm 1, under another statement or without
// a guard ends it with false. No flow contribution at all is accepted too.
bool Branch::findStaticallyShorted() const
{
    if (!module_ || !module_->nodeAliasingAllowed()) return false;
    if (firstNode_.empty() && secondNode_.empty()) return false;
    // The branch's own contributions first: they rule out almost every branch, and the
    // questions to the module below look at the other branches.
    if (flowProbed_ || !potentialContexts_.empty() || zeroPotentialContexts_.size() != 1)
        return false;
    const GuardSet::Entry& zero = zeroPotentialContexts_.entries().front();
    if (!zero.present || !zero.guard.condition || !zero.guard.condition->isGenvarExpression())
        return false;
    if (zero.guard.arm != 1 && zero.guard.arm != 2) return false;
    for (const GuardSet::Entry& entry : flowContexts_.entries())
        if (!entry.present || entry.guard.statement != zero.guard.statement ||
            entry.guard.arm == zero.guard.arm)
            return false;
    // At least one end must be an internal node. When both are, the first is the one whose
    // branches are counted below.
    bool firstInternal = isInternalNode(module_, firstNode_);
    if (!firstInternal && !isInternalNode(module_, secondNode_)) return false;
    if (!module_->canCollapseNode(*this)) return false;
    const std::string& internal = firstInternal ? firstNode_ : secondNode_;
    if (module_->branchesAtNode(internal.c_str()).size() >= 2) return false;
    return module_->parallelBranches(*this).empty();
}

// Each value is cloned with a zero in place of the " _Q" entry, and what remains must be zero. One
// contribution with a remainder, or without a value, makes the answer false; a branch without
// contributions gives true.
bool Branch::isReactiveOnly() const
{
    // Every ddt operator of a value counts as zero.
    SubstitutionMap map;
    for (StatementRep* statement : contributions_) {
        const BranchContribStmnt* contribution = asContribution(statement);
        if (!contribution || !contribution->value()) return false;
        // The map holds only a raw pointer, so the constant must outlive the clone call; each pass
        // replaces the entry before it clones again.
        auto zero = std::make_unique<IntegerConst>(
            contribution->context(), 0, contribution->location(), nullptr);
        map[" _Q"] = zero.get();
        std::unique_ptr<GenericExpr> copy(contribution->value()->clone(map));
        if (!copy || !isZeroConstant(*copy)) return false;
    }
    return true;
}

bool Branch::isIndependentSource() const
{
    bool keep = keepsAnswers();
    if (keep && heldIndependentSource_ >= 0) return heldIndependentSource_ == 1;
    bool independent = findIndependentSource();
    if (keep) heldIndependentSource_ = independent ? 1 : 0;
    return independent;
}

// True needs two things: no value is bias-dependent, and at least one is not zero at zero bias. A
// constant 5 beside a constant 0 qualifies, two zeros do not, and one bias-dependent value spoils
// the result. No contributions gives false.
bool Branch::findIndependentSource() const
{
    if (contributions_.empty()) return false;
    bool allZeroAtZeroBias = true;
    bool noneBiasDependent = true;
    for (StatementRep* statement : contributions_) {
        const BranchContribStmnt* contribution = asContribution(statement);
        if (!contribution || !contribution->value()) {
            // A contribution without a value settles the answer as false, since noneBiasDependent
            // is never set back to true.
            allZeroAtZeroBias = false;
            noneBiasDependent = false;
            continue;
        }
        if (!contribution->value()->isZeroAtZeroBias()) allZeroAtZeroBias = false;
        if (contribution->value()->isBiasDependent()) noneBiasDependent = false;
    }
    if (allZeroAtZeroBias) return false;
    return noneBiasDependent;
}

bool Branch::isBsourceProbe()
{
    // Zero means not yet computed, and both classes are filled together, so testing the first is
    // enough. Without a module they stay as they are.
    if (probeNode1_ == 0 && module_) {
        probeNode1_ = module_->isProbeNode(firstNode_.c_str()) ? 1 : 2;
        probeNode2_ = module_->isProbeNode(secondNode_.c_str()) ? 1 : 2;
    }
    return probeNode1_ == 1 || probeNode2_ == 1;
}

// The rest of the class recognises ground by the empty name alone, as in the internal-node test
// and the "0" printed by checkProbeAccess.
void Branch::dropGroundNodes(const ModuleRep& module)
{
    if (module.isGroundNode(firstNode_.c_str())) firstNode_.clear();
    if (module.isGroundNode(secondNode_.c_str())) secondNode_.clear();
}

void Branch::useExternalPortNodes(const ModuleRep& module)
{
    if (portBranch_) return;
    // Ground has no name to look up, so an empty end stays empty; each end is replaced
    // independently of the other.
    if (!firstNode_.empty() && module.hasPortBranch(firstNode_))
        firstNode_ = makeCompactName("_Ext_", firstNode_);
    if (!secondNode_.empty() && module.hasPortBranch(secondNode_))
        secondNode_ = makeCompactName("_Ext_", secondNode_);
}

void Branch::checkProbeAccess(const ModuleRep& module) const
{
    // One contribution of any kind is enough to allow both reads.
    if (!contributions_.empty() || !flowProbed_ || !potentialProbed_) return;
    const char* moduleName = module.name() ? module.name() : "";
    // An unnamed branch carries a "_ub_" name that would tell the user little, so the message
    // gives its two nodes instead, with "0" for ground.
    if (isUnnamed()) {
        std::string first =
            firstNode_.empty() ? "0" : module.elementDisplayName(firstNode_.c_str());
        std::string second =
            secondNode_.empty() ? "0" : module.elementDisplayName(secondNode_.c_str());
        raiseError(
            VLX_MSG(ProbeBothFlowPotentialUnnamed), first.c_str(), second.c_str(), moduleName);
    }
    raiseError(VLX_MSG(ProbeBothFlowPotentialNamed),
        module.elementDisplayName(name_.c_str()).c_str(), moduleName);
}

} // namespace VLX
