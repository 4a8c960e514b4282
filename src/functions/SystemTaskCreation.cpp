// The statements the grammar builds for system tasks, by the task's exact name.
#include "functions/SystemTaskCreation.h"

#include <cstring>

#include "ast/expr/GenericExpr.h"
#include "ast/stmt/AssignStmnt.h"
#include "ast/stmt/SystemTask.h"
#include "driver/ground/CompilerError.h"
#include "driver/ground/MessageCatalogue.h"
#include "driver/ground/Messages.h"

namespace VLX {

namespace {

// The task families the factory builds, by exact task name.
enum class TaskFamily {
    Strobe,
    FileStrobe,
    StringWrite,
    StringFormat,
    Fatal,
    Scan,
    Gets,
    Flush,
    Discontinuity,
    BoundStep,
    Request,
    Close,
    Power
};

// One row per task name; several names can share a family and differ only in the code.
struct TaskEntry {
    const char* name;
    TaskFamily family;
    // Read only for the Strobe, FileStrobe and Scan families. For scans 1 means a file, so $fscanf
    // has 1 and $sscanf 0, the reverse of the variants in the system function table.
    int code; // strobe kind, scan file flag
    // Printed through "%s", so it is finished text without format arguments.
    const char* warning; // given before the task is built; none for most
};

const TaskEntry kTasks[] = {
    {"$strobe", TaskFamily::Strobe, 0, nullptr},
    {"$display", TaskFamily::Strobe, 1, nullptr},
    {"$write", TaskFamily::Strobe, 2, nullptr},
    {"$error", TaskFamily::Strobe, 3, nullptr},
    {"$warning", TaskFamily::Strobe, 4, nullptr},
    {"$info", TaskFamily::Strobe, 5, nullptr},
    {"$debug", TaskFamily::Strobe, 6, nullptr},
    {"$fstrobe", TaskFamily::FileStrobe, 0, nullptr},
    {"$fdisplay", TaskFamily::FileStrobe, 0, nullptr},
    {"$fwrite", TaskFamily::FileStrobe, 2, nullptr},
    {"$fdebug", TaskFamily::FileStrobe, 6, VLX_MSG(FdebugNotSupportedStandard)},
    {"$swrite", TaskFamily::StringWrite, 0, nullptr},
    {"$sformat", TaskFamily::StringFormat, 0, nullptr},
    {"$fatal", TaskFamily::Fatal, 0, nullptr},
    {"$fscanf", TaskFamily::Scan, 1, VLX_MSG(FscanfUsedAsTask)},
    {"$sscanf", TaskFamily::Scan, 0, VLX_MSG(SscanfUsedAsTask)},
    {"$fgets", TaskFamily::Gets, 0, VLX_MSG(FgetsUsedAsTask)},
    {"$fflush", TaskFamily::Flush, 0, nullptr},
    {"$discontinuity", TaskFamily::Discontinuity, 0, nullptr},
    {"$bound_step", TaskFamily::BoundStep, 0, nullptr},
    {"$finish", TaskFamily::Request, 0, nullptr},
    {"$stop", TaskFamily::Request, 0, nullptr},
    {"$fclose", TaskFamily::Close, 0, nullptr},
    {"$pwr", TaskFamily::Power, 0, nullptr},
};

// Compares whole names with case, and gives null for a null name as well as for an unknown one, so
// the caller has a single failure to handle.
const TaskEntry* findTask(const char* name)
{
    if (name == nullptr) return nullptr;
    for (const TaskEntry& entry : kTasks)
        if (std::strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

// The assignment a `$pwr(value)` task stands for.
StatementRep* makePowerAssignment(
    TreeHost* context, ExprList* arguments, const SourceLocation& location)
{
    // Without an argument there is no value to assign.
    if (arguments->empty() || arguments->front() == nullptr) {
        deleteExprList(arguments);
        raiseCompileError(location, VLX_MSG(PwrTakes1Argument));
    }
    GenericExpr* value = arguments->front();
    // The value leaves the list before the list is deleted; otherwise the assignment would hold a
    // freed expression.
    arguments->erase(arguments->begin());
    deleteExprList(arguments);
    return new AssignStmnt(context, "$pwr", value, nullptr, location, 0);
}

} // namespace

StatementRep* createSystemTask(
    TreeHost* context, const char* name, ExprList* arguments, const SourceLocation& location)
{
    // From here on there is always a list, so the task classes and makePowerAssignment can use it
    // without a null check.
    if (arguments == nullptr) arguments = new ExprList;
    dropEmptySingletonList(arguments);
    const TaskEntry* entry = findTask(name);
    if (entry == nullptr) {
        deleteExprList(arguments);
        raiseCompileError(location, VLX_MSG(UnableRecognizeSystemTask), name ? name : "");
    }
    if (entry->warning != nullptr) {
        // The warning can turn into an error and leave by exception while no task owns the list
        // yet, so the list is freed here and the exception passed on.
        try {
            warnOrStrictErrorAtLocation(context, location, "%s", entry->warning);
        } catch (...) {
            deleteExprList(arguments);
            throw;
        }
    }
    // Set only by the families that still need prepareArguments; the others return from inside the
    // switch. A new family must do one or the other, or the call after the switch would go through
    // a null pointer.
    SystemTask* task = nullptr;
    switch (entry->family) {
    case TaskFamily::Strobe:
        task = new StrobeTask(context, arguments, location, entry->code);
        break;
    case TaskFamily::FileStrobe:
        task = new FileStrobeTask(context, arguments, location, entry->code);
        break;
    case TaskFamily::StringWrite:
        task = new StringWriteTask(context, arguments, location);
        break;
    case TaskFamily::StringFormat:
        task = new StringFormatTask(context, arguments, location);
        break;
    case TaskFamily::Fatal:
        task = new FatalTask(context, arguments, location);
        break;
    case TaskFamily::Scan:
        // The constructor builds the scan call through SystemCall::create, so argument counts and
        // empty positions are checked there and not by prepareArguments.
        return new ScanTask(context, arguments, location, entry->code);
    case TaskFamily::Gets:
        return new FileGetsTask(context, arguments, location);
    case TaskFamily::Flush:
        return new FileFlushTask(context, arguments, location);
    case TaskFamily::Discontinuity:
        return new DiscontinuityTask(context, arguments, location);
    case TaskFamily::BoundStep:
        return new BoundStepTask(context, arguments, location);
    case TaskFamily::Request:
        // Skips the "$", so "$finish" is passed as "finish" and "$stop" as "stop". The text points
        // into the static table and stays valid.
        return new RequestTask(context, arguments, location, entry->name + 1);
    case TaskFamily::Close:
        return new FileCloseTask(context, arguments, location);
    case TaskFamily::Power:
        return makePowerAssignment(context, arguments, location);
    }
    // A separate step after construction, shared by the strobe, string and fatal families.
    task->prepareArguments(context, location);
    return task;
}

} // namespace VLX
