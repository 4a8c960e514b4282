// The data flow of sequential blocks: the static/dynamic flow class it takes, the dependency states it
// passes on and the definitions that reach its reads.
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
#include "deriv/FlowContext.h"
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

VarDepState* SequenceBlock::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* state = entry;
    for (StatementRep* statement : statements())
        if (statement != nullptr) state = statement->propagateDependencies(state);
    setOutputState(state);
    return state;
}

void SequenceBlock::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    for (StatementRep* statement : statements())
        if (statement != nullptr) statement->trackDefinitions(table, pass);
}

void SequenceBlock::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    if (enclosingModule(this) == nullptr) return;
    for (StatementRep* statement : statements())
        if (statement != nullptr) statement->classifyFlow(flow);
}

} // namespace VLX
