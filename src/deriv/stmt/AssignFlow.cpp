// The data flow of assignments: the static/dynamic flow class it takes, the dependency states it
// passes on, the definitions that reach its reads and the operators its value marks referenced;
// their cacheable context and invariance for the block cache.
#include <set>
#include <string>
#include <utility>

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
#include "functions/ScanCall.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

// Stimulus names reach a value only from the stimuli of the module, which binding the tree has
// listed (the functions hold none), or from the variables the state gives names to: with neither
// there is nothing to look for.
bool mayReachStimuli(const StatementRep& statement, const VarDepState* state)
{
    if (state != nullptr && state->mayCarryStimuli()) return true;
    const ModuleRep* module = enclosingModule(&statement);
    return module == nullptr || !module->acStimulusList().empty();
}

} // namespace

std::set<std::string> collectAcStimNames(GenericExpr* expression, const VarDepState* state)
{
    std::set<std::string> names;
    if (expression == nullptr) return names;
    ExprCollection found;
    // The real variables read matter only when some variable of the state may carry stimuli.
    bool readsMatter = state != nullptr && state->mayCarryStimuli();
    expression->collectMatching(
        found, [readsMatter](const GenericExpr& node, const ExprCollection&) {
            if (node.acStimName() != nullptr) return true;
            if (!readsMatter) return false;
            const SymbolicIdentifier* identifier = node.asIdentifier();
            return identifier != nullptr && identifier->symbolKind() == SymbolReal;
        });
    for (GenericExpr* node : found) {
        if (const char* name = node->acStimName()) {
            names.insert(name);
            continue;
        }
        auto* identifier = static_cast<SymbolicIdentifier*>(node);
        if (state != nullptr && identifier->symbol() != nullptr)
            for (const std::string& name : state->acStimNamesOf(identifier->symbol()))
                names.insert(name);
    }
    return names;
}

VarDepState* AssignStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    DependencyLevelMap levels = value_->dependencyLevels();
    VarDepState* state = cloneDependencyState(*this, entry);
    // The calls of the value run before the target is stored.
    defineWrittenVariables(value_, *state, context());
    VarDepState::Anchor anchor {context(), target_};
    if (targetSymbol_ != nullptr) {
        if (targetKind_ == SymbolRealArray)
            state->addAssignment(anchor, targetSymbol_, levels);
        else
            state->assign(anchor, targetSymbol_, std::move(levels));
    }
    valueLevels_ = std::move(levels);
    valueLevelsKnown_ = true;
    if (parent() != nullptr && !parent()->isAnalogFunction()) {
        if (ModuleRep* module = enclosingModule(this))
            if (!isCacheableContext() || !value_->isInvariant())
                module->addVariantVariable(targetKey_);
    }
    if (targetSymbol_ != nullptr) {
        if (targetKind_ == SymbolReal)
            state->setAcStimNames(targetSymbol_,
                mayReachStimuli(*this, entry) ? collectAcStimNames(value_, entry)
                                              : std::set<std::string>());
        NoiseSourceSet sources = value_->noiseSources();
        if (targetKind_ == SymbolRealArray)
            state->addNoiseSources(targetSymbol_, sources);
        else
            state->setNoiseSources(targetSymbol_, std::move(sources));
    }
    setOutputState(state);
    return state;
}

void AssignStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    table.recordExprTargets(value_, this);
    if (indices_ != nullptr)
        table.addDefinition(targetKey_, this);
    else
        table.setDefinition(targetKey_, this);
}

static bool isFlowTrackedKind(int kind)
{
    return kind == SymbolReal || kind == SymbolInteger || kind == SymbolString ||
        kind == SymbolGenvar || kind == SymbolRealArray || kind == SymbolIntegerArray;
}

void AssignStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) return;
    if (indices_ != nullptr)
        for (GenericExpr* index : *indices_) flow.visitExpression(index);
    std::vector<GenericExpr*> reads;
    flow.collectReads(value_, reads);
    if (isFlowTrackedKind(targetKind_)) flow.recordAssignment(targetKey_, reads);
    bool staticRealScalar = targetKind_ == SymbolReal && indices_ == nullptr && flowClass() == 1 &&
        !(targetSymbol_ != nullptr && module->isOutputVariable(targetSymbol_));
    if (!staticRealScalar) value_->registerDependencies();
    if (value_ != nullptr) registerDdxOperands(*value_);
}

// The module's expression scan: the operators the value reads are marked referenced from the
// unknowns the data flow found, then the value is checked against the statement.
void AssignStmnt::scanExpressions(ModuleRep* module)
{
    if (value_ == nullptr) return;
    // The data flow has found the value's unknowns over the same states, unless it never
    // reached this statement; they are taken over once.
    DependencyLevelMap levels =
        valueLevelsKnown_ ? std::move(valueLevels_) : value_->dependencyLevels();
    valueLevels_.clear();
    valueLevelsKnown_ = false;
    for (const auto& [name, level] : levels)
        if (name.size() > 3 && name.compare(0, 3, "_op") == 0)
            module->markOperatorReferenced(name, level == 1);
    value_->checkStatementContext(this);
}

bool AssignStmnt::isCacheableContext() const
{
    return (targetKind_ == SymbolReal || targetKind_ == SymbolInteger) && isCacheableParent(*this);
}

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

} // namespace VLX
