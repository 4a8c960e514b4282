// The data flow of sequential blocks: the static/dynamic flow class it takes, the dependency
// states it passes on and the definitions that reach its reads; their cacheable context and
// invariance, and the runs of invariant statements they file with the block cache.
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

bool SequenceBlock::isCacheableContext() const
{
    return rememberedInvariance(invarianceMemo_, CacheableContext, *this, isCacheableParent);
}

bool SequenceBlock::isInvariant() const
{
    return isCacheableContext() && isInvariantBelowCacheable();
}

bool SequenceBlock::isInvariantBelowCacheable() const
{
    return rememberedInvariance(
        invarianceMemo_, InvariantBelowCacheable, *this, [](const StatementRep& block) {
            for (StatementRep* statement : static_cast<const SequenceBlock&>(block).statements())
                if (!isInvariantChild(block, statement)) return false;
            return true;
        });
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

} // namespace VLX
