// Inline expansion of analog-function and table-model calls: a statement whose expressions hold
// such calls is replaced by a block that runs the calls' set-up statements first; in module code
// old-style generate statements expand.
#include "ast/expr/ExprActions.h"
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CaseStmnt.h"
#include "ast/stmt/CondStmnt.h"
#include "ast/stmt/EventBlockStmnt.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/ForStmnt.h"
#include "ast/stmt/GenerateStubStmnt.h"
#include "ast/stmt/ModuleCallExpansionSteps.h"
#include "ast/stmt/RepeatStmnt.h"
#include "ast/stmt/SequenceBlock.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/UnrollGenerate.h"
#include "ast/stmt/WhileStmnt.h"

namespace VLX {

void gatherCalls(
    GenericExpr* expression, StatementRep& statement, ModuleRep* module, CallList& calls)
{
    if (expression == nullptr) return;
    GatherExpandFuncCall gather(calls, &statement, module);
    expression->applyPostOrder(gather);
}

namespace {

// The child rule: a replaced child that is no longer kept is deleted; the slot takes the
// result.
template <typename Expand>
void expandChild(StatementRep*& slot, Expand expand)
{
    if (slot == nullptr) return;
    bool keep = false;
    StatementRep* result = expand(*slot, keep);
    if (result != slot && !keep) delete slot;
    slot = result;
}

void expandChildInFunction(StatementRep*& slot, AnalogFunctionSpec* function)
{
    expandChild(slot, [&](StatementRep& child, bool& keep) {
        return child.expandCallsInFunction(function, keep);
    });
}

// An `if` or `case` whose condition or selector holds calls: the set-ups first, then the
// statement, without markers.
StatementRep* hoistInFunction(
    const CallList& calls, StatementRep& statement, AnalogFunctionSpec* function)
{
    if (calls.empty()) return &statement;
    return wrapInExpansionBlock(calls, &statement, function, false);
}

} // namespace

void expandChildInModule(StatementRep*& slot, ModuleRep* module)
{
    expandChild(slot,
        [&](StatementRep& child, bool& keep) { return child.expandCallsInModule(module, keep); });
}

StatementRep* hoistInModule(const CallList& calls, StatementRep& statement, ModuleRep* module)
{
    if (calls.empty()) return &statement;
    return wrapInModuleExpansionBlock(calls, &statement, module, false);
}

// --- Drivers and the statements that keep their calls ----------------------------------------

StatementRep* StatementRep::expandCallsInFunction(AnalogFunctionSpec*, bool& keep)
{
    keep = true;
    return this;
}

StatementRep* StatementRep::expandCallsInModule(ModuleRep*, bool& keep)
{
    keep = true;
    return this;
}

StatementRep* StatementRep::applyFunctionCallExpansion(AnalogFunctionSpec* function)
{
    bool keep = false;
    StatementRep* result = expandCallsInFunction(function, keep);
    if (result != this && !keep) delete this;
    return result;
}

StatementRep* StatementRep::applyCallExpansion(ModuleRep* module)
{
    bool keep = false;
    StatementRep* result = expandCallsInModule(module, keep);
    if (result != this && !keep) delete this;
    return result;
}

// --- Assignments, contributions and system tasks ---------------------------------------------

StatementRep* AssignStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    CallList calls;
    gatherCalls(value_, *this, enclosingModule(function), calls);
    return calls.empty() ? this : wrapInExpansionBlock(calls, this, function, true);
}

StatementRep* AssignStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    CallList calls;
    gatherCalls(value_, *this, module, calls);
    return calls.empty() ? this : wrapInModuleExpansionBlock(calls, this, module, true);
}

StatementRep* BranchContribStmnt::expandCallsInFunction(AnalogFunctionSpec*, bool& keep)
{
    keep = true;
    return this;
}

StatementRep* BranchContribStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    CallList calls;
    gatherCalls(value_, *this, module, calls);
    if (calls.empty()) return this;
    setMarked();
    return wrapInModuleExpansionBlock(calls, this, module, true);
}

StatementRep* SystemTask::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    CallList calls;
    for (GenericExpr* argument : workingArguments())
        gatherCalls(argument, *this, enclosingModule(function), calls);
    return calls.empty() ? this : wrapInExpansionBlock(calls, this, function, false);
}

StatementRep* SystemTask::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    CallList calls;
    for (GenericExpr* argument : workingArguments()) gatherCalls(argument, *this, module, calls);
    return calls.empty() ? this : wrapInModuleExpansionBlock(calls, this, module, false);
}

// --- Control statements ----------------------------------------------------------------------

StatementRep* CaseStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    if (items_ != nullptr)
        for (CaseItem* item : *items_)
            if (item != nullptr) {
                expandChildInFunction(item->statement, function);
                adopt(item->statement);
            }
    CallList calls;
    gatherCalls(selector_, *this, enclosingModule(function), calls);
    return hoistInFunction(calls, *this, function);
}

StatementRep* CaseStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    if (items_ != nullptr)
        for (CaseItem* item : *items_)
            if (item != nullptr) {
                expandChildInModule(item->statement, module);
                adopt(item->statement);
            }
    CallList calls;
    gatherCalls(selector_, *this, module, calls);
    return hoistInModule(calls, *this, module);
}

StatementRep* CondStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    expandChildInFunction(then_, function);
    expandChildInFunction(else_, function);
    adopt(then_);
    adopt(else_);
    CallList calls;
    gatherCalls(condition_, *this, enclosingModule(function), calls);
    return hoistInFunction(calls, *this, function);
}

StatementRep* ForStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    expandChildInFunction(body_, function);
    adopt(body_);
    return this;
}

StatementRep* ForStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    expandChildInModule(body_, module);
    adopt(body_);
    return this;
}

StatementRep* WhileStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    expandChildInFunction(body_, function);
    adopt(body_);
    return this;
}

StatementRep* WhileStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    expandChildInModule(body_, module);
    adopt(body_);
    return this;
}

StatementRep* RepeatStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    expandChildInFunction(body_, function);
    adopt(body_);
    return this;
}

StatementRep* RepeatStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    expandChildInModule(body_, module);
    adopt(body_);
    return this;
}

StatementRep* SequenceBlock::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    for (StatementRep*& statement : *statements_) {
        expandChildInFunction(statement, function);
        adopt(statement);
    }
    return this;
}

StatementRep* SequenceBlock::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    for (StatementRep*& statement : *statements_) {
        expandChildInModule(statement, module);
        adopt(statement);
    }
    return this;
}

StatementRep* EventBlockStmnt::expandCallsInFunction(AnalogFunctionSpec*, bool& keep)
{
    keep = true;
    return this;
}

StatementRep* EventBlockStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    keep = true;
    expandChildInModule(body_, module);
    adopt(body_);
    return this;
}

// --- Old-style generate statements -----------------------------------------------------------

namespace {

// The block of the body's copies that replaces the stub. The stub keeps its bounds and body,
// of which the expansion takes nothing, so the caller releases the replaced stub once: the
// keep flag is cleared.
StatementRep* expandOldStyleGenerate(GenerateStubStmnt& stub, ModuleRep* module, bool& keep)
{
    StatementRep* expansion = expandGenerateStatement(stub.context(), stub.indexName(),
        stub.start(), stub.stop(), stub.step(), stub.body(), module);
    keep = false;
    return expansion;
}

} // namespace

StatementRep* GenerateStubStmnt::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    if (body_ != nullptr) {
        StatementRep* old = body_;
        StatementRep* result = old->expandCallsInFunction(function, keep);
        // The stub takes the new body before the old one goes, so it never holds a freed body.
        body_ = result;
        if (result != old && !keep) delete old;
        adopt(body_);
    }
    return expandOldStyleGenerate(*this, enclosingModule(function), keep);
}

StatementRep* GenerateStubStmnt::expandCallsInModule(ModuleRep* module, bool& keep)
{
    if (body_ != nullptr) {
        StatementRep* old = body_;
        StatementRep* result = old->expandCallsInModule(module, keep);
        body_ = result;
        if (result != old && !keep) delete old;
        adopt(body_);
    }
    return expandOldStyleGenerate(*this, module, keep);
}

} // namespace VLX
