// Classification of checked statement trees: the path queries (top level, initial step) and the
// branch census.
#include <cstring>
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/StatementClassify.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchCensus.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/TopStmntContainer.h"
#include "ast/stmt/WhileStmnt.h"
#include "module/Branch.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

bool hasClassifyingAttribute(const AttributeList& attributes, const char* name)
{
    for (const auto& attribute : attributes)
        if (attribute && attribute->name() && std::strcmp(attribute->name(), name) == 0)
            return true;
    return false;
}

} // namespace

// --- Name queries ---------------------------------------------------------------------------

bool isAcStimName(const std::string& name)
{
    return name.size() >= 6 && name.compare(0, 6, "acStim") == 0;
}

// --- Path queries ----------------------------------------------------------------------------

bool StatementRep::isAtTopLevel() const
{
    for (const StatementRep* up = parentStatement(); up != nullptr; up = up->parentStatement()) {
        if (dynamic_cast<const TopStmntContainer*>(up) != nullptr) return true;
        if (up->isSequenceBlock()) continue;
        auto* loop = dynamic_cast<const ForStmnt*>(up);
        if (loop != nullptr && loop->unrolled() != nullptr) continue;
        return false;
    }
    return false;
}

bool StatementRep::inInitialStep() const
{
    const StatementRep* decider = ancestry().initialStep;
    return decider != nullptr && decider->inInitialStep();
}

bool EventBlockStmnt::inInitialStep() const
{
    for (const Event* event : *events_)
        if (event != nullptr && event->isInitialStepInDc()) return true;
    return false;
}

bool SequenceBlock::hasCompactModelNoiseAttr() const
{
    return hasClassifyingAttribute(attributes(), "vlx_compact_model_noise");
}

bool SequenceBlock::hasCompactModelOpAttr() const
{
    return hasClassifyingAttribute(attributes(), "vlx_compact_model_op");
}

// --- Branch census ---------------------------------------------------------------------------

void BranchContribStmnt::branchCensus(BranchCensus& census)
{
    if (branch_ == nullptr) return;
    census.set(branch_, accessKind_ == 1 ? CensusPotentialAlways : CensusFlowAlways);
}

void SequenceBlock::branchCensus(BranchCensus& census)
{
    // Each statement's own census, merged after the ones before it.
    for (StatementRep* statement : statements()) {
        if (statement == nullptr) continue;
        BranchCensus own;
        statement->branchCensus(own);
        mergeSequentialCensus(census, own);
    }
}

void CondStmnt::branchCensus(BranchCensus& census)
{
    if (then_ != nullptr) then_->branchCensus(census);
    BranchCensus other;
    if (else_ != nullptr) else_->branchCensus(other);
    mergeAlternativeCensus(census, other);
}

void CaseStmnt::branchCensus(BranchCensus& census)
{
    BranchCensus scratch;
    if (items_ == nullptr) return;
    for (CaseItem* item : *items_) {
        if (item == nullptr || item->statement == nullptr) continue;
        item->statement->branchCensus(scratch);
        mergeAlternativeCensus(census, scratch);
    }
}

void ForStmnt::branchCensus(BranchCensus& census)
{
    StatementRep* below = unrolled_ != nullptr ? unrolled_ : body_;
    if (below != nullptr) below->branchCensus(census);
}

void WhileStmnt::branchCensus(BranchCensus& census)
{
    if (body_ != nullptr) body_->branchCensus(census);
}

void RepeatStmnt::branchCensus(BranchCensus& census)
{
    if (body_ != nullptr) body_->branchCensus(census);
}

void EventBlockStmnt::branchCensus(BranchCensus&)
{
}

} // namespace VLX
