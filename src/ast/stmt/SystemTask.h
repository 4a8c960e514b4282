// The system-task statements (`$strobe(...)`, `$fclose(fd)`, `$bound_step(dt)` ...): one
// class per task family, with the argument checks their construction makes.
#pragma once

#include <memory>

#include "ast/stmt/StatementRep.h"
#include "parser/ExprList.h"

namespace VLX {

class SystemTask : public StatementRep {
public:
    ~SystemTask() override = default;

    // The working arguments: the parsed arguments less those the task keeps apart; an
    // omitted argument is a null entry.
    const ExprList& workingArguments() const { return working_; }
    // Called once after construction; only the message tasks prepare their arguments.
    virtual void prepareArguments(ParseContext* /*context*/, const SourceLocation& /*location*/) { }
    // Every system task is refused inside paramsets.
    void checkInParamset(TopItem* owner, StatementRep* parent, const IfBranchGuard* guard) override;
    // A task has no statement below it.
    void resetFlowState() override { clearFlowStates(); }
    bool inStaticContext() const override { return false; }
    bool accept(StatementVisitor& visitor) override;
    // A task sits in a cacheable context when its enclosing statement does
    // (StatementClassify.cpp).
    bool isCacheableContext() const override;
    // The calls in the arguments are expanded in a block without markers (CallExpansion.cpp).
    StatementRep* expandCallsInFunction(AnalogFunctionSpec* function, bool& keep) override;
    StatementRep* expandCallsInModule(ModuleRep* module, bool& keep) override;
    // The load form of a task is its evaluation form.
    void emitLoadCode(std::string& text, int indentation) override
    {
        emitEvalCode(text, indentation);
    }

protected:
    // Copies the list's entries into the working list.
    SystemTask(ParseContext* context, const ExprList* arguments, const SourceLocation& location);
    ExprList& working() { return working_; }
    // The working argument at a position; none past the end.
    GenericExpr* argument(size_t position) const
    {
        return position < working_.size() ? working_[position] : nullptr;
    }

private:
    ExprList working_;
};

// A task that owns the argument list the parser delivered.
class RegularSystemTask : public SystemTask {
public:
    ~RegularSystemTask() override;

    const ExprList& parsedArguments() const { return *parsed_; }

protected:
    // Takes the list over.
    RegularSystemTask(ParseContext* context, ExprList* arguments, const SourceLocation& location);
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
    void prepareArguments(ParseContext* context, const SourceLocation& location) override;
    virtual bool isNotDebug() const { return false; }
    virtual bool isDisplay() const { return false; }
    virtual bool appendsNewline() const { return false; }
    bool inStaticContext() const override { return StatementRep::inStaticContext(); }

protected:
    using RegularSystemTask::RegularSystemTask;

private:
    std::unique_ptr<GenericExpr> emptyLiteral_;
};

// 0 $strobe, 1 $display, 2 $write, 3 $error, 4 $warning, 5 $info, 6 $debug.
using StrobeTaskKind = int;

class StrobeTask : public StrobeTaskBase {
public:
    StrobeTask(ParseContext* context, ExprList* arguments, const SourceLocation& location,
        StrobeTaskKind kind);

    StrobeTaskKind kind() const { return kind_; }
    const char* className() const override;
    bool isNotDebug() const override { return kind_ != 6; }
    bool isDisplay() const override { return kind_ == 1; }
    bool appendsNewline() const override
    {
        return kind_ == 0 || kind_ == 1 || kind_ == 5 || kind_ == 6;
    }

private:
    StrobeTaskKind kind_;
};

// $fstrobe, $fdisplay, $fwrite and $fdebug: the first argument is the file descriptor.
class FileStrobeTask : public StrobeTask {
public:
    FileStrobeTask(ParseContext* context, ExprList* arguments, const SourceLocation& location,
        StrobeTaskKind kind);

    GenericExpr* descriptor() const { return descriptor_; }
    const char* className() const override;

private:
    GenericExpr* descriptor_ = nullptr;
};

// The tasks that format into a string variable, their first argument.
class StringStrobeTask : public StrobeTaskBase {
public:
    GenericExpr* target() const { return target_; }

protected:
    StringStrobeTask(ParseContext* context, ExprList* arguments, const SourceLocation& location,
        const char* missingTargetMessage);

private:
    GenericExpr* target_ = nullptr;
};

class StringWriteTask : public StringStrobeTask {
public:
    StringWriteTask(ParseContext* context, ExprList* arguments, const SourceLocation& location);
    const char* className() const override { return "$swrite"; }
};

class StringFormatTask : public StringStrobeTask {
public:
    StringFormatTask(ParseContext* context, ExprList* arguments, const SourceLocation& location);
    const char* className() const override { return "$sformat"; }
};

// $fatal: the first argument, when there is one, is the exit code.
class FatalTask : public StrobeTaskBase {
public:
    FatalTask(ParseContext* context, ExprList* arguments, const SourceLocation& location);
    GenericExpr* exitCode() const { return exitCode_; }
    const char* className() const override { return "$fatal"; }

private:
    GenericExpr* exitCode_ = nullptr;
};

class FileCloseTask : public RegularSystemTask {
public:
    FileCloseTask(ParseContext* context, ExprList* arguments, const SourceLocation& location);
    GenericExpr* descriptor() const { return argument(0); }
    const char* className() const override { return "$fclose"; }
};

// $fflush: without an argument it flushes every file (descriptor 0x7FFFFFFF).
class FileFlushTask : public RegularSystemTask {
public:
    FileFlushTask(ParseContext* context, ExprList* arguments, const SourceLocation& location);
    GenericExpr* descriptor() const { return argument(0) ? argument(0) : defaultDescriptor_.get(); }
    const char* className() const override { return "$fflush"; }

private:
    std::unique_ptr<GenericExpr> defaultDescriptor_;
};

class BoundStepTask : public RegularSystemTask {
public:
    BoundStepTask(ParseContext* context, ExprList* arguments, const SourceLocation& location);
    GenericExpr* step() const { return argument(0); }
    const char* className() const override { return "$bound_step"; }
    bool inStaticContext() const override { return StatementRep::inStaticContext(); }
};

class DiscontinuityTask : public RegularSystemTask {
public:
    DiscontinuityTask(ParseContext* context, ExprList* arguments, const SourceLocation& location);
    // None when the task has no argument.
    GenericExpr* degree() const { return argument(0); }
    const char* className() const override { return "$discontinuity"; }
};

// $finish and $stop: without an argument the code is 1.
class RequestTask : public RegularSystemTask {
public:
    // $finish and $stop never sit in a cacheable context.
    bool isCacheableContext() const override { return false; }
    // requestName is "finish" or "stop".
    RequestTask(ParseContext* context, ExprList* arguments, const SourceLocation& location,
        const char* requestName);
    const char* requestName() const { return requestName_; }
    GenericExpr* code() const { return argument(0) ? argument(0) : defaultCode_.get(); }
    const char* className() const override;

private:
    const char* requestName_;
    std::unique_ptr<GenericExpr> defaultCode_;
};

// $fscanf and $sscanf used as statements: the scan call is built from all the arguments.
class ScanTask : public SystemTask {
public:
    // fileFlag 1 for $fscanf, 0 for $sscanf; takes the list over.
    ScanTask(
        ParseContext* context, ExprList* arguments, const SourceLocation& location, int fileFlag);
    ~ScanTask() override;
    int fileFlag() const { return fileFlag_; }
    GenericExpr* scanCall() const { return call_; }
    const char* className() const override { return fileFlag_ ? "$fscanf" : "$sscanf"; }

private:
    int fileFlag_;
    GenericExpr* call_ = nullptr;
};

// $fgets used as a statement.
class FileGetsTask : public SystemTask {
public:
    FileGetsTask(ParseContext* context, ExprList* arguments, const SourceLocation& location);
    ~FileGetsTask() override;
    GenericExpr* getsCall() const { return call_; }
    // Five characters, as the task calls itself.
    const char* className() const override { return "$fget"; }

private:
    GenericExpr* call_ = nullptr;
};

// The statement for a `$name(...)` task: takes the argument list over (none is an empty
// list); "$pwr" gives an assignment. Unknown names are "Unable to recognize system task %s.".
StatementRep* createSystemTask(
    ParseContext* context, const char* name, ExprList* arguments, const SourceLocation& location);

} // namespace VLX
