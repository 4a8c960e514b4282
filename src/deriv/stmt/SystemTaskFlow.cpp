// What the system tasks do in the data-flow passes: the static/dynamic flow classification of
// the memory-state analysis and the reaching definitions; their cacheable context and the
// variables a scan files with the block cache.
#include <cstddef>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/SystemTask.h"
#include "deriv/BlockCache.h"
#include "deriv/FlowContext.h"
#include "deriv/stmt/StatementInvariance.h"
#include "deriv/VarDefTable.h"
#include "deriv/stmt/StatementFlowSteps.h"
#include "functions/FileCall.h"
#include "functions/ScanCall.h"
#include "module/ModuleRep.h"

namespace VLX {

VarDepState* ScanTask::propagateDependencies(VarDepState* entry)
{
    setInputState(entry);
    VarDepState* state = cloneDependencyState(*this, entry);
    defineWrittenVariables(call_, *state, context());
    setOutputState(state);
    return state;
}

namespace {

// The variable an identifier argument of a scan names; none for other expressions.
const SymbolicIdentifier* scanTaskVariableArgument(const GenericExpr* expression)
{
    auto* identifier = exprAs<const SymbolicIdentifier>(expression);
    return identifier != nullptr && !identifier->isParameterKind() ? identifier : nullptr;
}

} // namespace

void SystemTask::visitWorking(FlowContext& flow)
{
    for (GenericExpr* argument : working_) {
        if (argument == nullptr) continue;
        flow.visitExpression(argument);
        argument->registerDependencies();
    }
}

void SystemTask::classifyFlow(FlowContext& flow)
{
    StatementRep::classifyFlow(flow);
    visitWorking(flow);
}

void SystemTask::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
}

void FileStrobeTask::classifyFlow(FlowContext& flow)
{
    StatementRep::classifyFlow(flow);
    descriptor_->checkInitialStaticBlock(flow);
    visitWorking(flow);
}

void StringStrobeTask::classifyFlow(FlowContext& flow)
{
    StatementRep::classifyFlow(flow);
    if (auto* target = exprAs<SymbolicIdentifier>(target_))
        flow.recordAssignmentNoDeps(target->resolvedName());
    visitWorking(flow);
}

void FatalTask::classifyFlow(FlowContext& flow)
{
    StatementRep::classifyFlow(flow);
    if (exitCode_ != nullptr) exitCode_->checkInitialStaticBlock(flow);
    visitWorking(flow);
}

void ScanTask::classifyFlow(FlowContext& flow)
{
    StatementRep::classifyFlow(flow);
    ModuleRep* module = enclosingModule(this);
    const ExprList& arguments = workingArguments();
    // A scan of a literal reads every argument and writes none.
    auto* scan = dynamic_cast<SysCall_scanf*>(call_);
    const bool literal = scan != nullptr && scan->variant() == SysCall_scanf::LiteralStringScan;
    const size_t reads = literal ? arguments.size() : 2;
    for (size_t position = 0; position < reads && position < arguments.size(); ++position)
        flow.visitExpression(arguments[position]);
    for (size_t position = reads; position < arguments.size(); ++position) {
        const SymbolicIdentifier* variable = scanTaskVariableArgument(arguments[position]);
        if (variable == nullptr || flow.findVariable(variable->key()) != nullptr) continue;
        flow.addMemoryState(variable->key());
        // The module keeps the value from one evaluation to the next.
        if (module != nullptr) module->addMemoryState(variable->key());
    }
}

void ScanTask::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    table.recordExprTargets(call_, this);
}

void FileGetsTask::classifyFlow(FlowContext& flow)
{
    StatementRep::classifyFlow(flow);
    // The call records its target; the descriptor is read.
    if (auto* gets = dynamic_cast<SysCall_fgets*>(call_)) flow.visitExpression(gets->fdArg());
    flow.visitExpression(call_);
}

void FileGetsTask::trackDefinitions(VarDefTable& table, int pass)
{
    recordReads(table, pass);
    table.recordExprTargets(call_, this);
}

bool SystemTask::isCacheableContext() const
{
    return isCacheableParent(*this);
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
