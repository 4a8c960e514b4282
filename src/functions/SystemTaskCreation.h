// The statements the grammar builds for system tasks: the tasks' classes by name; the scan and
// gets tasks are built with the system calls they run.
#pragma once

#include "ast/expr/ExprList.h"
#include "driver/ground/SourceLocation.h"

class TreeHost;

namespace VLX {

class StatementRep;

// The statement for a `$name(...)` task: takes the argument list over (none is an empty
// list); "$pwr" gives an assignment. Unknown names are "Unable to recognize system task %s.".
StatementRep* createSystemTask(
    TreeHost* context, const char* name, ExprList* arguments, const SourceLocation& location);

} // namespace VLX
