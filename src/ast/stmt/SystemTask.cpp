// The system-task statements: construction and argument checks; what the tasks do in the
// statement passes (context checks, the expression scan, call expansion, the usage-mask pass and
// the copies that genvar unrolling makes) and their debug text. The factory is in
// functions/SystemTaskCreation.cpp; the context checks that mark the module's system-task use
// are in module/stmt/SystemTaskInModule.cpp.
#include "ast/stmt/SystemTask.h"
#include "ast/stmt/StatementVisitor.h"

#include <cstring>
#include <string>

#include "ast/expr/GenericExpr.h"
#include "ast/expr/IntegerConst.h"
#include "ast/expr/StringConst.h"
#include "ast/stmt/AnalogFunctionSpec.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/BranchContribStmnt.h"
#include "ast/stmt/CallExpansion.h"
#include "ast/stmt/Event.h"
#include "ast/stmt/ExpandedSequenceBlock.h"
#include "ast/stmt/ModuleCallExpansionSteps.h"
#include "ast/stmt/StatementDebugText.h"
#include "ast/stmt/StatementFlow.h"
#include "ast/stmt/UnrollGenerate.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"

namespace VLX {

// Turns parsed argument lists into task statements that have passed their argument checks, then
// binds, scans, flags and copies them. Most tasks hold two lists of the same expression pointers:
// the parsed list, which owns them and stays whole, and the working list, from which some tasks
// take their first argument. Message tasks need prepareArguments after construction, before their
// working list is used. A context check attaches the task, binds its expressions and only then
// tests their types. A copy runs the constructor again on a substituted clone of the parsed list,
// so it splits the arguments the same way.
bool SystemTask::accept(StatementVisitor& visitor)
{
    return visitor.filter(*this) && visitor.enterSystemTask(*this) &&
        visitor.visitSystemTask(*this);
}

SystemTask::SystemTask(TreeHost* context, const ExprList* arguments, const SourceLocation& location)
    : StatementRep(context, location, 0)
{
    // Only the pointers are copied. The working list owns nothing, so derived constructors can
    // erase entries from it without freeing an expression or changing the caller's list.
    if (arguments != nullptr) working_ = *arguments;
}

void SystemTask::checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    raiseCompileError(location(), VLX_MSG(SystemTaskStatementsNot));
}

// A null list is replaced by a new empty one, so parsedArguments() can dereference parsed_ in
// every case and a task without arguments can be cloned like the others.
RegularSystemTask::RegularSystemTask(
    TreeHost* context, ExprList* arguments, const SourceLocation& location)
    : SystemTask(context, arguments, location), parsed_(arguments ? arguments : new ExprList)
{
}

RegularSystemTask::~RegularSystemTask()
{
    // The parsed list still holds the descriptor, target or exit code that a derived constructor
    // took out of the working list, so those are freed here too and must not be deleted by the
    // derived class.
    deleteExprList(parsed_);
}

void RegularSystemTask::refuse(const SourceLocation& location, const char* message)
{
    // Raised from the constructors of derived tasks: this part is complete by then, so the
    // unwinding runs its destructor, which frees the parsed arguments.
    raiseCompileError(location, "%s", message);
}

// This has to wait until the derived constructor is done: for `$fwrite(fd)` the list is empty only
// once fd has been taken out, and a literal added earlier would stand among the arguments being
// split. A second call changes nothing, since the list is no longer empty.
void StrobeTaskBase::prepareArguments(TreeHost* context, const SourceLocation& location)
{
    if (!working().empty()) return;
    // The literal belongs to emptyLiteral_ and never enters the parsed list. It is therefore freed
    // once, and a clone does not inherit it but must call prepareArguments for its own.
    emptyLiteral_.reset(new StringConst(context, "\"\"", location, nullptr));
    working().push_back(emptyLiteral_.get());
}

StrobeTask::StrobeTask(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, StrobeTaskKind kind)
    : StrobeTaskBase(context, arguments, location), kind_(kind)
{
}

const char* StrobeTask::className() const
{
    static const char* const kNames[] = {
        "$strobe", "$display", "$write", "$error", "$warning", "$info", "$debug"};
    // The kind is a plain int used as an index, so the range is tested before the table is read.
    // The order of the names must match the numbering of StrobeTaskKind.
    return kind_ >= 0 && kind_ <= 6 ? kNames[kind_] : "<error>";
}

FileStrobeTask::FileStrobeTask(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, StrobeTaskKind kind)
    : StrobeTask(context, arguments, location, kind)
{
    // The empty test comes first because front() on an empty list is undefined. The next test
    // catches an argument that was left out, as in `$fwrite(, x)`, which arrives as a null entry.
    if (working().empty()) refuse(location, VLX_MSG(SystemFileTaskCalls));
    if (working().front() == nullptr) refuse(location, VLX_MSG(FileDescriptorSystemFile));
    descriptor_ = working().front();
    // For `$fwrite(fd, "%d", x)` the parsed list keeps three entries while the working list is
    // left with the two that form the message.
    working().erase(working().begin());
}

const char* FileStrobeTask::className() const
{
    switch (kind()) {
    case 0:
        return "$fstrobe";
    case 2:
        return "$fwrite";
    case 6:
        return "$fdebug";
    default:
        return "<error>";
    }
}

StringStrobeTask::StringStrobeTask(TreeHost* context, ExprList* arguments,
    const SourceLocation& location, const char* missingTargetMessage)
    : StrobeTaskBase(context, arguments, location)
{
    // A missing target and an omitted one give the same message, which the derived class supplies
    // because it names the task.
    if (working().empty() || working().front() == nullptr) refuse(location, missingTargetMessage);
    target_ = working().front();
    working().erase(working().begin());
}

StringWriteTask::StringWriteTask(
    TreeHost* context, ExprList* arguments, const SourceLocation& location)
    : StringStrobeTask(context, arguments, location, VLX_MSG(WriteCallRequiresString))
{
}

StringFormatTask::StringFormatTask(
    TreeHost* context, ExprList* arguments, const SourceLocation& location)
    : StringStrobeTask(context, arguments, location, VLX_MSG(FormatCallRequiresString))
{
}

FatalTask::FatalTask(TreeHost* context, ExprList* arguments, const SourceLocation& location)
    : StrobeTaskBase(context, arguments, location)
{
    // `$fatal` without arguments is accepted and leaves exitCode_ null. An omitted first argument,
    // as in `$fatal(, "x")`, also gives a null exit code, but its entry is still removed so that
    // the message starts at "x".
    if (working().empty()) return;
    exitCode_ = working().front();
    working().erase(working().begin());
}

FileCloseTask::FileCloseTask(TreeHost* context, ExprList* arguments, const SourceLocation& location)
    : RegularSystemTask(context, arguments, location)
{
    // The count is tested before front() is read. After both tests descriptor() cannot be null,
    // since nothing is taken out of the working list here.
    if (working().size() != 1) refuse(location, VLX_MSG(FcloseTaskExpectsOne));
    if (working().front() == nullptr) refuse(location, VLX_MSG(ArgumentFcloseIntegerExpression));
}

FileFlushTask::FileFlushTask(TreeHost* context, ExprList* arguments, const SourceLocation& location)
    : RegularSystemTask(context, arguments, location)
{
    if (working().size() > 1) refuse(location, VLX_MSG(FflushTaskExpectsMost));
    if (working().size() == 1 && working().front() == nullptr)
        refuse(location, VLX_MSG(ArgumentFflushIntegerExpression));
    // The default stays outside both lists: descriptor() falls back to it, but the passes that
    // walk the working list do not see it, and a clone of `$fflush` creates its own from the empty
    // parsed list.
    if (working().empty())
        defaultDescriptor_.reset(new IntegerConst(context, 0x7FFFFFFF, location, nullptr));
}

BoundStepTask::BoundStepTask(TreeHost* context, ExprList* arguments, const SourceLocation& location)
    : RegularSystemTask(context, arguments, location)
{
    if (working().size() != 1) refuse(location, VLX_MSG(BoundStepTakes1));
    if (working().front() == nullptr) refuse(location, VLX_MSG(BoundStepDoesNotAccept));
}

DiscontinuityTask::DiscontinuityTask(
    TreeHost* context, ExprList* arguments, const SourceLocation& location)
    : RegularSystemTask(context, arguments, location)
{
    // No argument is valid here, so degree() may be null and its users must allow for that.
    if (working().size() >= 2) refuse(location, VLX_MSG(DiscontinuityTakesMost1));
    if (working().size() == 1 && working().front() == nullptr)
        refuse(location, VLX_MSG(DiscontinuityDoesNotAcceptNull));
}

RequestTask::RequestTask(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, const char* requestName)
    : RegularSystemTask(context, arguments, location), requestName_(requestName)
{
    // The name is an argument of the message, so these checks bypass refuse(). The unwinding still
    // frees the parsed list, because the RegularSystemTask part is already complete.
    if (working().size() >= 2)
        raiseCompileError(location, VLX_MSG(RequestTaskAcceptsMostOne), requestName);
    if (working().size() == 1 && working().front() == nullptr)
        raiseCompileError(location, VLX_MSG(RequestTaskNullArguments), requestName);
    if (working().empty()) defaultCode_.reset(new IntegerConst(context, 1, location, nullptr));
}

const char* RequestTask::className() const
{
    // Any name other than "finish" is reported as `$stop`. The pointer is stored without copying
    // the text and is handed on to clones, so the string must outlive them all.
    return std::strcmp(requestName_, "finish") == 0 ? "$finish" : "$stop";
}

ScanTask::~ScanTask()
{
    // The scan tasks do not derive from RegularSystemTask, so no parsed list is freed for them;
    // the built call is what they own.
    delete call_;
}

FileGetsTask::~FileGetsTask()
{
    delete call_;
}

namespace {

// The name comes from the virtual className(), so one helper serves several task classes.
void printTask(std::string& text, const StatementRep& task, const GenericExpr* value)
{
    text += task.className();
    text += "( ";
    expression(text, value);
    text += " )";
}

} // namespace

// The arguments are left out: `$display("x=%d", x)` prints as `$display()`. The file and string
// tasks override this to show the expression they keep apart.
void StrobeTaskBase::debugPrint(std::string& text, int /*depth*/) const
{
    text += className();
    text += "()";
}

void FileStrobeTask::debugPrint(std::string& text, int /*depth*/) const
{
    text += className();
    text += "( \"";
    expression(text, descriptor_);
    text += "\" )";
}

void StringStrobeTask::debugPrint(std::string& text, int /*depth*/) const
{
    text += className();
    text += "( \"";
    expression(text, target_);
    text += "\" )";
}

void FileCloseTask::debugPrint(std::string& text, int /*depth*/) const
{
    text += "$fclose( ";
    expression(text, descriptor());
    text += " )";
}

void FileGetsTask::debugPrint(std::string& text, int /*depth*/) const
{
    // The name is written out because className() returns "$fget" here, which printTask would
    // print instead.
    text += "$fgets( ";
    expression(text, call_);
    text += " )";
}

void RequestTask::debugPrint(std::string& text, int /*depth*/) const
{
    text += "$";
    text += requestName_;
    text += "( ";
    expression(text, code());
    text += " )";
}

void FileFlushTask::debugPrint(std::string& text, int /*depth*/) const
{
    printTask(text, *this, descriptor());
}

void DiscontinuityTask::debugPrint(std::string& text, int /*depth*/) const
{
    printTask(text, *this, degree());
}

void BoundStepTask::debugPrint(std::string& text, int /*depth*/) const
{
    printTask(text, *this, step());
}

void ScanTask::debugPrint(std::string& text, int /*depth*/) const
{
    printTask(text, *this, call_);
}

// The calls of all working arguments are collected into one list, so a task gets at most one
// expansion block. Without calls the task itself is returned and nothing is wrapped.
StatementRep* SystemTask::expandCallsInFunction(AnalogFunctionSpec* function, bool& keep)
{
    keep = true;
    CallList calls;
    for (GenericExpr* argument : workingArguments())
        gatherCalls(argument, *this, enclosingModule(function), calls);
    return calls.empty() ? this : wrapInExpansionBlock(calls, this, function, false);
}

namespace {

constexpr unsigned kTaskEvalBits = 31; // bits 0 to 4 of usage mask 1
// 992 is 31 shifted left by five (31 * 32), so the two masks share no bit. The message and scan
// tasks pass 0 in place of this one.
constexpr unsigned kTaskOutputBits = 992; // bits 5 to 9 of usage mask 2

} // namespace

void bindTaskExpression(
    GenericExpr* expression, StatementRep* statement, TopItem* owner, bool inFunction)
{
    // Callers hand over omitted arguments as they are and rely on this test to skip them.
    if (expression == nullptr) return;
    if (inFunction)
        expression->bindInAnalogFunction(statement, owner);
    else
        expression->bindInModule(statement, owner);
}

void SystemTask::bindWorking(TopItem* owner, bool inFunction)
{
    for (GenericExpr* argument : working_) bindTaskExpression(argument, this, owner, inFunction);
}

void SystemTask::scanExpressions(ModuleRep* /*module*/)
{
    for (GenericExpr* argument : working_)
        if (argument != nullptr) argument->checkStatementContext(this);
}

void SystemTask::propagateFlags()
{
    for (GenericExpr* argument : working_)
        propagateDependencyFlags(argument, outStateTable(), kTaskEvalBits, kTaskOutputBits);
}

// Only the parent is set, as no task constructor takes it. The message tasks must call
// prepareArguments on the copy themselves before they come here.
StatementRep* SystemTask::finishCopy(SystemTask* copy) const
{
    copy->setParent(parent());
    return copy;
}

void StrobeTaskBase::propagateFlags()
{
    for (GenericExpr* argument : workingArguments())
        propagateDependencyFlags(argument, outStateTable(), kTaskEvalBits, 0);
}

StatementRep* StrobeTask::cloneSubstituted(const SubstitutionMap& map) const
{
    // The copy takes ownership of the cloned list. Cloning the working list instead could carry
    // over the empty literal as if it had been written by the user.
    auto* copy =
        new StrobeTask(context(), cloneExprList(&parsedArguments(), map), location(), kind_);
    copy->prepareArguments(context(), location());
    return finishCopy(copy);
}

void FileStrobeTask::checkDescriptor(TopItem* owner, bool inFunction)
{
    // Binding comes before the type test. The descriptor is used without a null test because the
    // constructor refuses a null one.
    bindTaskExpression(descriptor_, this, owner, inFunction);
    if (descriptor_->valueType() != ValueInteger)
        raiseCompileError(location(), VLX_MSG(FileDescriptorInteger));
}

void FileStrobeTask::propagateFlags()
{
    propagateDependencyFlags(descriptor_, outStateTable(), kTaskEvalBits, 0);
}

StatementRep* FileStrobeTask::cloneSubstituted(const SubstitutionMap& map) const
{
    // The whole parsed list is needed, because the constructor takes the first entry as the
    // descriptor again; given the working list, it would take the first message argument.
    auto* copy =
        new FileStrobeTask(context(), cloneExprList(&parsedArguments(), map), location(), kind());
    copy->prepareArguments(context(), location());
    return finishCopy(copy);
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

StatementRep* FatalTask::cloneSubstituted(const SubstitutionMap& map) const
{
    auto* copy = new FatalTask(context(), cloneExprList(&parsedArguments(), map), location());
    copy->prepareArguments(context(), location());
    return finishCopy(copy);
}

StatementRep* FileCloseTask::cloneSubstituted(const SubstitutionMap& map) const
{
    return finishCopy(
        new FileCloseTask(context(), cloneExprList(&parsedArguments(), map), location()));
}

StatementRep* FileFlushTask::cloneSubstituted(const SubstitutionMap& map) const
{
    return finishCopy(
        new FileFlushTask(context(), cloneExprList(&parsedArguments(), map), location()));
}

void BoundStepTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindTaskExpression(step(), this, owner, false);
    // Only a string is refused, so both integer and real steps pass. The constructor guarantees
    // that step() is not null.
    if (step()->valueType() == ValueString)
        raiseCompileError(location(), VLX_MSG(BoundStepDoesNot));
}

// The refusal does not depend on the argument, so nothing is bound first.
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

void DiscontinuityTask::checkDegree(TopItem* owner, bool inFunction)
{
    GenericExpr* value = degree();
    if (value == nullptr) return;
    bindTaskExpression(value, this, owner, inFunction);
    // The type is tested, not the value: a real argument is refused even when it holds a whole
    // number. This applies in both contexts, whereas the string test below is for modules only.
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
    // The comparison relies on the order of the value types: those above ValueInteger are refused.
    // For a plain `$finish` there is nothing to bind, and the type tested is that of the default
    // constant 1.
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
    return finishCopy(new RequestTask(
        context(), cloneExprList(&parsedArguments(), map), location(), requestName_));
}

void ScanTask::checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    // The built call is bound as one expression, in place of a walk over the working arguments.
    bindTaskExpression(call_, this, owner, false);
}

void ScanTask::checkInAnalogFunction(TopItem* owner, StatementRep* parent, const IfBranchGuard*)
{
    attach(owner, parent);
    bindTaskExpression(call_, this, owner, true);
}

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

void FileGetsTask::propagateFlags()
{
    propagateDependencyFlags(call_, outStateTable(), kTaskEvalBits, 0);
}

} // namespace VLX
