// The data flow of for loops: the static/dynamic flow class it takes, the dependency states it
// passes on and the definitions that reach its reads; their invariance for the block cache.
#include <optional>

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
#include "deriv/stmt/LoopFlow.h"
#include "deriv/stmt/StatementFlowSteps.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

VarDepState* ForStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    if (unrolled_ != nullptr) {
        VarDepState* result = unrolled_->propagateDependencies(entry);
        conditionState_ = stepState_ = nullptr;
        setOutputState(result);
        return result;
    }
    VarDepState* start = cloneDependencyState(*this, entry);
    if (initSymbol_ != nullptr) {
        VarDepState::Anchor anchor {context(), initName_};
        if (initKind_ == SymbolReal)
            start->assign(anchor, initSymbol_, initValue_->dependencyLevels());
        else if (initKind_ == SymbolRealArray)
            start->addAssignment(anchor, initSymbol_, initValue_->dependencyLevels());
    }
    // The condition is tested at the head, the step runs on what the body leaves.
    VarDepState* head = settleLoopHead(*this, start, [this](VarDepState* from) {
        stepState_ = body_ != nullptr ? body_->propagateDependencies(from) : from;
        VarDepState* stepped = cloneDependencyState(*this, stepState_);
        if (stepSymbol_ != nullptr && (stepKind_ == SymbolReal || stepKind_ == SymbolRealArray))
            stepped->addAssignment({context(), stepName_}, stepSymbol_,
                inPartState(stepState_, [this] { return stepValue_->dependencyLevels(); }));
        return stepped;
    });
    conditionState_ = head;
    setOutputState(head);
    return head;
}

void ForStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    if (unrolled_ != nullptr) {
        table.setDefinition(initKey_, this);
        table.setDefinition(stepKey_, this);
        recordReads(table, pass);
        unrolled_->trackDefinitions(table, pass);
        return;
    }
    // A dry walk records no reads: the entry's table is kept for a real walk only.
    std::optional<VarDefTable> reads;
    if (pass >= 0) reads = table;
    table.setDefinition(initKey_, this);
    settleLoopDefinitions(*this, table, pass, [this](VarDefTable& path, int walk) {
        if (body_ != nullptr) body_->trackDefinitions(path, walk);
        path.addDefinition(stepKey_, this);
    });
    if (!reads) return;
    // The initial value reads the definitions on entry, the condition those at the head and the
    // step those the body leaves, which the head holds too.
    reads->mergeFrom(table);
    recordReads(*reads, pass);
}

void ForStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    if (unrolled_ != nullptr) {
        unrolled_->classifyFlow(flow);
        return;
    }
    if (enclosingModule(this) == nullptr) return;
    flow.visitExpression(initValue_);
    flow.recordVariable(initKey_, 1, true, true);
    flow.visitExpression(condition_);
    if (body_ != nullptr) body_->classifyFlow(flow);
    flow.visitExpression(stepValue_);
    flow.recordVariable(stepKey_, 1, true, true);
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

} // namespace VLX
