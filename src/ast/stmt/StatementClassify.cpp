// Classification of checked statement trees: the path queries (top level, initial step), the
// cacheable-context and invariance answers of the block cache, the static/dynamic flow classes
// of the memory-state analysis, the branch census and the tracked-assignment test.
#include <cstring>
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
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
#include "codegen/stmt/BlockCache.h"
#include "deriv/FlowContext.h"
#include "deriv/VarDepState.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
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

// The module that owns the statement, directly or through an analog function; none for
// paramset statements and unchecked ones.
ModuleRep* owningModule(const StatementRep& statement)
{
    return enclosingModule(&statement);
}

bool isCacheableParent(const StatementRep& statement)
{
    const StatementRep* parent = statement.parentStatement();
    return parent != nullptr && parent->isCacheableContext();
}

int flowClassOf(const FlowContext& flow)
{
    return flow.isStatic() ? 1 : 2;
}

} // namespace

// --- Name queries ---------------------------------------------------------------------------

bool isAcStimName(const std::string& name)
{
    return name.size() >= 6 && name.compare(0, 6, "acStim") == 0;
}

bool isDigitallyAssignedIdentifier(const GenericExpr& expression)
{
    auto* identifier = dynamic_cast<const SymbolicIdentifier*>(&expression);
    if (identifier == nullptr) return false;
    ModuleRep* module = enclosingModule(identifier);
    if (module == nullptr) return false;
    Symbol* symbol = module->findSymbol(identifier->resolvedName());
    return symbol != nullptr && symbol->assignState() == 2;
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
    return parentStatement() != nullptr && parentStatement()->inInitialStep();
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
    ModuleRep* module = owningModule(*this);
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
BlockCache* activeBlockCache(const StatementRep& statement)
{
    ModuleRep* module = owningModule(statement);
    BlockCache* cache = module != nullptr ? module->blockCache() : nullptr;
    return cache != nullptr && cache->enabled() ? cache : nullptr;
}

// The targets of the expression's inline assignments and its side-effect writes.
void recordExpression(BlockCache& cache, GenericExpr* expression)
{
    cache.recordInlineAssignTargets(expression);
    cache.recordWrittenVariables(expression);
}

void registerChild(StatementRep* statement)
{
    if (statement != nullptr) statement->registerInvariance();
}

} // namespace

void AssignStmnt::registerInvariance()
{
    BlockCache* cache = activeBlockCache(*this);
    if (cache == nullptr) return;
    if (indices_ != nullptr)
        for (GenericExpr* index : *indices_) recordExpression(*cache, index);
    cache->recordName(targetKey_);
    cache->recordInlineAssignTargets(value_);
    cache->recordWrittenVariables(value_);
}

void BranchContribStmnt::registerInvariance()
{
    if (BlockCache* cache = activeBlockCache(*this)) recordExpression(*cache, value_);
}

void CaseStmnt::registerInvariance()
{
    BlockCache* cache = activeBlockCache(*this);
    if (cache == nullptr) return;
    recordExpression(*cache, selector_);
    if (items_ == nullptr) return;
    for (CaseItem* item : *items_) {
        if (item == nullptr) continue;
        if (item->values != nullptr)
            for (GenericExpr* value : *item->values) recordExpression(*cache, value);
        registerChild(item->statement);
    }
}

void CondStmnt::registerInvariance()
{
    BlockCache* cache = activeBlockCache(*this);
    if (cache == nullptr) return;
    recordExpression(*cache, condition_);
    registerChild(then_);
    registerChild(else_);
}

void WhileStmnt::registerInvariance()
{
    BlockCache* cache = activeBlockCache(*this);
    if (cache == nullptr) return;
    recordExpression(*cache, condition_);
    registerChild(body_);
}

void RepeatStmnt::registerInvariance()
{
    BlockCache* cache = activeBlockCache(*this);
    if (cache == nullptr) return;
    recordExpression(*cache, count_);
    registerChild(body_);
}

void EventBlockStmnt::registerInvariance()
{
    if (activeBlockCache(*this) != nullptr) registerChild(body_);
}

void ForStmnt::registerInvariance()
{
    if (unrolled_ != nullptr) {
        unrolled_->registerInvariance();
        return;
    }
    BlockCache* cache = activeBlockCache(*this);
    if (cache == nullptr) return;
    cache->recordName(initKey_);
    cache->recordName(stepKey_);
    for (GenericExpr* expression : {initValue_, condition_, stepValue_}) {
        cache->recordInlineAssignTargets(expression);
        cache->recordWrittenVariables(expression);
    }
    registerChild(body_);
}

// A run is a stretch of consecutive invariant statements of one cacheable block. A run opened
// in an enclosing block stays open through a nested block and the enclosing block closes it.
void SequenceBlock::registerInvariance()
{
    BlockCache* cache = activeBlockCache(*this);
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

// --- Tracked assignments ---------------------------------------------------------------------

bool AssignStmnt::isTrackedAssignment() const
{
    ModuleRep* module = owningModule(*this);
    if (parent() != nullptr && !parent()->isAnalogFunction() && module != nullptr &&
        module->initialStepOnly().count(targetKey_) != 0)
        return true;
    if (!inStaticContext()) return false;
    if (indices_ != nullptr) {
        for (const GenericExpr* index : *indices_)
            if (index != nullptr)
                return index->isGenvarExpression() && value_->isGenvarExpression();
    }
    return value_->isGenvarExpression();
}

// --- Static and dynamic flow -----------------------------------------------------------------

void StatementRep::classifyFlow(FlowContext& flow)
{
    flowClass_ = flowClassOf(flow);
}

static bool isFlowTrackedKind(int kind)
{
    return kind == SymbolReal || kind == SymbolInteger || kind == SymbolString ||
        kind == SymbolGenvar || kind == SymbolRealArray || kind == SymbolIntegerArray;
}

void AssignStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassOf(flow));
    ModuleRep* module = owningModule(*this);
    if (module == nullptr) return;
    if (indices_ != nullptr)
        for (GenericExpr* index : *indices_) flow.visitExpression(index);
    std::vector<GenericExpr*> reads;
    flow.collectReads(value_, reads);
    if (isFlowTrackedKind(targetKind_)) flow.recordAssignment(targetKey_, reads);
    bool staticRealScalar = targetKind_ == SymbolReal && indices_ == nullptr && flowClass() == 1 &&
        !(targetSymbol_ != nullptr && module->isOutputVariable(targetSymbol_));
    if (!staticRealScalar) value_->registerDependencies();
}

void BranchContribStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassOf(flow));
    ModuleRep* module = owningModule(*this);
    if (module == nullptr) return;
    if (flow.analysisLevel() != 2) {
        module->disableEvalOptimisation();
        module->evalOptReasons().push_back("[line " + std::to_string(location().beginLine) +
            "] Branch contribution inside initial static block.");
    }
    flow.visitExpression(value_);
    if (!flow.isStatic() || (branch_ != nullptr && branch_->branchType() == 3))
        value_->registerDependencies();
}

// A branch without else: what the child touched may or may not have happened.
static void recordOneSidedBranch(FlowContext& flow, const FlowContext& child, bool staticCondition)
{
    for (const std::string& name : child.touched()) {
        const FlowContext::VariableRecord* record = child.findVariable(name);
        if (record == nullptr) continue;
        int kind = staticCondition && record->assignKind != 2 ? 1 : 2;
        flow.recordVariableFrom(name, *record, kind, false);
    }
    if (flow.analysisLevel() != 2) return;
    child.forEachPendingRead([&flow](const std::string& name, bool definitelyAssigned) {
        if (!definitelyAssigned) flow.noteRead(name, false);
    });
}

void CondStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassOf(flow));
    if (owningModule(*this) == nullptr) return;
    flow.visitExpression(condition_);
    condition_->registerDependencies();
    bool independent = condition_->isBiasIndependentGiven(flow);
    bool branchStatic = flow.isStatic() && independent;
    FlowContext child(flow, branchStatic);
    if (then_ != nullptr) then_->classifyFlow(child);
    if (else_ == nullptr) {
        recordOneSidedBranch(flow, child, independent);
        return;
    }
    FlowContext::MergeMap merge;
    FlowContext::PendingReads pending;
    flow.foldBranch(child, merge, pending);
    flow.runBranch(else_, merge, pending, branchStatic);
    flow.mergeBranchVariables(merge, 2, independent, pending);
    if (flow.analysisLevel() == 2) flow.noteReadsFrom(pending);
}

void CaseStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassOf(flow));
    if (owningModule(*this) == nullptr) return;
    flow.visitExpression(selector_);
    bool independent = selector_->isBiasIndependentGiven(flow);
    if (items_ == nullptr) return;
    FlowContext::MergeMap merge;
    FlowContext::PendingReads pending;
    for (CaseItem* item : *items_) {
        if (item == nullptr) continue;
        if (item->values != nullptr)
            for (GenericExpr* value : *item->values) flow.visitExpression(value);
        flow.runBranch(item->statement, merge, pending, flow.isStatic() && independent);
    }
    flow.mergeBranchVariables(merge, static_cast<int>(items_->size()), independent, pending);
    flow.noteReadsFrom(pending);
}

void EventBlockStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassOf(flow));
    ModuleRep* module = owningModule(*this);
    if (module == nullptr) return;
    bool allInitialStep = true;
    for (Event* event : *events_) {
        if (event == nullptr) continue;
        if (event->isInitialStepInDc())
            module->setHasInitialStepDcEvent();
        else
            allInitialStep = false;
        for (GenericExpr* argument : event->argumentExpressions()) {
            if (argument == nullptr) continue;
            argument->registerDependencies();
            flow.visitExpression(argument);
        }
    }
    if (body_ == nullptr) return;
    FlowContext child(flow, false);
    if (allInitialStep) {
        child.setAnalysisLevel(0);
        body_->classifyFlow(child);
        child.mergeIntoParent();
        return;
    }
    body_->classifyFlow(child);
    for (const std::string& name : child.touched()) flow.recordVariable(name, 2, false, false);
    if (flow.analysisLevel() != 2) return;
    child.forEachPendingRead([&flow](const std::string& name, bool definitelyAssigned) {
        if (!definitelyAssigned) flow.noteRead(name, false);
    });
}

void ForStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassOf(flow));
    if (unrolled_ != nullptr) {
        unrolled_->classifyFlow(flow);
        return;
    }
    if (owningModule(*this) == nullptr) return;
    flow.visitExpression(initValue_);
    flow.recordVariable(initKey_, 1, true, true);
    flow.visitExpression(condition_);
    if (body_ != nullptr) body_->classifyFlow(flow);
    flow.visitExpression(stepValue_);
    flow.recordVariable(stepKey_, 1, true, true);
}

void WhileStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassOf(flow));
    if (owningModule(*this) == nullptr) return;
    flow.visitExpression(condition_);
    if (body_ != nullptr) body_->classifyFlow(flow);
}

void RepeatStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassOf(flow));
    if (owningModule(*this) == nullptr) return;
    flow.visitExpression(count_);
    if (body_ != nullptr) body_->classifyFlow(flow);
}

void SequenceBlock::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassOf(flow));
    if (owningModule(*this) == nullptr) return;
    for (StatementRep* statement : statements())
        if (statement != nullptr) statement->classifyFlow(flow);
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
