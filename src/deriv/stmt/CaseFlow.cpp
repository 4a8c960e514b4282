// The data flow of case statements: the static/dynamic flow class it takes, the dependency
// states it passes on and the definitions that reach its reads; their invariance for the block
// cache.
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
#include "ast/stmt/StatementFlow.h"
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
#include "driver/ground/TreeHost.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

// Carries the flow passes through a multi-way choice by treating the arms as alternatives that
// start from the same point. Dependency states fork from the entry state and are merged again,
// definitions are walked arm by arm, and the flow results of the arms are gathered and merged once
// at the end. The merge of states begins with the entry state itself, so a path on which no arm
// runs stays represented, and a case without arms hands its entry state on unchanged.
VarDepState* CaseStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* result = entry;
    if (items_ != nullptr)
        for (CaseItem* item : *items_)
            if (item != nullptr && item->statement != nullptr)
                result = mergeDependencyStates(
                    *this, result, item->statement->propagateDependencies(entry));
    setOutputState(result);
    return result;
}

void CaseStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    // The selector and the item values hand their bits on at every real walk, at its end when
    // a loop walk keeps them.
    std::vector<StatementRep*>* kept = flowWalksOf(*this).laterCaseFlags;
    bool later = pass >= 0 && kept != nullptr;
    recordReads(table, pass, !later);
    if (later) kept->push_back(this);
    if (items_ == nullptr) return;
    // Arms without a statement are dropped first, so the walk's index addresses this list and not
    // the items: with statements on items 0 and 2 only, arm 1 is item 2.
    std::vector<StatementRep*> arms;
    for (CaseItem* item : *items_)
        if (item != nullptr && item->statement != nullptr) arms.push_back(item->statement);
    table.walkAlternatives(arms.size(), true,
        [&](size_t arm) { arms[arm]->trackDefinitions(table, pass); });
}

void CaseStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    if (enclosingModule(this) == nullptr) return;
    flow.visitExpression(selector_);
    // The answer is used twice: an arm counts as static only in a static flow with a
    // bias-independent selector, and the merge after the loop is given it too.
    bool independent = selector_->isBiasIndependentGiven(flow);
    if (items_ == nullptr) return;
    FlowContext::MergeMap merge;
    FlowContext::BranchReads pending;
    for (CaseItem* item : *items_) {
        if (item == nullptr) continue;
        if (item->values != nullptr)
            for (GenericExpr* value : *item->values) flow.visitExpression(value);
        flow.runBranch(item->statement, merge, pending, flow.isStatic() && independent);
    }
    // The arms share merge and pending, so both are complete only after the last arm has run.
    flow.mergeBranchVariables(merge, static_cast<int>(items_->size()), independent, pending);
    flow.noteReadsFrom(pending);
}

void CaseStmnt::registerInvariance()
{
    BlockCache* cache = invarianceBlockCache(*this);
    // Without a block cache the arms are not visited either.
    if (cache == nullptr) return;
    recordInvariantWrites(*cache, selector_);
    if (items_ == nullptr) return;
    for (CaseItem* item : *items_) {
        if (item == nullptr) continue;
        if (item->values != nullptr)
            for (GenericExpr* value : *item->values) recordInvariantWrites(*cache, value);
        registerChildInvariance(item->statement);
    }
}

} // namespace VLX
