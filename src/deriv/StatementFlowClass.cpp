// The static/dynamic flow classes of the memory-state analysis over checked statement trees:
// each statement passes a flow context through its expressions and children, which records the
// variables assigned and read on every path.
#include <string>

#include "ast/expr/GenericExpr.h"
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
#include "ast/stmt/WhileStmnt.h"
#include "deriv/FlowContext.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

namespace {

int flowClassFromContext(const FlowContext& flow)
{
    // Class 1 stands for static flow and class 2 for dynamic flow; AssignStmnt::classifyFlow tests
    // for 1 when it decides whether its value must be registered.
    return flow.isStatic() ? 1 : 2;
}

// A ddx operand reads the values of the analog operators in it, directly or through the
// variables it reads, wherever the ddx stands: those operators are referenced, so that each
// keeps a state of its own whose value the derivative code reads (a ddt is then no charge).
void registerDdxOperands(GenericExpr& expression)
{
    ExprCollection found;
    expression.collectMatching(found, [](const GenericExpr& node, const ExprCollection&) {
        return node.asDdxOperator() != nullptr;
    });
    // The cast below relies on the predicate above: each node collected answered asDdxOperator()
    // with a non-null pointer.
    for (GenericExpr* node : found)
        if (GenericExpr* operand = static_cast<ddxOp*>(node)->operand())
            operand->registerDependencies();
}

} // namespace

// --- Static and dynamic flow -----------------------------------------------------------------

void StatementRep::classifyFlow(FlowContext& flow)
{
    flowClass_ = flowClassFromContext(flow);
}

// Targets of other kinds get no assignment record in the flow, though the reads of their value are
// still collected.
static bool isFlowTrackedKind(int kind)
{
    return kind == SymbolReal || kind == SymbolInteger || kind == SymbolString ||
        kind == SymbolGenvar || kind == SymbolRealArray || kind == SymbolIntegerArray;
}

void AssignStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    ModuleRep* module = enclosingModule(this);
    // Without an enclosing module the statement gets its flow class and nothing more: no reads,
    // assignments or dependencies are recorded.
    if (module == nullptr) return;
    if (indices_ != nullptr)
        for (GenericExpr* index : *indices_) flow.visitExpression(index);
    // The reads are gathered before the target is recorded as assigned, so that in x = x + 1 the x
    // on the right is looked up as it stood before this statement.
    std::vector<GenericExpr*> reads;
    flow.collectReads(value_, reads);
    if (isFlowTrackedKind(targetKind_)) flow.recordAssignment(targetKey_, reads);
    // A value may stay unregistered only if all four conditions hold: a real target, no index,
    // static flow and no output variable. The same assignment in dynamic flow, or to an array
    // element, registers its dependencies.
    bool staticRealScalar = targetKind_ == SymbolReal && indices_ == nullptr && flowClass() == 1 &&
        !(targetSymbol_ != nullptr && module->isOutputVariable(targetSymbol_));
    if (!staticRealScalar) value_->registerDependencies();
    // Operands of ddx are registered even when the value as a whole was left out just above.
    if (value_ != nullptr) registerDdxOperands(*value_);
}

void BranchContribStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) return;
    // At any level other than 2, which is what an event block listing only initial steps sets for
    // its body, a contribution turns the module's evaluation optimisation off and leaves the
    // reason with its source line.
    if (flow.analysisLevel() != 2) {
        module->disableEvalOptimisation();
        module->evalOptReasons().push_back("[line " + std::to_string(location().beginLine) +
            "] Branch contribution inside initial static block.");
    }
    flow.visitExpression(value_);
    // In static flow the value is registered only for a branch of type 3; in dynamic flow it is
    // registered whatever the branch.
    if (!flow.isStatic() || (branch_ != nullptr && branch_->branchType() == 3))
        value_->registerDependencies();
    if (value_ != nullptr) registerDdxOperands(*value_);
}

// A branch without else: what the child touched may or may not have happened.
static void recordOneSidedBranch(FlowContext& flow, const FlowContext& child, bool staticCondition)
{
    for (const std::string& name : child.touched()) {
        const FlowContext::VariableRecord* record = child.findVariable(name);
        if (record == nullptr) continue;
        // A variable the child recorded with kind 1 stays 1 under a static condition and becomes 2
        // under any other; one recorded with kind 2 stays 2 in both cases.
        int kind = staticCondition && record->assignKind != 2 ? 1 : 2;
        flow.recordVariableFrom(name, *record, kind, false);
    }
    if (flow.analysisLevel() != 2) return;
    child.forEachPendingRead([&flow](const std::string& name, bool definitelyAssigned) {
        // A read that follows a definite assignment within the child is met there, so only the
        // others are passed on as reads of the enclosing flow.
        if (!definitelyAssigned) flow.noteRead(name, false);
    });
}

void CondStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    if (enclosingModule(this) == nullptr) return;
    flow.visitExpression(condition_);
    condition_->registerDependencies();
    bool independent = condition_->isBiasIndependentGiven(flow);
    // Both parts are needed: a bias-independent condition inside dynamic flow still gives a
    // dynamic branch, and so does a bias-dependent condition inside static flow.
    bool branchStatic = flow.isStatic() && independent;
    FlowContext child(flow, branchStatic);
    if (then_ != nullptr) then_->classifyFlow(child);
    if (else_ == nullptr) {
        // The condition's own independence is passed here, not branchStatic, so the kinds recorded
        // do not depend on whether the enclosing flow is static.
        recordOneSidedBranch(flow, child, independent);
        return;
    }
    // The results of both branches gather in merge and pending and are joined into the flow once
    // both have run. A missing then branch is folded in as a child that touched nothing, which
    // keeps the branch count of 2 right.
    FlowContext::MergeMap merge;
    FlowContext::PendingReads pending;
    flow.foldBranch(child, merge, pending);
    flow.runBranch(else_, merge, pending, branchStatic);
    flow.mergeBranchVariables(merge, 2, independent, pending);
    if (flow.analysisLevel() == 2) flow.noteReadsFrom(pending);
}

void CaseStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    if (enclosingModule(this) == nullptr) return;
    flow.visitExpression(selector_);
    bool independent = selector_->isBiasIndependentGiven(flow);
    if (items_ == nullptr) return;
    FlowContext::MergeMap merge;
    FlowContext::PendingReads pending;
    // Item values are visited in the enclosing flow, while each item's statement runs as a branch
    // of its own, with results that collect in merge and pending until the loop ends.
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
    setFlowClass(flowClassFromContext(flow));
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) return;
    // One event of another kind clears this for the whole block. With an initial step listed
    // beside another event, the module still gets its initial-step flag, but the body is handled
    // as conditional.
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
    // The level has to be set before the body is classified, since contributions in it test the
    // level. The child is then merged whole, without the downgrade to kind 2 that other events get
    // below.
    if (allInitialStep) {
        child.setAnalysisLevel(0);
        body_->classifyFlow(child);
        child.mergeIntoParent();
        return;
    }
    body_->classifyFlow(child);
    // The body runs only when an event fires, so everything it touched is recorded with kind 2,
    // whatever kind the child gave it.
    for (const std::string& name : child.touched()) flow.recordVariable(name, 2, false, false);
    if (flow.analysisLevel() != 2) return;
    child.forEachPendingRead([&flow](const std::string& name, bool definitelyAssigned) {
        if (!definitelyAssigned) flow.noteRead(name, false);
    });
}

void ForStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    // The unrolled statements stand in for the loop: its initial value, condition and step are not
    // visited here.
    if (unrolled_ != nullptr) {
        unrolled_->classifyFlow(flow);
        return;
    }
    if (enclosingModule(this) == nullptr) return;
    // The order follows one iteration. The loop variable is recorded after its initial value is
    // visited and before the condition, so that the condition and the body find it assigned.
    flow.visitExpression(initValue_);
    flow.recordVariable(initKey_, 1, true, true);
    flow.visitExpression(condition_);
    if (body_ != nullptr) body_->classifyFlow(flow);
    flow.visitExpression(stepValue_);
    flow.recordVariable(stepKey_, 1, true, true);
}

void WhileStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    if (enclosingModule(this) == nullptr) return;
    flow.visitExpression(condition_);
    // The body is classified once and in the enclosing flow itself, with no child context, so what
    // it records goes straight into that flow.
    if (body_ != nullptr) body_->classifyFlow(flow);
}

void RepeatStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    if (enclosingModule(this) == nullptr) return;
    flow.visitExpression(count_);
    if (body_ != nullptr) body_->classifyFlow(flow);
}

void SequenceBlock::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    if (enclosingModule(this) == nullptr) return;
    // The statements share one flow and are taken in source order, so each one sees the
    // assignments recorded by those before it.
    for (StatementRep* statement : statements())
        if (statement != nullptr) statement->classifyFlow(flow);
}

} // namespace VLX
