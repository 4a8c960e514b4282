// The system-task statements (`$strobe(...)`, `$fclose(fd)`, `$bound_step(dt)` ...): one
// class per task family, with the argument checks their construction makes.
#pragma once

#include <memory>
#include <string>

#include "ast/expr/ExprList.h"
#include "ast/stmt/DdxRequests.h"
#include "ast/stmt/StatementRep.h"

namespace VLX {

class SymbolicIdentifier;

class SystemTask : public StatementRep {
public:
    ~SystemTask() override = default;

    // The working arguments: the parsed arguments less those the task keeps apart; an
    // omitted argument is a null entry.
    const ExprList& workingArguments() const { return working_; }
    // Called once after construction; only the message tasks prepare their arguments.
    virtual void prepareArguments(TreeHost* /*context*/, const SourceLocation& /*location*/) { }
    // Every system task is refused inside paramsets.
    void checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    bool inStaticContext() const override { return false; }
    bool accept(StatementVisitor& visitor) override;
    // A task sits in a cacheable context when its enclosing statement does
    // (deriv/stmt/SystemTaskFlow.cpp).
    bool isCacheableContext() const override;
    bool isInvariant() const override { return false; }
    // Every present working argument is checked against the task as its statement.
    void scanExpressions(ModuleRep* module) override;
    // Every present working argument is read and registers its dependencies.
    void classifyFlow(FlowContext& flow) override;
    // The definitions that reach the arguments' reads are recorded (a ddx operator in an
    // argument asks them for derivatives), and the arguments hand on their usage flags.
    void trackDefinitions(VarDefTable& table, int pass) override;
    // Every present working argument hands on the masks of a value that only leaves the
    // device (the defaults of the tasks that print nothing).
    void propagateFlags() override;
    // The load form is the evaluation form, in which the analog operators of the arguments are
    // also handed the derivatives of their inputs (SystemTaskCode.cpp).
    void emitLoadCode(EmitContext& ctx) override;
    // The static check sets up the coefficient arrays of the Laplace and z-domain operators of
    // the arguments (SystemTaskCode.cpp).
    void emitModeText(EmitContext& ctx, int mode) override;
    // The calls in the arguments are expanded in a block without markers (CallExpansion.cpp).
    StatementRep* expandCallsInFunction(AnalogFunctionSpec* function, bool& keep) override;
    StatementRep* expandCallsInModule(ModuleRep* module, bool& keep) override;

protected:
    // Copies the list's entries into the working list.
    SystemTask(TreeHost* context, const ExprList* arguments, const SourceLocation& location);
    ExprList& working() { return working_; }
    // Binds every present working argument in the module or the analog function that owns
    // the task.
    void bindWorking(TopItem* owner, bool inFunction);
    // The default of classifyFlow over the working arguments.
    void visitWorking(FlowContext& flow);
    // The copy's finishing: its owner, and the prepared arguments of the message tasks.
    StatementRep* finishCopy(SystemTask* copy) const;
    // The working argument at a position; none past the end.
    GenericExpr* argument(size_t position) const
    {
        return position < working_.size() ? working_[position] : nullptr;
    }
    // The set-up of the analog and ddx operators of an argument, written ahead of the task's
    // call: in the load form with the derivatives of the operators' inputs.
    std::string operatorSetUpText(GenericExpr* value) const;

private:
    ExprList working_;
    bool loadForm_ = false;
};

// A task that owns the argument list the parser delivered.
class RegularSystemTask : public SystemTask {
public:
    ~RegularSystemTask() override;

    const ExprList& parsedArguments() const { return *parsed_; }

protected:
    // Takes the list over.
    RegularSystemTask(TreeHost* context, ExprList* arguments, const SourceLocation& location);
    // Raises the message at the location; for the checks of derived constructors, whose
    // unwinding frees the parsed arguments with this part.
    [[noreturn]] void refuse(const SourceLocation& location, const char* message);

private:
    ExprList* parsed_;
};

// The message and formatting tasks.
class StrobeTaskBase : public RegularSystemTask {
public:
    // An empty working list gets an empty string literal as its only argument.
    void prepareArguments(TreeHost* context, const SourceLocation& location) override;
    virtual bool isNotDebug() const { return false; }
    virtual bool isDisplay() const { return false; }
    virtual bool appendsNewline() const { return false; }
    // The start of the runtime output call, up to the instance argument.
    virtual std::string callPrefix() const = 0;
    // The C statement that asks the simulator to exit after the message; empty for none.
    virtual std::string exitRequestText() const { return std::string(); }
    bool inStaticContext() const override { return StatementRep::inStaticContext(); }
    // Binds the working arguments and marks the system-task use (and the function's flag).
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    // The message is printed in its guarded block (SystemTaskCode.cpp).
    void emitEvalCode(EmitContext& ctx) override;
    // Every working argument is used by the evaluation only.
    void propagateFlags() override;
    void debugPrint(std::string& text, int depth) const override;

protected:
    using RegularSystemTask::RegularSystemTask;

private:
    std::unique_ptr<GenericExpr> emptyLiteral_;
};

// 0 $strobe, 1 $display, 2 $write, 3 $error, 4 $warning, 5 $info, 6 $debug.
using StrobeTaskKind = int;

class StrobeTask : public StrobeTaskBase {
public:
    StrobeTask(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        StrobeTaskKind kind);

    StrobeTaskKind kind() const { return kind_; }
    const char* className() const override;
    bool isNotDebug() const override { return kind_ != 6; }
    bool isDisplay() const override { return kind_ == 1; }
    bool appendsNewline() const override
    {
        return kind_ == 0 || kind_ == 1 || kind_ == 5 || kind_ == 6;
    }
    std::string callPrefix() const override;
    std::string exitRequestText() const override;
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;

private:
    StrobeTaskKind kind_;
};

// $fstrobe, $fdisplay, $fwrite and $fdebug: the first argument is the file descriptor.
class FileStrobeTask : public StrobeTask {
public:
    FileStrobeTask(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        StrobeTaskKind kind);

    GenericExpr* descriptor() const { return descriptor_; }
    const char* className() const override;
    std::string callPrefix() const override;
    std::string exitRequestText() const override { return std::string(); }
    // The message check, then the descriptor must be integer-valued.
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void classifyFlow(FlowContext& flow) override;
    // Only the descriptor hands on its masks.
    void propagateFlags() override;
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    void debugPrint(std::string& text, int depth) const override;

private:
    void checkDescriptor(TopItem* owner, bool inFunction);

    GenericExpr* descriptor_ = nullptr;
};

// The tasks that format into a string variable, their first argument.
class StringStrobeTask : public StrobeTaskBase {
public:
    GenericExpr* target() const { return target_; }
    std::string callPrefix() const override;
    // The message check, then the target must be a string variable.
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void classifyFlow(FlowContext& flow) override;
    // The string tasks assign their target: the mode form is the evaluation form.
    void emitModeText(EmitContext& ctx, int mode) override;
    void debugPrint(std::string& text, int depth) const override;

protected:
    StringStrobeTask(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        const char* missingTargetMessage);

private:
    void checkTarget(TopItem* owner, bool inFunction);

    GenericExpr* target_ = nullptr;
};

class StringWriteTask : public StringStrobeTask {
public:
    StringWriteTask(TreeHost* context, ExprList* arguments, const SourceLocation& location);
    const char* className() const override { return "$swrite"; }
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
};

class StringFormatTask : public StringStrobeTask {
public:
    StringFormatTask(TreeHost* context, ExprList* arguments, const SourceLocation& location);
    const char* className() const override { return "$sformat"; }
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
};

// $fatal: the first argument, when there is one, is the exit code.
class FatalTask : public StrobeTaskBase {
public:
    FatalTask(TreeHost* context, ExprList* arguments, const SourceLocation& location);
    GenericExpr* exitCode() const { return exitCode_; }
    const char* className() const override { return "$fatal"; }
    std::string callPrefix() const override;
    std::string exitRequestText() const override;
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void classifyFlow(FlowContext& flow) override;
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;

private:
    GenericExpr* exitCode_ = nullptr;
};

class FileCloseTask : public RegularSystemTask {
public:
    FileCloseTask(TreeHost* context, ExprList* arguments, const SourceLocation& location);
    GenericExpr* descriptor() const { return argument(0); }
    const char* className() const override { return "$fclose"; }
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void emitEvalCode(EmitContext& ctx) override;
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    void debugPrint(std::string& text, int depth) const override;
};

// $fflush: without an argument it flushes every file (descriptor 0x7FFFFFFF).
class FileFlushTask : public RegularSystemTask {
public:
    FileFlushTask(TreeHost* context, ExprList* arguments, const SourceLocation& location);
    GenericExpr* descriptor() const { return argument(0) ? argument(0) : defaultDescriptor_.get(); }
    const char* className() const override { return "$fflush"; }
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void emitEvalCode(EmitContext& ctx) override;
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    void debugPrint(std::string& text, int depth) const override;

private:
    std::unique_ptr<GenericExpr> defaultDescriptor_;
};

class BoundStepTask : public RegularSystemTask {
public:
    BoundStepTask(TreeHost* context, ExprList* arguments, const SourceLocation& location);
    GenericExpr* step() const { return argument(0); }
    const char* className() const override { return "$bound_step"; }
    bool inStaticContext() const override { return StatementRep::inStaticContext(); }
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void emitEvalCode(EmitContext& ctx) override;
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    void debugPrint(std::string& text, int depth) const override;
};

class DiscontinuityTask : public RegularSystemTask {
public:
    DiscontinuityTask(TreeHost* context, ExprList* arguments, const SourceLocation& location);
    // None when the task has no argument.
    GenericExpr* degree() const { return argument(0); }
    const char* className() const override { return "$discontinuity"; }
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void emitEvalCode(EmitContext& ctx) override;
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    void debugPrint(std::string& text, int depth) const override;

private:
    void checkDegree(TopItem* owner, bool inFunction);
};

// $finish and $stop: without an argument the code is 1.
class RequestTask : public RegularSystemTask {
public:
    // $finish and $stop never sit in a cacheable context.
    bool isCacheableContext() const override { return false; }
    // requestName is "finish" or "stop".
    RequestTask(TreeHost* context, ExprList* arguments, const SourceLocation& location,
        const char* requestName);
    const char* requestName() const { return requestName_; }
    GenericExpr* code() const { return argument(0) ? argument(0) : defaultCode_.get(); }
    const char* className() const override;
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void emitEvalCode(EmitContext& ctx) override;
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    void debugPrint(std::string& text, int depth) const override;

private:
    void checkCode(TopItem* owner, bool inFunction);

    const char* requestName_;
    std::unique_ptr<GenericExpr> defaultCode_;
};

// $fscanf and $sscanf used as statements: the scan call is built from all the arguments.
class ScanTask : public SystemTask {
public:
    // fileFlag 1 for $fscanf, 0 for $sscanf; takes the list over. The constructor and the copy
    // build the call with the system function calls (SystemTaskCalls.cpp).
    ScanTask(TreeHost* context, ExprList* arguments, const SourceLocation& location, int fileFlag);
    ~ScanTask() override;
    int fileFlag() const { return fileFlag_; }
    GenericExpr* scanCall() const { return call_; }
    const char* className() const override { return fileFlag_ ? "$fscanf" : "$sscanf"; }
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    // The descriptor or source and the format are read; a target that nothing assigned
    // before on the path keeps its value when the scan fails, so it becomes a memory state.
    void classifyFlow(FlowContext& flow) override;
    void registerInvariance() override;
    void trackDefinitions(VarDefTable& table, int pass) override;
    // A target keeps what it carried: the scanned value adds nothing, and a failed conversion
    // keeps the value.
    VarDepState* propagateDependencies(VarDepState* entry) override;
    void propagateFlags() override;
    // The ddx requests that reach the scan as a definition of its targets. The definitions
    // before the scan reach on past it and take the requests themselves; the scan only clears
    // the ddx variables of a target it stores (its value is then a constant).
    const DdxRequestSet& ddxRequests() const { return ddxRequests_; }
    // False when the chain is held already.
    bool addDdxRequest(const DdxChainEntry* chain) { return ddxRequests_.add(chain); }
    void dropDdxRequest(const DdxChainEntry* chain) { ddxRequests_.remove(chain); }
    // The resets of the ddx variables of a target, as AssignStmnt::scanTargetDdxResets.
    std::string targetDdxResets(const SymbolicIdentifier& target, bool unknownDerivatives);
    void emitLoadCode(EmitContext& ctx) override;
    void emitEvalCode(EmitContext& ctx) override;
    void emitModeText(EmitContext& ctx, int mode) override;
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    void debugPrint(std::string& text, int depth) const override;

private:
    int fileFlag_;
    GenericExpr* call_ = nullptr;
    DdxRequestSet ddxRequests_;
};

// $fgets used as a statement.
class FileGetsTask : public SystemTask {
public:
    // The constructor and the copy build the call with the system function calls
    // (SystemTaskCalls.cpp).
    FileGetsTask(TreeHost* context, ExprList* arguments, const SourceLocation& location);
    ~FileGetsTask() override;
    GenericExpr* getsCall() const { return call_; }
    // Five characters, as the task calls itself.
    const char* className() const override { return "$fget"; }
    void checkInModule(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void checkInAnalogFunction(
        TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    void classifyFlow(FlowContext& flow) override;
    void trackDefinitions(VarDefTable& table, int pass) override;
    void propagateFlags() override;
    void emitEvalCode(EmitContext& ctx) override;
    void emitModeText(EmitContext& ctx, int mode) override;
    StatementRep* cloneSubstituted(const SubstitutionMap& map) const override;
    void debugPrint(std::string& text, int depth) const override;

private:
    GenericExpr* call_ = nullptr;
};

// Binds a task's expression (none is skipped) with the task as scope, in the analog function
// or in the module that owns the task.
void bindTaskExpression(
    GenericExpr* expression, StatementRep* statement, TopItem* owner, bool inFunction);

} // namespace VLX
