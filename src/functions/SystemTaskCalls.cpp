// The system function calls that the $fscanf, $sscanf and $fgets tasks run: built when the task
// is, and copied with it.
#include "ast/stmt/SystemTask.h"

#include "ast/expr/GenericExpr.h"
#include "functions/SystemCall.h"

namespace VLX {

namespace {

// The list of a scan or gets call, copied through the map; an empty list for none.
ExprList* cloneTaskCallArguments(const GenericExpr* call, const SubstitutionMap& map)
{
    auto* base = dynamic_cast<const SystemCallBase*>(call);
    ExprList* list = base != nullptr ? cloneExprList(base->arguments(), map) : nullptr;
    return list != nullptr ? list : new ExprList;
}

} // namespace

ScanTask::ScanTask(
    TreeHost* context, ExprList* arguments, const SourceLocation& location, int fileFlag)
    : SystemTask(context, arguments, location), fileFlag_(fileFlag)
{
    // The factory builds the scan call and refuses a list it cannot use.
    call_ = SystemCall::create(
        context, fileFlag ? "$fscanf" : "$sscanf", arguments ? arguments : new ExprList, location);
}

StatementRep* ScanTask::cloneSubstituted(const SubstitutionMap& map) const
{
    return finishCopy(
        new ScanTask(context(), cloneTaskCallArguments(call_, map), location(), fileFlag_));
}

FileGetsTask::FileGetsTask(TreeHost* context, ExprList* arguments, const SourceLocation& location)
    : SystemTask(context, arguments, location)
{
    // The factory builds the gets call and checks its argument count.
    call_ = SystemCall::create(context, "$fgets", arguments ? arguments : new ExprList, location);
}

StatementRep* FileGetsTask::cloneSubstituted(const SubstitutionMap& map) const
{
    return finishCopy(new FileGetsTask(context(), cloneTaskCallArguments(call_, map), location()));
}

} // namespace VLX
