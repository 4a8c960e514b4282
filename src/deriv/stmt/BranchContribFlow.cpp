// The data flow of contributions: the static/dynamic flow class it takes, the dependency states
// it passes on, the definitions that reach its reads and the operators its value marks
// referenced; their invariance for the block cache.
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
#include "deriv/BlockCache.h"
#include "deriv/FlowContext.h"
#include "deriv/stmt/StatementInvariance.h"
#include "deriv/VarDefTable.h"
#include "deriv/VarDepState.h"
#include "deriv/stmt/StatementFlowSteps.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/Branch.h"
#include "module/ModuleRep.h"
#include "module/SymbolKind.h"

namespace VLX {

void BranchContribStmnt::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
}

void BranchContribStmnt::classifyFlow(FlowContext& flow)
{
    setFlowClass(flowClassFromContext(flow));
    ModuleRep* module = enclosingModule(this);
    if (module == nullptr) return;
    if (flow.analysisLevel() != 2) {
        module->disableEvalOptimisation();
        module->evalOptReasons().push_back("[line " + std::to_string(location().beginLine) +
            "] Branch contribution inside initial static block.");
    }
    flow.visitExpression(value_);
    if (!flow.isStatic() || (branch_ != nullptr && branch_->branchType() == 3))
        value_->registerDependencies();
    if (value_ != nullptr) registerDdxOperands(*value_);
}

// The module's expression scan: the operators the value reads are marked referenced from its
// unknowns, then the value is checked against the statement.
void BranchContribStmnt::scanExpressions(ModuleRep* module)
{
    if (value_ == nullptr) return;
    for (const auto& [name, level] : value_->dependencyLevels())
        if (name.size() > 3 && name.compare(0, 3, "_op") == 0)
            module->markOperatorReferenced(name, level == 1);
    value_->checkStatementContext(this);
}

void BranchContribStmnt::registerInvariance()
{
    if (BlockCache* cache = invarianceBlockCache(*this)) recordInvariantWrites(*cache, value_);
}

} // namespace VLX
