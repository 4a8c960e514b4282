// The invariance classification of the block-cache optimisation over checked statement trees:
// which statements lie in a cacheable context, which are invariant, and how their reads, writes
// and runs of invariant statements are filed with the module's block cache.
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/TopStmntContainer.h"
#include "ast/stmt/WhileStmnt.h"
#include "codegen/stmt/BlockCache.h"
#include "deriv/VarDepState.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

bool isCacheableParent(const StatementRep& statement)
{
    const StatementRep* parent = statement.parentStatement();
    return parent != nullptr && parent->isCacheableContext();
}

} // namespace

// --- Cacheable context and invariance --------------------------------------------------------

// The analog block of a module whose invariance optimisation is on.
bool TopStmntContainer::isCacheableContext() const
{
    if (kind() != 1) return false;
    auto* module = dynamic_cast<ModuleRep*>(parent());
    return module != nullptr && module->blockCache() != nullptr && module->blockCache()->enabled();
}

bool SequenceBlock::isCacheableContext() const
{
    return isCacheableParent(*this);
}

bool SystemTask::isCacheableContext() const
{
    return isCacheableParent(*this);
}

bool AssignStmnt::isCacheableContext() const
{
    return (targetKind_ == SymbolReal || targetKind_ == SymbolInteger) && isCacheableParent(*this);
}

bool CondStmnt::isCacheableContext() const
{
    return condition_ != nullptr && condition_->isInvariant() && isCacheableParent(*this);
}

namespace {

// Whether the child of a cacheable statement is invariant: a child whose parent statement is
// that statement need not walk up the nest again.
bool isInvariantChild(const StatementRep& parent, const StatementRep* child)
{
    if (child == nullptr) return true;
    return child->parentStatement() == &parent ? child->isInvariantBelowCacheable()
                                               : child->isInvariant();
}

} // namespace

bool AssignStmnt::isInvariant() const
{
    return isCacheableContext() && isInvariantBelowCacheable();
}

bool AssignStmnt::isInvariantBelowCacheable() const
{
    if (targetKind_ != SymbolReal && targetKind_ != SymbolInteger) return false;
    if (indices_ != nullptr)
        for (const GenericExpr* index : *indices_)
            if (index != nullptr && !index->isInvariant()) return false;
    ModuleRep* module = enclosingModule(this);
    if (module != nullptr && module->isMemoryState(targetKey_)) return false;
    if (!value_->isInvariant()) {
        if (module != nullptr) module->addVariantVariable(targetKey_);
        return false;
    }
    const VarDepState* before = entryState();
    const VarDepState* after = exitState();
    return before != nullptr && after != nullptr && before->hasNoDependencies(targetSymbol_) &&
        after->hasNoDependencies(targetSymbol_) && before->hasNoNoiseSources(targetSymbol_) &&
        after->hasNoNoiseSources(targetSymbol_);
}

bool CondStmnt::isInvariant() const
{
    return isCacheableContext() && isInvariantChild(*this, then_) && isInvariantChild(*this, else_);
}

bool CondStmnt::isInvariantBelowCacheable() const
{
    return condition_ != nullptr && condition_->isInvariant() && isInvariantChild(*this, then_) &&
        isInvariantChild(*this, else_);
}

bool SequenceBlock::isInvariant() const
{
    return isCacheableContext() && isInvariantBelowCacheable();
}

bool SequenceBlock::isInvariantBelowCacheable() const
{
    for (const StatementRep* statement : statements())
        if (!isInvariantChild(*this, statement)) return false;
    return true;
}

// --- Registration with the block cache ----------------------------------------------------

namespace {

// The block cache of the module that owns the statement; none outside modules or while the
// invariance optimisation is off.
BlockCache* invarianceBlockCache(const StatementRep& statement)
{
    ModuleRep* module = enclosingModule(&statement);
    BlockCache* cache = module != nullptr ? module->blockCache() : nullptr;
    return cache != nullptr && cache->enabled() ? cache : nullptr;
}

// The targets of the expression's inline assignments and its side-effect writes.
void recordInvariantWrites(BlockCache& cache, GenericExpr* expression)
{
    cache.recordInlineAssignTargets(expression);
    cache.recordWrittenVariables(expression);
}

void registerChildInvariance(StatementRep* statement)
{
    if (statement != nullptr) statement->registerInvariance();
}

} // namespace

void AssignStmnt::registerInvariance()
{
    BlockCache* cache = invarianceBlockCache(*this);
    if (cache == nullptr) return;
    if (indices_ != nullptr)
        for (GenericExpr* index : *indices_) recordInvariantWrites(*cache, index);
    cache->recordName(targetKey_);
    cache->recordInlineAssignTargets(value_);
    cache->recordWrittenVariables(value_);
}

void BranchContribStmnt::registerInvariance()
{
    if (BlockCache* cache = invarianceBlockCache(*this)) recordInvariantWrites(*cache, value_);
}

void CaseStmnt::registerInvariance()
{
    BlockCache* cache = invarianceBlockCache(*this);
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

void CondStmnt::registerInvariance()
{
    BlockCache* cache = invarianceBlockCache(*this);
    if (cache == nullptr) return;
    recordInvariantWrites(*cache, condition_);
    registerChildInvariance(then_);
    registerChildInvariance(else_);
}

void WhileStmnt::registerInvariance()
{
    BlockCache* cache = invarianceBlockCache(*this);
    if (cache == nullptr) return;
    recordInvariantWrites(*cache, condition_);
    registerChildInvariance(body_);
}

void RepeatStmnt::registerInvariance()
{
    BlockCache* cache = invarianceBlockCache(*this);
    if (cache == nullptr) return;
    recordInvariantWrites(*cache, count_);
    registerChildInvariance(body_);
}

void EventBlockStmnt::registerInvariance()
{
    if (invarianceBlockCache(*this) != nullptr) registerChildInvariance(body_);
}

void ForStmnt::registerInvariance()
{
    if (unrolled_ != nullptr) {
        unrolled_->registerInvariance();
        return;
    }
    BlockCache* cache = invarianceBlockCache(*this);
    if (cache == nullptr) return;
    cache->recordName(initKey_);
    cache->recordName(stepKey_);
    for (GenericExpr* expression : {initValue_, condition_, stepValue_}) {
        cache->recordInlineAssignTargets(expression);
        cache->recordWrittenVariables(expression);
    }
    registerChildInvariance(body_);
}

// A run is a stretch of consecutive invariant statements of one cacheable block. A run opened
// in an enclosing block stays open through a nested block and the enclosing block closes it.
void SequenceBlock::registerInvariance()
{
    BlockCache* cache = invarianceBlockCache(*this);
    if (cache == nullptr) return;
    bool openOnEntry = cache->inRun();
    bool cacheable = isCacheableContext();
    for (StatementRep* statement : statements()) {
        if (statement == nullptr) continue;
        if (cacheable && statement->isInvariant()) {
            if (!cache->inRun()) cache->beginRun(statement);
        } else if (cache->inRun()) {
            cache->endRun(statement);
        }
        statement->registerInvariance();
    }
    if (!openOnEntry && cache->inRun()) cache->closeRun(this);
}

// The variables the scan writes go to the module's block cache.
void ScanTask::registerInvariance()
{
    ModuleRep* module = enclosingModule(this);
    BlockCache* cache = module != nullptr ? module->blockCache() : nullptr;
    if (cache == nullptr || !cache->enabled() || call_ == nullptr) return;
    cache->recordWrittenVariables(call_);
}

} // namespace VLX
