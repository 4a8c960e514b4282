// The data flow of event blocks: the static/dynamic flow class it takes, the dependency states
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
#include "deriv/FlowContext.h"
#include "deriv/stmt/StatementInvariance.h"
#include "deriv/VarDefTable.h"
#include "deriv/VarDepState.h"
#include "deriv/stmt/StatementFlowSteps.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/TreeHost.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

// Carries the flow passes through a body that runs only when one of its events fires. Each pass
// therefore treats the body as optional: its dependency state is merged with the entry state, and
// its definitions are walked as a single alternative. Classification also tells bodies run purely
// at the initial step from the others.
VarDepState* EventBlockStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* result = body_ != nullptr
        ? mergeDependencyStates(*this, body_->propagateDependencies(entry), entry)
        : entry;
    setOutputState(result);
    return result;
}

void EventBlockStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    if (body_ == nullptr) return;
    table.walkAlternatives(1, true, [&](size_t) { body_->trackDefinitions(table, pass); });
}

void EventBlockStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) return;
    bool allInitialStep = true;
    for (Event* event : *events_) {
        if (event == nullptr) continue;
        if (event->isInitialStepInDc())
            module->setHasInitialStepDcEvent();
        else
            allInitialStep = false;
        // Arguments are visited in the surrounding flow and before the body is tested, so they
        // register their unknowns even for an event block without a body.
        for (GenericExpr* argument : event->argumentExpressions()) {
            if (argument == nullptr) continue;
            argument->registerDependencies();
            flow.visitExpression(argument);
        }
    }
    if (body_ == nullptr) return;
    // The body is never static, whatever the surrounding flow is.
    FlowContext child(flow, false);
    if (allInitialStep) {
        // The level must be set before the body is classified, because statements read it: a
        // contribution that finds a level other than 2 disables the module's eval optimisation.
        // One event of another kind in the list is enough to skip this path.
        child.setAnalysisLevel(0);
        body_->classifyFlow(child);
        child.mergeIntoParent();
        return;
    }
    body_->classifyFlow(child);
    flow.foldEventBody(child);
}

void EventBlockStmnt::registerInvariance()
{
    if (invarianceBlockCache(*this) != nullptr) registerChildInvariance(body_);
}

} // namespace VLX
