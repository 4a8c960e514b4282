// How system tasks check in a module or an analog function: their arguments bound there, and
// the mark a task leaves on the module and on the analog function it lies in.
#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/ModuleCallExpansionSteps.h"
#include "ast/stmt/StatementRep.h"
#include "ast/stmt/SystemTask.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "module/AssignableVariable.h"
#include "module/ModuleRep.h"

namespace VLX {

namespace {

// Raises the module's system-task use for the task; in an analog function the function is
// marked as well.
void markTaskUse(StatementRep& task, TopItem* owner, bool inFunction)
{
    // The module is looked up from the task, because the owner may be an analog function. The
    // callers attach the task before they come here. When no module is found, its mark is left
    // out, but the function can still be marked below.
    if (ModuleRep* module = enclosingModule(&task)) module->markSystemTaskUse(task.inInitialStep());
    if (!inFunction) return;
    if (auto* function = dynamic_cast<AnalogFunctionSpec*>(owner)) function->markHasSystemTask();
}

} // namespace

// The common part of the module checks in the strobe family: attach, bind the working arguments,
// then mark the module. The derived tasks run it first and add the check of their own extra
// operand.
void StrobeTaskBase::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindWorking(owner, false);
    markTaskUse(*this, owner, false);
}

// Follows the same order as the module check, but the true flag makes the arguments bind as in a
// function and lets the owning function be marked too.
void StrobeTaskBase::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindWorking(owner, true);
    markTaskUse(*this, owner, true);
}

void FileStrobeTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    // The base check has to come first, since it attaches the task that the descriptor check then
    // works on.
    StrobeTaskBase::checkInModule(owner, parent, guard);
    checkDescriptor(owner, false);
}

void FileStrobeTask::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    StrobeTaskBase::checkInAnalogFunction(owner, parent, guard);
    checkDescriptor(owner, true);
}

void StringStrobeTask::checkTarget(TopItem* owner, bool inFunction)
{
    // The target is bound before it is tested, because both tests ask about the bound expression.
    // Both must hold: an integer variable can be assigned but has the wrong type, and a string
    // constant has the right type but cannot be assigned.
    bindTaskExpression(target_, this, owner, inFunction);
    if (!isAssignableVariableExpr(target_) || target_->valueType() != ValueString)
        raiseCompileError(location(), VLX_MSG(SwriteCallRequiresString));
}

void StringStrobeTask::checkInModule(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    StrobeTaskBase::checkInModule(owner, parent, guard);
    checkTarget(owner, false);
}

void StringStrobeTask::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    StrobeTaskBase::checkInAnalogFunction(owner, parent, guard);
    checkTarget(owner, true);
}

void FatalTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    StrobeTaskBase::checkInModule(owner, parent, guard);
    // The exit code is bound here in a step of its own, after the base check has attached the task
    // that serves as its parent.
    bindTaskExpression(exitCode_, this, owner, false);
}

void FatalTask::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    StrobeTaskBase::checkInAnalogFunction(owner, parent, guard);
    bindTaskExpression(exitCode_, this, owner, true);
}

void FileCloseTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindWorking(owner, false);
    // The value type is read after the arguments are bound, when a name in the descriptor has been
    // resolved. A refused descriptor raises the error before the module is marked.
    if (descriptor()->valueType() != ValueInteger)
        raiseCompileError(location(), VLX_MSG(ArgumentFcloseIntegerExpression));
    markTaskUse(*this, owner, false);
}

void FileCloseTask::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindWorking(owner, true);
    markTaskUse(*this, owner, true);
}

void FileFlushTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindWorking(owner, false);
    // As with closing a file, the type test sits between binding and marking, so both orders
    // matter here.
    if (descriptor()->valueType() != ValueInteger)
        raiseCompileError(location(), VLX_MSG(ArgumentFflushIntegerExpression));
    markTaskUse(*this, owner, false);
}

void FileFlushTask::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindWorking(owner, true);
    markTaskUse(*this, owner, true);
}

StatementRep* SystemTask::expandCallsInModule(ModuleRep* module, bool& keep)
{
    // Set before the calls are gathered, so the caller gets true whether the task itself or a
    // block around it is returned.
    keep = true;
    CallList calls;
    for (GenericExpr* argument : workingArguments()) gatherCalls(argument, *this, module, calls);
    // The calls of all arguments share one list, so two arguments with one call each give a single
    // block with both calls. Without calls no block is built and the task stands for itself.
    return calls.empty() ? this : wrapInModuleExpansionBlock(calls, this, module, false);
}

} // namespace VLX
