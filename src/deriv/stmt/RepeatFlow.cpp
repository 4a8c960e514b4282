// The data flow of repeat loops: the static/dynamic flow class it takes, the dependency states
// it passes on and the definitions that reach its reads; their invariance for the block cache.
#include "ast/expr/GenericExpr.h"
#include "ast/expr/SelectList.h"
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

// The state handed back is the settled loop head itself, not a copy; without a body it is the very
// state passed in.
VarDepState* RepeatStmnt::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* head = dependencyLoopHead(*this, body_, entry);
    setOutputState(head);
    return head;
}

void RepeatStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    // The count reads only what reaches the loop on entry, so this comes before the settling,
    // which adds the body's definitions to the same table.
    recordReads(table, pass);
    // Needed on a dry walk too, where recordReads returns at once, and kept out of the repeated
    // pass below.
    table.recordExprTargets(count_, this);
    if (body_ == nullptr) return;
    // The body must get walk, not pass: walk is -1 on a dry walk even when pass is 0 or more.
    settleLoopDefinitions(*this, table, pass,
        [this](VarDefTable& path, int walk) { body_->trackDefinitions(path, walk); });
}

void RepeatStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    // Outside a module only the loop's own class is set; the body's statements are not reached.
    if (enclosingModule(this) == nullptr) return;
    flow.visitExpression(count_);
    if (body_ != nullptr) body_->classifyFlow(flow);
}

void RepeatStmnt::registerInvariance()
{
    BlockCache* cache = invarianceBlockCache(*this);
    // Without an enabled cache the body is not descended into either.
    if (cache == nullptr) return;
    recordInvariantWrites(*cache, count_);
    registerChildInvariance(body_);
}

} // namespace VLX
