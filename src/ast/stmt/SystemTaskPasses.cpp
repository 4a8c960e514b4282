// What the system tasks do in the statement passes: the context checks in modules and analog
// functions, the expression scan, the usage-mask pass and the copies that genvar unrolling
// makes.
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/SymbolicIdentifier.h"
#include "ast/stmt/AssignableVariable.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/SystemTaskUse.h"
#include "driver/CompilerError.h"
#include "driver/MessageCatalogue.h"

namespace VLX {

namespace {

// This is the first mask that the propagateFlags methods below hand to propagateDependencyFlags: 1
// + 2 + 4 + 8 + 16 = 31.
constexpr unsigned kTaskEvalBits = 31; // bits 0 to 4 of usage mask 1
// 32 + 64 + 128 + 256 + 512 = 992. Only SystemTask::propagateFlags passes this mask; the overrides
// below pass 0 in its place, so a task that needs the output bits must not take over their form.
constexpr unsigned kTaskOutputBits = 992; // bits 5 to 9 of usage mask 2

// Chooses the binding call by context and names the task as the statement that holds the
// expression. The module and function checks differ in the inFunction value they send here, which
// lets the shared helpers serve both.
void bindTaskExpression(
    GenericExpr* expression, StatementRep* statement, TopItem* owner, bool inFunction)
{
    // Optional expressions, such as the exit code of a FatalTask, can therefore be passed without
    // a test at the call.
    if (expression == nullptr) return;
    if (inFunction)
        expression->bindInAnalogFunction(statement, owner);
    else
        expression->bindInModule(statement, owner);
}

} // namespace

// --- Every task ------------------------------------------------------------------------------

void SystemTask::bindWorking(TopItem* owner, bool inFunction)
{
    // An empty slot in the working list is passed over by the null test in bindTaskExpression.
    for (GenericExpr* argument : working_) bindTaskExpression(argument, this, owner, inFunction);
}

// The context check is called on the argument itself, so empty slots need their own test here.
void SystemTask::scanExpressions(ModuleRep* /*module*/)
{
    for (GenericExpr* argument : working_)
        if (argument != nullptr) argument->checkStatementContext(this);
}

// Hands on both masks for each working argument. Tasks that evaluate expressions but carry no
// output bits override this and pass 0 as the second mask.
void SystemTask::propagateFlags()
{
    for (GenericExpr* argument : working_)
        propagateDependencyFlags(argument, outStateTable(), kTaskEvalBits, kTaskOutputBits);
}

// Closes the cloneSubstituted methods below. It sets nothing but the parent, so whatever else
// tells one task from another, such as a kind or a request name, must already have gone through
// the constructor.
StatementRep* SystemTask::finishCopy(SystemTask* copy) const
{
    copy->setParent(parent());
    return copy;
}

// --- Message tasks ---------------------------------------------------------------------------

void StrobeTaskBase::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    // The statement is attached before its arguments are bound, because binding hands this
    // statement to each of them as their context.
    attach(owner, parent);
    bindWorking(owner, false);
    markTaskUse(*this, owner, false);
}

// Same steps as in a module, but the arguments are bound by the function rules and the use mark is
// raised with inFunction set.
void StrobeTaskBase::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindWorking(owner, true);
    markTaskUse(*this, owner, true);
}

// The zero second mask keeps the output bits out of the message arguments, unlike the base
// version.
void StrobeTaskBase::propagateFlags()
{
    for (GenericExpr* argument : workingArguments())
        propagateDependencyFlags(argument, outStateTable(), kTaskEvalBits, 0);
}

// The copy is built from the parsed arguments, with the map applied to them, and not from the
// working list. prepareArguments must then run on the copy, as the later passes read what was
// prepared.
StatementRep* StrobeTask::cloneSubstituted(const SubstitutionMap& map) const
{
    auto* copy =
        new StrobeTask(context(), cloneExprList(&parsedArguments(), map), location(), kind_);
    copy->prepareArguments(context(), location());
    return finishCopy(copy);
}

// The descriptor is kept apart from the message arguments and bound here. It must be present:
// bindTaskExpression would accept null, but the type test that follows reads it directly.
void FileStrobeTask::checkDescriptor(TopItem* owner, bool inFunction)
{
    bindTaskExpression(descriptor_, this, owner, inFunction);
    if (descriptor_->valueType() != ValueInteger)
        raiseCompileError(location(), VLX_MSG(FileDescriptorInteger));
}

void FileStrobeTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    // The base check attaches the statement, which the descriptor's binding relies on, so it has
    // to come first.
    StrobeTaskBase::checkInModule(owner, parent, guard);
    checkDescriptor(owner, false);
}

void FileStrobeTask::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    StrobeTaskBase::checkInAnalogFunction(owner, parent, guard);
    checkDescriptor(owner, true);
}

void FileStrobeTask::propagateFlags()
{
    propagateDependencyFlags(descriptor_, outStateTable(), kTaskEvalBits, 0);
}

StatementRep* FileStrobeTask::cloneSubstituted(const SubstitutionMap& map) const
{
    // The kind is handed on because this one class serves more than one kind of task; a copy
    // without it could not tell which it is.
    auto* copy =
        new FileStrobeTask(context(), cloneExprList(&parsedArguments(), map), location(), kind());
    copy->prepareArguments(context(), location());
    return finishCopy(copy);
}

// Two things are required of the target: it can be assigned, and it is a string. A string
// expression that is no variable fails the first test, an integer variable the second. The type is
// not asked for when the first test already fails.
void StringStrobeTask::checkTarget(TopItem* owner, bool inFunction)
{
    bindTaskExpression(target_, this, owner, inFunction);
    if (!isAssignableVariableExpr(target_) || target_->valueType() != ValueString)
        raiseCompileError(location(), VLX_MSG(SwriteCallRequiresString));
}

void StringStrobeTask::checkInModule(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    // The target is checked after the base check has attached the statement and bound the message
    // arguments.
    StrobeTaskBase::checkInModule(owner, parent, guard);
    checkTarget(owner, false);
}

void StringStrobeTask::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    StrobeTaskBase::checkInAnalogFunction(owner, parent, guard);
    checkTarget(owner, true);
}

StatementRep* StringWriteTask::cloneSubstituted(const SubstitutionMap& map) const
{
    auto* copy = new StringWriteTask(context(), cloneExprList(&parsedArguments(), map), location());
    copy->prepareArguments(context(), location());
    return finishCopy(copy);
}

StatementRep* StringFormatTask::cloneSubstituted(const SubstitutionMap& map) const
{
    auto* copy =
        new StringFormatTask(context(), cloneExprList(&parsedArguments(), map), location());
    copy->prepareArguments(context(), location());
    return finishCopy(copy);
}

void FatalTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    StrobeTaskBase::checkInModule(owner, parent, guard);
    // The exit code is optional. Without one this call does nothing, and the task is checked like
    // any other message task.
    bindTaskExpression(exitCode_, this, owner, false);
}

void FatalTask::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard* guard)
{
    StrobeTaskBase::checkInAnalogFunction(owner, parent, guard);
    bindTaskExpression(exitCode_, this, owner, true);
}

StatementRep* FatalTask::cloneSubstituted(const SubstitutionMap& map) const
{
    auto* copy = new FatalTask(context(), cloneExprList(&parsedArguments(), map), location());
    copy->prepareArguments(context(), location());
    return finishCopy(copy);
}

// --- File tasks ------------------------------------------------------------------------------

void FileCloseTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindWorking(owner, false);
    // The type is read after binding, and the use mark is raised only after this test.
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

StatementRep* FileCloseTask::cloneSubstituted(const SubstitutionMap& map) const
{
    // Unlike the message tasks, this copy needs no prepareArguments call after construction.
    return finishCopy(
        new FileCloseTask(context(), cloneExprList(&parsedArguments(), map), location()));
}

void FileFlushTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindWorking(owner, false);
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

StatementRep* FileFlushTask::cloneSubstituted(const SubstitutionMap& map) const
{
    return finishCopy(
        new FileFlushTask(context(), cloneExprList(&parsedArguments(), map), location()));
}

// --- Simulator requests ----------------------------------------------------------------------

void BoundStepTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindTaskExpression(step(), this, owner, false);
    // Only a string is refused here, so an integer step and a real step both pass.
    if (step()->valueType() == ValueString)
        raiseCompileError(location(), VLX_MSG(BoundStepDoesNot));
}

// The task is refused in an analog function whatever its argument is, so the step is not bound
// first. Attaching still comes before the error.
void BoundStepTask::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(BoundStepTaskMay));
}

StatementRep* BoundStepTask::cloneSubstituted(const SubstitutionMap& map) const
{
    return finishCopy(
        new BoundStepTask(context(), cloneExprList(&parsedArguments(), map), location()));
}

// Shared by both contexts. A real degree is refused in either one and reported at the degree's own
// location; a string is refused in modules and reported at the task's location.
void DiscontinuityTask::checkDegree(TopItem* owner, bool inFunction)
{
    GenericExpr* value = degree();
    // The degree may be left out, and then there is nothing to bind or test.
    if (value == nullptr) return;
    bindTaskExpression(value, this, owner, inFunction);
    if (value->valueType() == ValueReal)
        raiseCompileError(value->location(), VLX_MSG(ArgumentDiscontinuityIntegerValued));
    if (!inFunction && value->valueType() == ValueString)
        raiseCompileError(location(), VLX_MSG(DiscontinuityDoesNotAccept));
}

void DiscontinuityTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkDegree(owner, false);
}

void DiscontinuityTask::checkInAnalogFunction(
    TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkDegree(owner, true);
}

StatementRep* DiscontinuityTask::cloneSubstituted(const SubstitutionMap& map) const
{
    return finishCopy(
        new DiscontinuityTask(context(), cloneExprList(&parsedArguments(), map), location()));
}

void RequestTask::checkCode(TopItem* owner, bool inFunction)
{
    bindWorking(owner, inFunction);
    // The test rests on the order of the value types: every type placed after ValueInteger is
    // refused. Reordering them or adding one changes what passes here. The request name goes into
    // the message, since one class stands for several requests.
    if (code()->valueType() > ValueInteger)
        raiseCompileError(location(), VLX_MSG(ArgumentIntegerValued), requestName_);
}

void RequestTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkCode(owner, false);
}

void RequestTask::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    checkCode(owner, true);
}

StatementRep* RequestTask::cloneSubstituted(const SubstitutionMap& map) const
{
    // The name is handed on so that an error raised for the copy still tells which request it was.
    return finishCopy(new RequestTask(
        context(), cloneExprList(&parsedArguments(), map), location(), requestName_));
}

// --- Scans and gets --------------------------------------------------------------------------

void ScanTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // The call expression is bound as a whole, in place of the working arguments that other tasks
    // bind one by one.
    bindTaskExpression(call_, this, owner, false);
}

void ScanTask::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindTaskExpression(call_, this, owner, true);
}

// Follows the binding: the call is the one expression passed on, with no output bits of its own
// from this statement.
void ScanTask::propagateFlags()
{
    propagateDependencyFlags(call_, outStateTable(), kTaskEvalBits, 0);
}

void FileGetsTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindTaskExpression(call_, this, owner, false);
}

void FileGetsTask::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindTaskExpression(call_, this, owner, true);
}

// Works as in ScanTask, with the call as the only expression and an empty output mask.
void FileGetsTask::propagateFlags()
{
    propagateDependencyFlags(call_, outStateTable(), kTaskEvalBits, 0);
}

} // namespace VLX
