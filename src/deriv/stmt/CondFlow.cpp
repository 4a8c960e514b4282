// The data flow of if statements: the static/dynamic flow class it takes, the dependency states
// it passes on and the definitions that reach its reads; their invariance for the block cache.
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SelectList.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/expr/ddxOp.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/WhileStmnt.h"
#include "deriv/BlockCache.h"
#include "deriv/FlowContext.h"
#include "deriv/stmt/StatementInvariance.h"
#include "deriv/VarDefTable.h"
#include "deriv/VarDepState.h"
#include "deriv/stmt/StatementFlowSteps.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/session/Session.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

// Carries the flow passes through a two-way choice and answers whether the whole statement is
// invariant. Both branches start from the same entry state; when one is missing, the entry state
// takes its place in the merge, since the statement may then change nothing. Flow classification
// makes the branches static only under a static flow and a bias-independent condition. Two of the
// invariance answers are remembered in one memo under separate keys, and both rest on the
// condition being invariant.
VarDepState* CondStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* result = entry;
    if (then_ != nullptr && else_ != nullptr)
        result = mergeDependencyStates(
            *this, then_->propagateDependencies(entry), else_->propagateDependencies(entry));
    else if (then_ != nullptr)
        result = mergeDependencyStates(*this, then_->propagateDependencies(entry), entry);
    else if (else_ != nullptr)
        result = mergeDependencyStates(*this, else_->propagateDependencies(entry), entry);
    setOutputState(result);
    return result;
}

void CondStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    table.recordExprTargets(condition_, this);
    if (then_ != nullptr && else_ != nullptr) {
        // With both branches present exactly one runs, so the flag is false here and true for the
        // lone branch below.
        table.walkAlternatives(2, false, [&](size_t arm) {
            (arm == 0 ? then_ : else_)->trackDefinitions(table, pass);
        });
        return;
    }
    // At most one branch is left at this point; with neither there is nothing to walk.
    StatementRep* branch = then_ != nullptr ? then_ : else_;
    if (branch == nullptr) return;
    table.walkAlternatives(1, true, [&](size_t) { branch->trackDefinitions(table, pass); });
}

void CondStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    if (enclosingModule(this) == nullptr) return;
    flow.visitExpression(condition_);
    condition_->registerDependencies();
    bool independent = condition_->isBiasIndependentGiven(flow);
    bool branchStatic = flow.isStatic() && independent;
    // The then branch gets a context of its own, so what it records can be folded differently
    // depending on whether an else follows.
    FlowContext child(flow, branchStatic);
    if (then_ != nullptr) then_->classifyFlow(child);
    if (else_ == nullptr) {
        // A branch without else: what the child touched may or may not have happened.
        flow.foldOneSidedBranch(child, independent);
        return;
    }
    FlowContext::MergeMap merge;
    FlowContext::BranchReads pending;
    // The child is folded even when there is no then branch, so the merge below still sees two
    // alternatives, one of them empty.
    flow.foldBranch(child, merge, pending);
    flow.runBranch(else_, merge, pending, branchStatic);
    flow.mergeBranchVariables(merge, 2, independent, pending);
    // The body of an event block with only initial-step events is classified at level 0, so an if
    // that is directly this body skips the note.
    if (flow.analysisLevel() == 2) flow.noteReadsFrom(pending);
}

// Says whether the branches run under invariant control: the condition and the surrounding context
// must both qualify, while the branches themselves are not looked at. The lambda captures nothing
// and gets the statement as its argument, hence the cast.
bool CondStmnt::isCacheableContext() const
{
    return rememberedInvariance(
        invarianceMemo_, CacheableContext, *this, [](const StatementRep& statement) {
            const auto& conditional = static_cast<const CondStmnt&>(statement);
            return conditional.condition_ != nullptr && conditional.condition_->isInvariant() &&
                isCacheableParent(conditional);
        });
}

// Adds the branches to the context test, which comes first: with a variant condition neither
// branch is asked.
bool CondStmnt::isInvariant() const
{
    return isCacheableContext() && isInvariantChild(*this, then_) && isInvariantChild(*this, else_);
}

// Same test of condition and branches but without asking the parent, for a caller that has settled
// the context already.
bool CondStmnt::isInvariantBelowCacheable() const
{
    return rememberedInvariance(
        invarianceMemo_, InvariantBelowCacheable, *this, [](const StatementRep& statement) {
            const auto& conditional = static_cast<const CondStmnt&>(statement);
            return conditional.condition_ != nullptr && conditional.condition_->isInvariant() &&
                isInvariantChild(conditional, conditional.then_) &&
                isInvariantChild(conditional, conditional.else_);
        });
}

void CondStmnt::registerInvariance()
{
    BlockCache* cache = invarianceBlockCache(*this);
    if (cache == nullptr) return;
    recordInvariantWrites(*cache, condition_);
    registerChildInvariance(then_);
    registerChildInvariance(else_);
}

} // namespace VLX
